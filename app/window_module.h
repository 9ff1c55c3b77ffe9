#pragma once
// The windowed game lives apart from the headless one: the test programs link it in, the binary
// loads it from RR_WINDOW_MODULE beside itself only when a window is asked for, so that a headless
// run never loads OpenSceneGraph, GL, X11, SDL or OpenAL. Either way it registers itself.
#include <ostream>
#include <string>

#include "app/options.h"
#include "app/script.h"

namespace rr::app {

using WindowedRun = int (*)(const Options& options, const Script& script, std::ostream& out, std::ostream& err);

// Called once where the windowed game is linked in (a static initialiser beside it).
void registerWindowedRun(WindowedRun run);

// The windowed game, its module loaded first when it is not there yet; null with the reason in
// `why` when it cannot be had.
WindowedRun windowedRun(std::string* why);

}  // namespace rr::app
