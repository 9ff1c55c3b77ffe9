#pragma once
// The windowed game: the same frame loop as headless runs, drawn in a window and fed by the mouse
// and keyboard. Returns the process exit status.
#include <ostream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/script.h"

namespace rr {
class World;
}

namespace rr::app {

int runWindowed(const Options& options, const Script& script, std::ostream& out, std::ostream& err);

// What the help overlay (F1) lists: the window's keys, the driving keys and the keys of the
// machine buttons on screen now.
std::vector<std::string> helpLines(const World& world);

}  // namespace rr::app
