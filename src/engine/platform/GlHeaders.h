#pragma once
// The OpenGL declarations: libepoxy on the desktop (desktop GL or GLES 3 at run time), the
// OpenGL ES 3 headers in the browser (WebGL 2).
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
