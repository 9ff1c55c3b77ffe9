#include "app/windowed.h"

namespace rr::app {

int runWindowed(const Options&, std::ostream& out, std::ostream&) {
    out << "refinery-run: the window is not in this version yet; run with --headless (see --help)\n";
    return 0;
}

}  // namespace rr::app
