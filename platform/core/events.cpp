#include "platform/core/events.h"

#include <utility>
#include <vector>

namespace rr::events {
namespace {
struct Entry {
    int id;
    Sink sink;
};
std::vector<Entry>& sinks() {
    static std::vector<Entry> all;
    return all;
}
int nextId = 1;
}  // namespace

int addSink(Sink sink) {
    sinks().push_back({nextId, std::move(sink)});
    return nextId++;
}

void removeSink(int id) {
    auto& all = sinks();
    std::erase_if(all, [id](const Entry& e) { return e.id == id; });
}

void emit(std::string_view kind, std::string_view detail) {
    // Copy: a sink may add or remove sinks while it runs.
    auto current = sinks();
    for (auto& e : current) e.sink(kind, detail);
}

}  // namespace rr::events
