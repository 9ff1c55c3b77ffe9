#include <iostream>

#include "app/run.h"

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer the libraries the window opens (its module, OSG's plugins, the GL
// driver) would be closed again at exit, and what they still hold would then read as leaks of an
// unknown module. The window keeps its own such override, but inside the module it binds nothing:
// only the binary's definition comes before every library's call.
extern "C" __attribute__((weak)) int dlclose(void*) { return 0; }
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return rr::app::runMain(args, std::cout, std::cerr);
}
