#pragma once
// Notable moments of a run (scene loaded, dialog arrived, stored key written, advert placement
// requested, app quit). Headless runs print each as an "event: " line; tests can listen too.
#include <functional>
#include <string>
#include <string_view>

namespace rr::events {

using Sink = std::function<void(std::string_view kind, std::string_view detail)>;

// Returns an id for removeSink. Sinks are called in the order they were added.
int addSink(Sink sink);
void removeSink(int id);
void emit(std::string_view kind, std::string_view detail = {});

}  // namespace rr::events
