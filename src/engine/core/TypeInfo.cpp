/*
 * Turns a compiler's mangled type name into the short name types are known by, or keeps the
 * mangled text when demangling fails.
 */
#include "engine/core/TypeInfo.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace bf {

std::string DemangledTypeName(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                               std::free);
    std::string name = status == 0 && text ? text.get() : mangled;
    // Types are known by their own name, without namespaces.
    size_t templateStart = name.find('<');
    // Searching back from '<' spares the arguments: "bf::Pool<bf::Item>" becomes "Pool<bf::Item>".
    size_t lastColon = name.rfind("::", templateStart);
    if (lastColon != std::string::npos) name = name.substr(lastColon + 2);
    return name;
}

}  // namespace bf
