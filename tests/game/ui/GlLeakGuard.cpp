// Mesa's drivers stay mapped to the end so LeakSanitizer can see their memory as reachable.
extern "C" int dlclose(void*) { return 0; }
