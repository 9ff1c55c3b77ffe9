/*
 * Keeps the accepted frame times of a run in seconds, in the order they came, and works out each
 * figure from the whole list whenever it is asked for. end() measures from the last begin() and
 * passes through the same check as record().
 */
#include "platform/render/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace rr::render {

void FrameStats::end() {
    record(std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count());
}

void FrameStats::record(double seconds) {
    // A NaN would break the ordering std::sort relies on, and one infinite time would pull the
    // frame rate down to 0.
    if (std::isfinite(seconds) && seconds >= 0) seconds_.push_back(seconds);
}

double FrameStats::framesPerSecond() const {
    double total = std::accumulate(seconds_.begin(), seconds_.end(), 0.0);
    return total > 0 ? static_cast<double>(seconds_.size()) / total : 0.0;
}

double FrameStats::percentileMs(double p) const {
    if (seconds_.empty()) return 0;
    std::vector<double> sorted = seconds_;
    std::sort(sorted.begin(), sorted.end());
    // With 4 frames, p = 50 gives rank 2 and index 1; p = 99 gives 3.96, rounded up to rank 4 and
    // index 3. p = 0 gives rank 0, which the next line turns into the first entry.
    double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(sorted.size()));
    size_t index = rank < 1 ? 0 : static_cast<size_t>(rank) - 1;
    return sorted[std::min(index, sorted.size() - 1)] * 1000.0;
}

std::string FrameStats::report() const {
    char text[160];
    std::snprintf(text, sizeof text, "frames: %zu, frames per second: %.1f, median frame time: %.2f ms, 99th percentile: %.2f ms",
                  count(), framesPerSecond(), medianMs(), percentileMs(99));
    return text;
}

}  // namespace rr::render
