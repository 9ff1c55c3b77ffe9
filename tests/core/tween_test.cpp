/*
 * Drives the tween system frame by frame and checks where objects stand, in which frame a
 * completion comes and what replaces, pauses or ends a tween. Completions go by name: the tween
 * carries a string, and the operation registered under it counts the arrival or notes the frame.
 * The first tests mostly share a stepped world with one dialog object. The later ones play the
 * same scene in two worlds, one read in every frame and one read only between runs, and expect
 * both to agree.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"
#include "stepped_world.h"

namespace {

struct Arrival : rr::Behaviour {
    int arrivals = 0;
    void arrived() { ++arrivals; }
};
// The onComplete strings below must match this name, or arrivals would stay at 0.
RR_REGISTER(Arrival, [](auto& c) { c.op("arrived", &Arrival::arrived); });

class TweenTest : public coretest::SteppedWorldTest {
protected:
    rr::Object* dialog = world.createObject("Dialog");
    Arrival* arrival = dialog->addComponent<Arrival>();
};

TEST_F(TweenTest, MovesNamedAxesOnlyEndsOnTargetAndCallsCompletion) {
    dialog->transform().setLocalPosition({15, 3, 7});
    world.tweens().moveTo(*dialog, {.x = 0.f, .time = 1.f, .ease = rr::Ease::InOutQuad, .local = true,
                                    .onComplete = "arrived"});
    run(0.5f);
    EXPECT_GT(dialog->transform().localPosition().x, 0.f);
    EXPECT_LT(dialog->transform().localPosition().x, 15.f);
    // Writes y from outside while the tween runs and hands x back as it was. The 9 still stands at
    // the end, so the tween writes only the axis it was given.
    dialog->transform().setLocalPosition({dialog->transform().localPosition().x, 9, 7});
    run(0.6f);
    // Compared exactly: the last update puts x on the target itself, not on a sum of steps that
    // comes close.
    EXPECT_EQ(dialog->transform().localPosition(), rr::Vec3(0, 9, 7));
    EXPECT_EQ(arrival->arrivals, 1);
    EXPECT_FALSE(world.tweens().isTweening(*dialog));
}

TEST_F(TweenTest, TimeZeroArrivesOnTheNextUpdateAndStillCompletesEvenWhileTheClockStandsStill) {
    auto* slow = world.createObject("Slow");
    // The second pass runs with game time at a standstill, so arrival after a length of zero
    // cannot depend on the clock moving.
    for (float speed : {1.f, 0.f}) {
        SCOPED_TRACE(speed);
        world.clock().setTimeScale(speed);
        arrival->arrivals = 0;
        dialog->transform().setLocalPosition({15, 0, 0});
        // In the first pass this object has already moved a little; it is put back so that 15 is
        // again the value to hold.
        slow->transform().setLocalPosition({15, 0, 0});
        world.tweens().moveTo(*dialog, {.x = 0.f, .time = 0.f, .local = true, .onComplete = "arrived"});
        world.tweens().moveTo(*slow, {.x = 0.f, .time = 1.f, .local = true});
        // The call itself moves nothing, even with a time of zero; the next frame does.
        EXPECT_EQ(dialog->transform().localPosition().x, 15.f);
        world.frame(0.01f);
        EXPECT_EQ(dialog->transform().localPosition().x, 0.f);
        EXPECT_EQ(arrival->arrivals, 1);
        // A tween with a length does not move while game time stands.
        if (speed == 0) {
            EXPECT_EQ(slow->transform().localPosition().x, 15.f);
        }
    }
}

// Starts a tween, a delayed call and a wait of the same length together, and notes the frame in
// which each ends.
struct Race : rr::Behaviour {
    float seconds = 1;
    bool fromLateUpdate = false;
    bool begun = false;
    // Frame numbers, not times. An end that never comes stays 0 and fails the comparison with
    // startFrame plus the expected frames.
    unsigned long long startFrame = 0, tweenEnd = 0, callEnd = 0, waitEnd = 0;
    void start() override {
        if (!fromLateUpdate) go();
    }
    void lateUpdate() override {
        // lateUpdate() comes round every frame, so begun keeps the race from starting again and
        // overwriting startFrame.
        if (fromLateUpdate && !begun) go();
    }
    void go() {
        begun = true;
        // Read before the three starts, so that all of them are measured from the same frame.
        startFrame = world().frameCount();
        world().tweens().moveTo(object(), {.x = 5.f, .time = seconds, .onComplete = "tweenDone"});
        invoke("callDone", seconds);
        startRoutine(wait());
    }
    rr::Routine wait() {
        co_await rr::waitSeconds(seconds);
        waitEnd = world().frameCount();
    }
    void tweenDone() { tweenEnd = world().frameCount(); }
    void callDone() { callEnd = world().frameCount(); }
};
RR_REGISTER(Race, [](auto& c) {
    c.op("tweenDone", &Race::tweenDone);
    c.op("callDone", &Race::callDone);
});

TEST_F(TweenTest, ATweenEndsInTheFrameOfADelayedCallAndAWaitOfTheSameLength) {
    struct Case {
        float frameStep, seconds;
        bool fromLateUpdate;
        unsigned long long frames;
    };
    // The frame count is the length divided by the step: 0.5 s at 1/60 s is 30, and 0.2 s at 0.05
    // s is 4. Steps like these have no exact float form, so their sum can fall just short of the
    // length; none of the three may then end a frame after the others.
    const Case cases[] = {
        {1.f / 60.f, 1.f, false, 60}, {0.02f, 1.f, false, 50}, {0.02f, 1.f, true, 50},
        {1.f / 60.f, 0.5f, true, 30}, {0.05f, 0.2f, false, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameStep << " s frames, " << c.seconds << " s, from "
                                        << (c.fromLateUpdate ? "a late call" : "a first-frame call"));
        // A new world for each case, so that no frame count or unfinished work carries over.
        rr::World w;
        auto* race = w.createObject("Racer")->addComponent<Race>();
        race->seconds = c.seconds;
        race->fromLateUpdate = c.fromLateUpdate;
        // Five frames more than needed let a late end be noted with its real frame number, which
        // says more in a failure than a 0.
        for (unsigned long long i = 0; i < c.frames + 5; ++i) w.frame(c.frameStep);
        EXPECT_EQ(race->callEnd, race->startFrame + c.frames);
        EXPECT_EQ(race->waitEnd, race->startFrame + c.frames);
        EXPECT_EQ(race->tweenEnd, race->startFrame + c.frames);
    }
}

// Moves one step to the right, four times, each link started by the last one's completion.
struct Chain : rr::Behaviour {
    std::vector<unsigned long long> ends;
    void link() {
        // The target comes from the number of links already ended: 1 for the first, 4 for the
        // last.
        world().tweens().moveTo(object(), {.x = float(ends.size() + 1), .time = 0.2f, .ease = rr::Ease::Linear,
                                           .onComplete = "linked"});
    }
    void linked() {
        // The end is stored before link() is called, because link() reads the size to find its
        // target.
        ends.push_back(world().frameCount());
        if (ends.size() < 4) link();
    }
};
RR_REGISTER(Chain, [](auto& c) { c.op("linked", &Chain::linked); });

TEST_F(TweenTest, ATweenStartedFromACompletionStartsWhereTheLastOneEnded) {
    auto* chain = world.createObject("Chain")->addComponent<Chain>();
    chain->link();
    // Four frames of 0.05 s are exactly one link of 0.2 s. Its completion starts the second link
    // in that same frame, yet x is still 1.
    for (int i = 0; i < 4; ++i) world.frame(0.05f);
    EXPECT_EQ(chain->transform().position().x, 1.f);
    world.frame(0.05f);
    // One frame is a quarter of the link, 0.05 / 0.2, so x is 1.25. A link that lost its first
    // frame would still stand at 1.
    EXPECT_FLOAT_EQ(chain->transform().position().x, 1.25f) << "the second link moves in its first frame";
    // Twenty frames in all, four more than the chain needs, so a fifth link would show in ends.
    for (int i = 0; i < 15; ++i) world.frame(0.05f);
    EXPECT_EQ(chain->ends, (std::vector<unsigned long long>{4, 8, 12, 16}));
    EXPECT_EQ(chain->transform().position().x, 4.f);
}

TEST_F(TweenTest, ANewTweenOfTheSameKindReplacesTheRunningOne) {
    world.tweens().moveTo(*dialog, {.x = 10.f, .time = 1.f, .onComplete = "arrived"});
    run(0.2f);
    // Replaces the first move at 0.2 s. The scale tween after it is of another kind and runs
    // beside it.
    world.tweens().moveTo(*dialog, {.x = -5.f, .time = 0.5f, .onComplete = "arrived"});
    world.tweens().scaleTo(*dialog, {.y = 2.f, .time = 0.5f});
    run(1.f);
    EXPECT_FLOAT_EQ(dialog->transform().position().x, -5.f);
    EXPECT_FLOAT_EQ(dialog->transform().localScale().y, 2.f);
    // One arrival, though both moves name a completion: the replaced one never reports.
    EXPECT_EQ(arrival->arrivals, 1);
}

TEST_F(TweenTest, PauseAndResumeHoldThePlace) {
    world.tweens().moveTo(*dialog, {.x = 10.f, .time = 1.f, .ease = rr::Ease::Linear});
    // Holds the move at about x 3, with 0.7 s left for the run after the resume.
    run(0.3f);
    world.tweens().pause(*dialog);
    float held = dialog->transform().position().x;
    run(1.f);
    EXPECT_FLOAT_EQ(dialog->transform().position().x, held);
    world.tweens().resume(*dialog);
    run(1.f);
    EXPECT_FLOAT_EQ(dialog->transform().position().x, 10.f);
    world.tweens().moveTo(*dialog, {.x = 0.f, .time = 1.f});
    // Stopped before any frame: the object stays at 10 and is not put on the target.
    world.tweens().stop(*dialog);
    run(0.5f);
    EXPECT_FLOAT_EQ(dialog->transform().position().x, 10.f);
}

// The countdown pauses its badge every frame: a pause repeated is passed over only while no tween
// has started or resumed since, and changes() tells a caller when a tween may have gone.
TEST_F(TweenTest, APauseRepeatedEveryFrameStillPausesWhatStartedOrResumedSince) {
    rr::TweenSystem& tweens = world.tweens();
    tweens.moveTo(*dialog, {.x = 10.f, .time = 1.f, .ease = rr::Ease::Linear});
    tweens.pause(*dialog);
    tweens.pause(*dialog);
    tweens.scaleTo(*dialog, {.y = 2.f, .time = 1.f, .ease = rr::Ease::Linear});
    // The scale tween started after the earlier pauses, so this one must not be skipped as a
    // repeat. If it were, the scale would be near 1.5 after the next run.
    tweens.pause(*dialog);
    run(0.5f);
    EXPECT_FLOAT_EQ(dialog->transform().position().x, 0.f);
    EXPECT_FLOAT_EQ(dialog->transform().localScale().y, 1.f);
    tweens.resume(*dialog);
    run(0.2f);
    // The resume makes this pause count again; x is held near 2 after 0.2 s of the 1 s move.
    tweens.pause(*dialog);
    const rr::Vec3 at = dialog->transform().position();
    run(0.5f);
    EXPECT_EQ(dialog->transform().position(), at);
    EXPECT_GT(at.x, 0.f);

    // The counter has to stand still while both tweens stay paused, or a caller comparing it would
    // look again every frame for nothing.
    const auto before = tweens.changes();
    run(0.5f);
    EXPECT_EQ(tweens.changes(), before);  // standing paused
    tweens.resume(*dialog);
    EXPECT_NE(tweens.changes(), before);
    const auto resumed = tweens.changes();
    // Each has 0.8 s left, so one second takes both past their end.
    run(1.f);  // both end
    EXPECT_NE(tweens.changes(), resumed);
    EXPECT_FALSE(tweens.isTweening(*dialog));
    tweens.moveTo(*dialog, {.x = 0.f, .time = 1.f, .loop = rr::LoopType::Loop});
    const auto looping = tweens.changes();
    // Two and a half rounds: passing the end of a round does not count as a change, while the stop
    // below does.
    run(2.5f);
    EXPECT_EQ(tweens.changes(), looping);  // a loop never ends
    tweens.stop(*dialog);
    EXPECT_NE(tweens.changes(), looping);
}

TEST_F(TweenTest, PingPongGoesBackAndForthForEver) {
    dialog->transform().setLocalScale({2.5f, 2.5f, 2.5f});
    world.tweens().scaleTo(*dialog, {.x = 2.8f, .y = 2.8f, .z = 2.8f, .time = 1.f, .ease = rr::Ease::Linear,
                                     .loop = rr::LoopType::PingPong});
    // One way out and half the way back: 2.8 - 0.15 = 2.65. Half a second later the scale is back
    // at 2.5. The tolerance of 0.03 is a tenth of a second at this speed.
    run(1.5f);
    float s = dialog->transform().localScale().x;
    EXPECT_NEAR(s, 2.65f, 0.03f);
    run(0.5f);
    EXPECT_NEAR(dialog->transform().localScale().x, 2.5f, 0.03f);
    run(10.f);
    EXPECT_TRUE(world.tweens().isTweening(*dialog));
}

TEST_F(TweenTest, RotationToAnAbsoluteAngleMakesWholeTurns) {
    struct TurnCounter : rr::Behaviour {
        // The angle at the last update and the sum of the turns since the start. The sum is needed
        // because a full turn reads the same as none.
        float last = 0, turned = 0;
        void update() override {
            float now = transform().localEulerAngles().z;
            float d = now - last;
            // The angle reads back below 360, so a full turn shows as a large drop. At 360 degrees
            // a second a frame turns 3.6: from 358 to 1.6 gives -356.4, and adding 360 restores
            // 3.6. Only this direction is handled, since z keeps growing.
            if (d < -180) d += 360;
            turned += d;
            last = now;
        }
    };
    auto* counter = dialog->addComponent<TurnCounter>();
    world.tweens().rotateTo(*dialog, {.z = 1080.f, .time = 3.f, .ease = rr::Ease::Linear, .local = true});
    run(3.2f, 0.01f);
    // 1080 means three whole turns; reduced to its remainder of 0 it would not turn at all.
    EXPECT_NEAR(counter->turned, 1080.f, 1.f);
}

TEST_F(TweenTest, SpeedWinsOverTimeAndDelayWaits) {
    // Ten units at 20 a second take 0.5 s, whatever time says. With the delay the move ends at 1
    // s, between the two checks at 0.45 and 1.15 s.
    world.tweens().moveTo(*dialog, {.x = 10.f, .time = 100.f, .speed = 20.f, .delay = 0.5f, .ease = rr::Ease::Linear});
    run(0.45f);
    EXPECT_FLOAT_EQ(dialog->transform().position().x, 0.f);
    run(0.7f);
    EXPECT_FLOAT_EQ(dialog->transform().position().x, 10.f);
}

TEST_F(TweenTest, NamedParametersMatchWithoutRegardToCase) {
    rr::TweenParams s;
    EXPECT_TRUE(s.set("X", 0.0));
    EXPECT_TRUE(s.set("Time", 1.0));
    EXPECT_TRUE(s.set("EaseType", std::string("easeInOutQuad")));
    EXPECT_TRUE(s.set("LOOPTYPE", std::string("pingPong")));
    EXPECT_TRUE(s.set("isLocal", std::string("true")));
    EXPECT_TRUE(s.set("onComplete", std::string("ads")));
    // An unknown name is answered with false, which is how a caller learns of a misspelt one.
    EXPECT_FALSE(s.set("colour", 1.0));
    EXPECT_EQ(s.ease, rr::Ease::InOutQuad);
    EXPECT_EQ(s.loop, rr::LoopType::PingPong);
    EXPECT_TRUE(s.local);
    EXPECT_EQ(s.onComplete, "ads");
}

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Walks the enum by number up to InOutElastic, so a curve placed after it would not be covered
    // here.
    for (int i = 0; i <= static_cast<int>(rr::Ease::InOutElastic); ++i) {
        auto e = static_cast<rr::Ease>(i);
        // Both ends are compared exactly, so a curve adds no error of its own at the start or on
        // the target.
        EXPECT_EQ(rr::ease(e, 0.f), 0.f) << rr::easeName(e);
        EXPECT_EQ(rr::ease(e, 1.f), 1.f) << rr::easeName(e);
        rr::Ease parsed;
        // Each name must be read back to the same curve. The assert stops the test on failure,
        // because parsed might then hold no value.
        ASSERT_TRUE(rr::parseEase(std::string("ease") + std::string(rr::easeName(e)), parsed));
        EXPECT_EQ(parsed, e);
    }
    EXPECT_NEAR(rr::ease(rr::Ease::InOutQuad, 0.5f), 0.5f, 1e-6f);
    EXPECT_GT(rr::ease(rr::Ease::OutBack, 0.7f), 1.f) << "back overshoots";
}

}  // namespace

namespace {

// Motion that only shows is held until the transform is read (TweenSystem's held values and
// clock-driven loops, Transform's pose source): whatever reads it, whenever, sees what writing it
// in every frame's update shows.
class HeldMotionTest : public ::testing::Test {
protected:
    // The same scene in two worlds: one read by a behaviour in every frame, one read only by the test.
    struct Scene {
        // Must stay the first member: the objects below are created from it, and the world owns
        // them.
        rr::World world;
        rr::Object* mover = world.createObject("Mover");
        rr::Object* part = world.createObject("Part", mover);  // moved by its parent
        Scene() {
            // Off the origin, with the part one unit above, so that a turn or scale of the mover
            // also shows in the part's world position.
            mover->transform().setLocalPosition({1, 2, 3});
            part->transform().setLocalPosition({0, 1, 0});
        }
    };
    struct Reader : rr::Behaviour {
        rr::Vec3 seen;
        // Reading the part's world position needs its parent's transform too, so the mover's
        // motion is brought up to date in every frame of this world.
        void lateUpdate() override { seen = object().transform().position(); }
    };
    std::unique_ptr<Scene> watched, unwatched;
    Reader* reader = nullptr;

    void SetUp() override { fresh(); }
    // Replaces both scenes and fetches reader again, since the old one goes with its world.
    void fresh() {
        watched = std::make_unique<Scene>();
        unwatched = std::make_unique<Scene>();
        reader = watched->part->addComponent<Reader>();
    }
    // Applies one action to both worlds, so that they differ only in who reads them.
    template <class Start> void both(Start start) {
        start(watched->world, *watched->mover);
        start(unwatched->world, *unwatched->mover);
    }
    void run(float seconds, rr::Vec3 turnPerFrame = {}) {
        for (float s = 0; s < seconds - 1e-6f; s += 0.02f) {
            // The turn is given anew before every frame, as a behaviour would do in its update. A
            // zero vector means that no turn is wanted.
            if (rr::dot(turnPerFrame, turnPerFrame) > 0) both([&](rr::World& w, rr::Object& o) { w.tweens().turn(o, turnPerFrame); });
            watched->world.frame(0.02f);
            unwatched->world.frame(0.02f);
        }
    }
    void expectSame(const std::string& when) {
        SCOPED_TRACE(when);
        // These reads are also what makes the unwatched world write what it held, so each call
        // checks everything gathered since the last one.
        const rr::Transform& a = watched->mover->transform();
        const rr::Transform& b = unwatched->mover->transform();
        EXPECT_TRUE(rr::approx(b.localPosition(), a.localPosition(), 1e-3f));
        EXPECT_TRUE(rr::approx(b.localRotation(), a.localRotation(), 1e-4f));
        EXPECT_TRUE(rr::approx(b.localScale(), a.localScale(), 1e-4f));
        EXPECT_TRUE(rr::approx(unwatched->part->transform().position(), watched->part->transform().position(), 1e-3f));
    }
};

TEST_F(HeldMotionTest, LoopsTurnsAndEndingTweensReadTheSameWatchedOrNot) {
    using rr::Ease;
    using rr::LoopType;
    // A motion begun once through start, a turn repeated in every frame, or both together.
    struct Case {
        const char* name;
        std::function<void(rr::World&, rr::Object&)> start;
        rr::Vec3 turnPerFrame;
    };
    const Case cases[] = {
        {"move loop", [](rr::World& w, rr::Object& o) {
             // Reads come every 0.4 s, so they meet this 0.7 s loop at 0.4, 0.1, 0.5 and 0.2 s
             // into a round, and wraps fall between reads.
             w.tweens().moveTo(o, {.y = 5.f, .time = 0.7f, .ease = Ease::Linear, .loop = LoopType::Loop, .local = true});
         }, {}},
        {"rotate ping-pong", [](rr::World& w, rr::Object& o) {
             w.tweens().rotateTo(o, {.y = 80.f, .time = 0.9f, .ease = Ease::InOutSine, .loop = LoopType::PingPong,
                                     .local = true});
         }, {}},
        {"scale ping-pong", [](rr::World& w, rr::Object& o) {
             // The y scale is left out and must stay the same in both worlds.
             w.tweens().scaleTo(o, {.x = 2.f, .z = 3.f, .time = 0.5f, .loop = LoopType::PingPong});
         }, {}},
        {"move once", [](rr::World& w, rr::Object& o) {
             // Ends at 1.3 s, between the third read at 1.2 and the fourth at 1.6, so the last
             // read sees a tween that finished unread.
             w.tweens().moveTo(o, {.x = -4.f, .time = 1.3f, .ease = Ease::Linear, .local = true});
         }, {}},
        {"turn", [](rr::World&, rr::Object&) {}, {0, 0.5f, 0}},
        {"turn and a move loop", [](rr::World& w, rr::Object& o) {
             w.tweens().moveTo(o, {.z = 2.f, .time = 0.3f, .loop = LoopType::PingPong, .local = true});
         }, {0.4f, 0, 0}},
        {"spin", [](rr::World& w, rr::Object& o) { w.tweens().spin(o, {0, 90, 0}); }, {}},
        {"spin about two axes and a move loop", [](rr::World& w, rr::Object& o) {
             w.tweens().spin(o, {30, 0, 45});
             w.tweens().moveTo(o, {.x = 3.f, .time = 0.7f, .loop = LoopType::Loop, .local = true});
         }, {}},
        {"spin and a rotate loop", [](rr::World& w, rr::Object& o) {
             // Both motions act on the rotation, so the order in which they are combined has to be
             // the same whether it is read or not.
             w.tweens().spin(o, {0, 0, 200});
             w.tweens().rotateTo(o, {.x = 90.f, .time = 0.5f, .loop = LoopType::Loop, .local = true});
         }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        both(c.start);
        for (int k = 1; k <= 4; ++k) {
            run(0.4f, c.turnPerFrame);
            expectSame("read " + std::to_string(k));
        }
        // What the behaviour saw in its last frame is still the value now: reading between frames
        // adds no motion.
        EXPECT_TRUE(rr::approx(reader->seen, watched->part->transform().position(), 1e-4f));
    }
}

TEST_F(HeldMotionTest, ASpinTurnsByGameTimeAndStopsWhereTheLastUpdateHadIt) {
    rr::World& w = unwatched->world;
    rr::Object& o = *unwatched->mover;
    // Angles read back in [0, 360), so those above 180 are folded to negative ones. Each call is
    // also a read in the middle of the spin.
    auto yaw = [&] {
        const float y = o.transform().localEulerAngles().y;
        return y > 180 ? y - 360 : y;
    };
    w.tweens().spin(o, {0, 90, 0});
    run(0.4f);
    // 90 degrees a second for 0.4 s is 36; the next 0.2 s add 18 and make 54. The read in between
    // must not restart or repeat any part.
    EXPECT_NEAR(yaw(), 36, 0.01f);  // as 20 turns of 1.8 degrees would
    run(0.2f);
    EXPECT_NEAR(yaw(), 54, 0.01f);
    w.tweens().stopSpin(o);
    w.tweens().stopSpin(o);  // again: nothing
    run(0.4f);
    EXPECT_NEAR(yaw(), 54, 0.01f);
    // Again from where it stands, the other way and slower; the game clock standing holds it.
    w.tweens().spin(o, {0, -45, 0});
    // Game time stops before the new spin has had a frame, so the yaw must stay at 54. Once time
    // runs again, 0.4 s at -45 degrees a second take off 18.
    w.clock().setTimeScale(0);
    run(0.4f);
    EXPECT_NEAR(yaw(), 54, 0.01f);
    w.clock().setTimeScale(1);
    run(0.4f);
    EXPECT_NEAR(yaw(), 36, 0.01f);
    // A new spin replaces the running one.
    w.tweens().spin(o, {0, 90, 0});
    run(0.2f);
    // 36 + 18 = 54. Had the old spin gone on beside the new one, the yaw would be 45.
    EXPECT_NEAR(yaw(), 54, 0.01f);
    // Gone with its object, never written after.
    w.destroy(&o);
    run(0.1f);
    EXPECT_EQ(w.tweens().count(), 0u);
}

TEST_F(HeldMotionTest, AWriteBetweenFramesIsKeptAndTheLoopGoesOnFromIt) {
    both([](rr::World& w, rr::Object& o) {
        w.tweens().moveTo(o, {.y = 5.f, .time = 1.f, .ease = rr::Ease::Linear, .loop = rr::LoopType::Loop, .local = true});
    });
    run(0.5f);
    // Someone else places the object: the write stands until the next update moves the tween's axis.
    both([](rr::World&, rr::Object& o) { o.transform().setLocalPosition({7, 0, 7}); });
    // Read before any frame: the value the loop still held must not cover what was just written.
    EXPECT_TRUE(rr::approx(unwatched->mover->transform().localPosition(), {7, 0, 7}));
    run(0.2f);
    expectSame("after the write");
    // The loop moves only y, so the written x outlasts the frames that follow.
    EXPECT_FLOAT_EQ(unwatched->mover->transform().localPosition().x, 7.f);
}

TEST_F(HeldMotionTest, ALoopOfAnObjectSwitchedOffOrPausedStandsAndGoesOnFromThere) {
    both([](rr::World& w, rr::Object& o) {
        w.tweens().moveTo(o, {.y = 5.f, .time = 2.f, .ease = rr::Ease::Linear, .loop = rr::LoopType::Loop, .local = true});
    });
    run(0.5f);
    // Half a second into a 2 s loop from 2 to 5, so y is about 2.75.
    const float before = unwatched->mover->transform().localPosition().y;
    both([](rr::World&, rr::Object& o) { o.setActive(false); });
    run(1.f);
    EXPECT_FLOAT_EQ(unwatched->mover->transform().localPosition().y, before);
    both([](rr::World&, rr::Object& o) { o.setActive(true); });
    run(0.5f);
    expectSame("switched on again");
    // The second spent switched off does not count: only the last 0.5 s add (5 - 2) * 0.5 / 2 =
    // 0.75. Counted in, it would have added 1.5 more. The tolerance is a little over one frame of
    // motion, 0.03.
    EXPECT_NEAR(unwatched->mover->transform().localPosition().y, before + (5 - 2) * 0.5f / 2, 0.05f);
    both([](rr::World& w, rr::Object& o) { w.tweens().pause(o); });
    const float paused = unwatched->mover->transform().localPosition().y;
    run(1.f);
    EXPECT_FLOAT_EQ(unwatched->mover->transform().localPosition().y, paused);
    both([](rr::World& w, rr::Object& o) { w.tweens().resume(o); });
    run(0.3f);
    expectSame("resumed");
    // Switching off, pausing and resuming leave the one loop in place and add no second entry.
    EXPECT_EQ(unwatched->world.tweens().count(), 1u);
    EXPECT_TRUE(unwatched->world.tweens().isTweening(*unwatched->mover));
    // A new tween of the same kind replaces the loop from where it stands.
    both([](rr::World& w, rr::Object& o) { w.tweens().moveTo(o, {.y = -1.f, .time = 0.5f, .local = true}); });
    run(0.6f);
    expectSame("replaced");
    EXPECT_FLOAT_EQ(unwatched->mover->transform().localPosition().y, -1.f);
    // The replacing move has ended after 0.5 s, and the loop it replaced does not come back.
    EXPECT_EQ(unwatched->world.tweens().count(), 0u);
}

TEST_F(HeldMotionTest, HeldValuesOfADestroyedObjectOrAWorldThatGoesAreNeverWrittenIntoFreedMemory) {
    both([](rr::World& w, rr::Object& o) {
        // The loop and the turn both act on the rotation, so the mover has motion running when it
        // is destroyed.
        w.tweens().rotateTo(o, {.z = 360.f, .time = 1.f, .loop = rr::LoopType::Loop, .local = true});
        w.tweens().turn(o, {10, 0, 0});
    });
    run(0.3f);
    // The part is a child of the mover, so reading its position right after this goes through the
    // transform of the destroyed parent.
    unwatched->world.destroy(unwatched->mover);
    // Still in memory until the frame ends: a read in the same frame is safe.
    EXPECT_TRUE(std::isfinite(unwatched->part->transform().position().y));
    run(0.3f);
    EXPECT_EQ(unwatched->world.tweens().count(), 0u);
    // The world goes with values held: written or dropped, never read from freed memory.
    unwatched.reset();
    // The mover in this world was not destroyed, so here the world goes while the loop is still
    // running on a live object.
    watched.reset();
}

}  // namespace
