#pragma once
// The game clock: speed (0 stops game time), scaled and unscaled frame time, the physics step.
namespace rr {

class Clock {
public:
    float timeScale() const { return timeScale_; }
    void setTimeScale(float speed) { timeScale_ = speed < 0 ? 0 : speed; }

    // Inside physics-step work and physics events this reads the physics step.
    float deltaTime() const { return inPhysicsStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float time() const { return static_cast<float>(time_); }
    double preciseTime() const { return time_; }
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    double preciseUnscaledTime() const { return unscaledTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(float step) { fixedDeltaTime_ = step > 1e-4f ? step : 1e-4f; }
    int maxPhysicsStepsPerFrame() const { return maxSteps_; }
    void setMaxPhysicsStepsPerFrame(int n) { maxSteps_ = n < 1 ? 1 : n; }
    unsigned long long frameCount() const { return frameCount_; }
    bool inPhysicsStep() const { return inPhysicsStep_; }

    // A hitch longer than this is cut, so that no countdown jumps past its checks.
    static constexpr float kMaxFrameStep = 1.f / 3.f;
    // Game time is a sum of float frame steps: waits, delayed calls and tweens count as over when
    // they are this close, so that n steps of 1/n s make a whole second for each of them alike.
    static constexpr double kTimeAllowance = 1e-6;

    // Advances the clocks for a new frame; returns how many physics steps the frame runs.
    int beginFrame(float realDelta);
    void setInPhysicsStep(bool in) { inPhysicsStep_ = in; }
    void reset() { *this = Clock(); }

private:
    float timeScale_ = 1;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    float fixedDeltaTime_ = 0.02f;
    double fixedAccumulator_ = 0;
    int maxSteps_ = 8;
    unsigned long long frameCount_ = 0;
    bool inPhysicsStep_ = false;
};

}  // namespace rr
