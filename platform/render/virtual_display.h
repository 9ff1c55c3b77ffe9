#pragma once
// A virtual X display of our own (Xvfb) for runs and tests on a machine without one: started on
// a free display number, ready when start() returns, stopped with the object.
#include <memory>
#include <string>

namespace rr::render {

class VirtualDisplay {
public:
    // The Xvfb program found on PATH, or empty.
    static std::string findServer();
    // Starts Xvfb with one screen of that size and waits (at most `timeoutSeconds`) until it takes
    // connections. Null with the reason in `error` when Xvfb is missing or does not come up. The
    // server also ends when the thread that started it does (a crash included).
    static std::unique_ptr<VirtualDisplay> start(int width, int height, std::string* error = nullptr,
                                                 double timeoutSeconds = 10);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", for DISPLAY.
    const std::string& name() const { return name_; }

private:
    VirtualDisplay(int pid, std::string name) : pid_(pid), name_(std::move(name)) {}
    int pid_;
    std::string name_;
};

}  // namespace rr::render
