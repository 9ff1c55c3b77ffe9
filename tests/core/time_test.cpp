/*
 * Steps a world by hand and checks what its clock drives: delayed calls, routines and fixed
 * physics steps, with a check of the random ranges at the end. The tests start work on a Ticker,
 * let frames pass through run() or world.frame(), then compare its counters with the number of
 * waits that fit into that time. Run lengths mostly stop a little past a due moment, so float
 * rounding in the summed frame times cannot decide a result. The scheduler's own counts show
 * whether finished or dropped work has really left it.
 */
#include <gtest/gtest.h>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"
#include "stepped_world.h"

namespace {

struct Ticker : rr::Behaviour {
    int waits = 0;
    int fixedSteps = 0;
    int routineSteps = 0;
    int fadeRuns = 0;
    float opacity = 0;
    void fixedUpdate() override { ++fixedSteps; }
    void wait() { ++waits; }
    rr::Routine everySecond() {
        for (;;) {
            co_await rr::waitSeconds(1);
            ++routineSteps;
        }
    }
    // Restarts itself like the screen fades do: ten steps of 0.1 summed in float.
    rr::Routine fadeOut() {
        ++fadeRuns;
        co_await rr::waitSeconds(0.05f);
        opacity += 0.1f;
        // Ten additions of 0.1f give slightly more than 1 in float, so the tenth run does not
        // restart and fadeRuns ends at 10. A sum just under 1 would give an eleventh.
        if (opacity < 1) startRoutine(fadeOut());
    }
    rr::Routine immediateChain(int left) {
        ++fadeRuns;
        // The next link starts while this one is still running, so nested starts run directly
        // inside each other would go as deep as the chain is long.
        if (left > 0) startRoutine(immediateChain(left - 1));
        co_return;
    }
    rr::Routine waitsForOther(rr::RoutineHandle other) {
        co_await other;
        ++routineSteps;
    }
    rr::Routine oneFrame() {
        co_await rr::nextFrame();
        ++routineSteps;
    }
};
// invoke() finds the method by this text, so it must match the name the tests pass.
RR_REGISTER(Ticker, [](auto& c) { c.op("wait", &Ticker::wait); });

// Switches its own object off in the middle of a routine step.
struct SelfStopper : rr::Behaviour {
    int steps = 0;
    rr::Routine run() {
        co_await rr::nextFrame();
        // The routine is running while its object goes off. The current step still reaches the
        // next co_await, so steps becomes 1, but the second increment is never reached.
        object().setActive(false);
        ++steps;
        co_await rr::nextFrame();
        ++steps;
    }
};

class TimeTest : public coretest::SteppedWorldTest {
protected:
    // The world sits in the base class and so exists before these initialisers run; obj must stay
    // declared before t, which is built from it.
    rr::Object* obj = world.createObject("Ticker");
    Ticker* t = obj->addComponent<Ticker>();
};

TEST_F(TimeTest, DelayedCallsStackAndSurviveSwitchingOff) {
    t->invoke("wait", 0.5f);
    t->invoke("wait", 0.5f);
    run(0.4f);
    EXPECT_EQ(t->waits, 0);
    obj->setActive(false);
    // Game time reaches 0.6 s, past the 0.5 s delay. Two counts mean that the second call did not
    // replace the first and that an inactive object still receives both.
    run(0.2f);
    EXPECT_EQ(t->waits, 2);
}

TEST_F(TimeTest, DelayedCallOfADestroyedObjectIsDropped) {
    t->invoke("wait", 0.1f);
    // The Ref is taken while the component lives, so it can be asked afterwards whether the
    // component has gone; t itself must not be used after the destroy.
    rr::Ref<Ticker> ref(t);
    world.destroy(obj);
    run(0.3f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(world.scheduler().pendingCalls(), 0u);
}

TEST_F(TimeTest, ClockSpeedZeroFreezesGameTimeButNotUnscaledTime) {
    world.clock().setFixedDeltaTime(0.02f);
    t->invoke("wait", 0.1f);
    t->startRoutine(t->everySecond());
    auto* moving = world.createObject("Mover");
    world.tweens().moveTo(*moving, rr::TweenParams{.x = 10.f, .time = 1.f, .ease = rr::Ease::Linear});
    // Five frames of 0.01 s bring each kind of work part of the way, the delayed call to half of
    // its 0.1 s, so a freeze has something to hold.
    run(0.05f);
    int steps = t->fixedSteps;
    float x = moving->transform().position().x;
    world.clock().setTimeScale(0);
    float unscaledBefore = world.clock().unscaledTime();
    run(3.f);
    EXPECT_EQ(t->waits, 0);
    EXPECT_EQ(t->routineSteps, 0);
    EXPECT_EQ(t->fixedSteps, steps);
    EXPECT_FLOAT_EQ(moving->transform().position().x, x);
    EXPECT_NEAR(world.clock().unscaledTime() - unscaledBefore, 3.f, 0.02f);
    world.clock().setTimeScale(1);
    // Game time ends near 1.05 s: the call due at 0.1 has run, and the routine has passed 1 s but
    // not 2. About 50 more fixed steps of 0.02 s fit in, well over the 40 asked for.
    run(1.f);
    EXPECT_EQ(t->waits, 1);
    EXPECT_EQ(t->routineSteps, 1);
    EXPECT_GT(t->fixedSteps, steps + 40);
}

TEST_F(TimeTest, PhysicsStepsFollowScaledTimeAndAreBounded) {
    world.clock().setFixedDeltaTime(0.02f);
    world.clock().setMaxPhysicsStepsPerFrame(5);
    run(1.f, 0.01f);
    // 1 s divided by 0.02 s is 50 steps; one either way is left for float rounding.
    EXPECT_NEAR(t->fixedSteps, 50, 1);
    t->fixedSteps = 0;
    world.frame(5.f);  // a hitch: the frame step is capped, and so are the steps
    EXPECT_EQ(t->fixedSteps, 5);
    EXPECT_FLOAT_EQ(world.clock().unscaledDeltaTime(), rr::Clock::kMaxFrameStep);
}

TEST_F(TimeTest, RoutineEndsWhenItsObjectIsSwitchedOff) {
    auto h = t->startRoutine(t->everySecond());
    run(2.05f);
    EXPECT_EQ(t->routineSteps, 2);
    obj->setActive(false);
    // The handle is done inside setActive(false), without a frame in between.
    EXPECT_TRUE(h.done());
    obj->setActive(true);
    // Two more seconds would add two steps if switching on revived the routine; the count stays at
    // 2.
    run(2.f);
    EXPECT_EQ(t->routineSteps, 2);
    EXPECT_EQ(world.scheduler().runningRoutines(), 0u);
}

TEST_F(TimeTest, SwitchingOffOneObjectEndsItsOwnRoutinesOnly) {
    auto* other = world.createObject("Other")->addComponent<Ticker>();
    auto* stopper = world.createObject("Stopper")->addComponent<SelfStopper>();
    auto first = t->startRoutine(t->everySecond());
    auto second = t->startRoutine(t->everySecond());
    auto others = other->startRoutine(other->everySecond());
    auto own = stopper->startRoutine(stopper->run());
    run(2.05f);
    // Two routines of the same coroutine count separately: two each after 2.05 s.
    EXPECT_EQ(t->routineSteps, 4);
    EXPECT_EQ(stopper->steps, 1) << "the step that switched it off ends, and nothing after it";
    EXPECT_TRUE(own.done());
    obj->setActive(false);
    EXPECT_TRUE(first.done() && second.done());
    EXPECT_FALSE(others.done());
    run(1.f);
    EXPECT_EQ(other->routineSteps, 3);
    EXPECT_EQ(world.scheduler().runningRoutines(), 1u);
    world.destroy(&other->object());
    EXPECT_TRUE(others.done());
    EXPECT_EQ(world.scheduler().runningRoutines(), 0u);
}

TEST_F(TimeTest, SelfRestartingRoutineRunsItsStepsWithoutPilingUp) {
    t->startRoutine(t->fadeOut());
    run(1.f);
    EXPECT_EQ(t->fadeRuns, 10) << "the float sum of ten 0.1 steps passes 1";
    EXPECT_EQ(world.scheduler().runningRoutines(), 0u);
    // A chain that restarts without waiting must not grow the stack either.
    t->fadeRuns = 0;
    t->startRoutine(t->immediateChain(20000));
    run(0.1f);
    // The links count down from 20000 to 0 inclusive, which makes 20001 runs.
    EXPECT_EQ(t->fadeRuns, 20001);
    EXPECT_EQ(world.scheduler().runningRoutines(), 0u);
}

TEST_F(TimeTest, RoutineCanWaitForAnotherAndForOneFrame) {
    // A bystander that waits a full second: two frames of 0.01 s never reach it, so it adds
    // nothing to the count below.
    auto first = t->startRoutine(t->everySecond());
    (void)first;
    auto other = t->startRoutine(t->oneFrame());
    t->startRoutine(t->waitsForOther(other));
    EXPECT_EQ(t->routineSteps, 0);
    world.frame(0.01f);
    world.frame(0.01f);
    // One step comes from oneFrame() and one from the routine waiting for it. Two frames leave
    // room for the waiter to resume a frame after the other ends.
    EXPECT_EQ(t->routineSteps, 2);
}

TEST_F(TimeTest, RandomRangesHonourTheirBounds) {
    rr::Random r(42);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        // The int range leaves out its upper bound, so only 0, 1 and 2 may come, while the float
        // range below may touch both ends.
        int v = r.range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawLow |= v == 0;
        sawHigh |= v == 2;
        float f = r.range(-1.f, 1.f);
        ASSERT_GE(f, -1.f);
        ASSERT_LE(f, 1.f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty range gives its lower bound.
    EXPECT_EQ(r.range(5, 5), 5);
    rr::Random a(7), b(7);
    EXPECT_EQ(a.range(0, 1000000), b.range(0, 1000000));
}

}  // namespace
