#pragma once
// The windowed game. Returns the process exit status.
#include <ostream>

#include "app/options.h"

namespace rr::app {

int runWindowed(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace rr::app
