#pragma once
// The whole command: arguments in, exit status out (main() only forwards to this).
#include <ostream>
#include <string>
#include <vector>

#include "app/headless.h"

namespace rr::app {

// `args` are the arguments after the program name.
int runMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            const HeadlessHooks& hooks = {});

}  // namespace rr::app
