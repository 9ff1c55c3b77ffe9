#pragma once
// Frame times of a run, for --bench-frames: frames per second, median and 99th-percentile time.
#include <chrono>
#include <string>
#include <vector>

namespace rr::render {

class FrameStats {
public:
    // Times one frame from begin() to end() (steady clock).
    void begin() { start_ = std::chrono::steady_clock::now(); }
    void end();
    void record(double seconds);
    void clear() { seconds_.clear(); }

    size_t count() const { return seconds_.size(); }
    // Frames over the time they took together; 0 with no frames.
    double framesPerSecond() const;
    double medianMs() const { return percentileMs(50); }
    // Nearest rank: the smallest recorded time that at least p percent of the frames do not exceed.
    double percentileMs(double p) const;
    // "frames: 300, frames per second: 212.4, median frame time: 4.61 ms, 99th percentile: 7.02 ms"
    std::string report() const;

private:
    std::chrono::steady_clock::time_point start_{};
    std::vector<double> seconds_;
};

}  // namespace rr::render
