#include "app/window_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace rr::app {

namespace {
WindowedRun registered = nullptr;
}

void registerWindowedRun(WindowedRun run) { registered = run; }

WindowedRun windowedRun(std::string* why) {
#ifdef RR_WINDOW_MODULE
    if (registered) return registered;
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    std::filesystem::path module = (error ? std::filesystem::path(".") : self.parent_path()) / RR_WINDOW_MODULE;
    // Kept loaded for the rest of the process: the window's code runs until the end.
    if (!dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (why) *why = dlerror();
        return nullptr;
    }
    if (!registered && why) *why = module.string() + " holds no window";
#endif
    return registered;
}

}  // namespace rr::app
