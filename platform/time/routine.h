#pragma once
// Waiting routines as C++20 coroutines. A behaviour writes
//
//   rr::Routine TimeHandler::blinkEffect() {
//       if (!gm.blink) co_return;
//       co_await rr::waitSeconds(2);
//       ...
//       startRoutine(blinkEffect());
//   }
//
// and starts it with startRoutine(). Waits are in game time; a routine ends when its object is
// switched off or destroyed.
#include <coroutine>
#include <exception>
#include <memory>

namespace rr {

struct RoutineState {
    enum class Wait { None, Seconds, Frame, Routine };
    bool done = false;
    Wait wait = Wait::None;
    float seconds = 0;      // asked by the awaiter; the scheduler turns it into `until`
    double until = 0;       // game time at which the wait ends
    unsigned long long afterFrame = 0;
    std::shared_ptr<RoutineState> awaited;
    std::exception_ptr failure;  // what the routine threw, until the scheduler reports it
};

class Routine {
public:
    struct promise_type {
        std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    Handle handle_;
};

// What startRoutine returns: can be awaited by another routine, and tells whether it ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool done() const { return !state_ || state_->done; }

    bool await_ready() const { return done(); }
    void await_suspend(Routine::Handle h) const {
        auto& s = *h.promise().state;
        s.wait = RoutineState::Wait::Routine;
        s.awaited = state_;
    }
    void await_resume() const {}

private:
    std::shared_ptr<RoutineState> state_;
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const {
        auto& s = *h.promise().state;
        s.wait = RoutineState::Wait::Seconds;
        s.seconds = seconds;
    }
    void await_resume() const {}
};

struct WaitFrame {
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const { h.promise().state->wait = RoutineState::Wait::Frame; }
    void await_resume() const {}
};

inline WaitSeconds waitSeconds(float seconds) { return {seconds}; }
inline WaitFrame nextFrame() { return {}; }

}  // namespace rr
