// A call into a behaviour that goes wrong ends only itself: a missing reference is a debug line that
// names the behaviour (and its field), anything else thrown is an error line, and the frame goes on.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"

namespace {

// Bystander and FrameEnd both write here, so the entries show which calls came and in what order.
std::vector<std::string> journal;

// Never added to Train, so requireComponent<Brake>() there finds nothing.
struct Brake : rr::Component {};

// Tells the journal that the rest of the frame reached it.
struct Bystander : rr::Behaviour {
    void update() override { journal.push_back(name() + ".update"); }
    void lateUpdate() override { journal.push_back(name() + ".lateUpdate"); }
    void arrived() { journal.push_back(name() + ".arrived"); }
};
RR_REGISTER(Bystander, [](auto& c) { c.op("arrived", &Bystander::arrived); });

// Reaches its wagon in one of the ways the game's behaviours do.
struct Coupler : rr::Behaviour {
    // Routine is the one value whose failure comes from start()'s routine; with the others
    // update() itself fails.
    enum class Reach { Handle, Entry, Find, Component, Routine };
    Reach reach = Reach::Handle;
    rr::Ref<rr::Object> wagon;
    std::vector<rr::Ref<rr::Object>> train;
    // Raised after the reference has been used, so it stays 0 when the failure leaves the method
    // at that point.
    int coupled = 0;

    void start() override {
        if (reach == Reach::Routine) startRoutine(coupleLater());
    }
    void update() override {
        switch (reach) {
            case Reach::Handle: wagon->setActive(false); break;
            // Asks for the second entry: an array of one is too short for it, and in an array of
            // two that entry can be a destroyed object.
            case Reach::Entry: rr::requireEntry(train, 1).setActive(false); break;
            case Reach::Find: findChecked("Wagon").setActive(false); break;
            case Reach::Component: requireComponent<Brake>().setEnabled(false); break;
            // Returns instead of breaking, so the count below stays untouched and the routine
            // alone decides the case.
            case Reach::Routine: return;
        }
        ++coupled;
    }
    rr::Routine coupleLater() {
        // Suspends before touching the wagon, so the failure happens when the routine is resumed,
        // outside start(), and is logged as "routine of Coupler".
        co_await rr::nextFrame();
        (*wagon).setActive(false);
        ++coupled;
    }
};
RR_REGISTER(Coupler, [](auto& c) {
    // The names given here are the ones the expected log lines quote, such as field "wagon" and
    // "train[1]".
    c.field("wagon", &Coupler::wagon);
    c.field("train", &Coupler::train);
});

struct FrameEnd : rr::EngineSystem {
    void endFrame(rr::World&) override { journal.push_back("endFrame"); }
};

// Fails with something that is no standard exception.
struct OddFailure : rr::Behaviour {
    int fired = 0;
    void fire() {
        ++fired;
        // An int does not derive from std::exception, so a handler for that type alone would let
        // it through. The count is raised first and so includes calls that fail.
        throw 42;
    }
};
RR_REGISTER(OddFailure, [](auto& c) { c.op("fire", &OddFailure::fire); });

class GuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        // Missing references are logged at debug level, so the tests need that level switched on;
        // TearDown sets it to Warning for whatever runs next.
        rr::log::setLevel(rr::LogLevel::Debug);
    }
    void TearDown() override { rr::log::setLevel(rr::LogLevel::Warning); }
    rr::World world;

    // Runs the frames with stderr captured and returns the text. An exception that gets out of
    // frame() is itself a test failure.
    std::string framesLogged(rr::World& w, int frames) {
        testing::internal::CaptureStderr();
        for (int i = 0; i < frames; ++i) EXPECT_NO_THROW(w.frame(0.02f));
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(GuardTest, AMissingReferenceEndsOnlyThatCallAndNamesTheBehaviourAndField) {
    using Reach = Coupler::Reach;
    struct Case {
        const char* label;
        Reach reach;
        std::function<void(rr::World&, Coupler&)> arrange;
        // Looked for as a part of the log, so a case may leave out the "update of Coupler on Train
        // ended" prefix.
        std::string logged;
    };
    const Case cases[] = {
        {"handle never set", Reach::Handle, nullptr,
         "update of Coupler on Train ended: missing reference to Object, field \"wagon\""},
        {"handle to a destroyed object", Reach::Handle,
         [](rr::World& w, Coupler& c) {
             // The handle is set and its object then destroyed. The expected line is the same as
             // for a handle that was never set.
             c.wagon = w.createObject("Wagon");
             w.destroy(c.wagon.get());
         },
         "update of Coupler on Train ended: missing reference to Object, field \"wagon\""},
        {"array too short", Reach::Entry, [](rr::World& w, Coupler& c) { c.train = {w.createObject("Wagon")}; },
         "missing reference: no entry 1 in an array of 1, field \"train\""},
        {"array entry destroyed", Reach::Entry,
         [](rr::World& w, Coupler& c) {
             c.train = {w.createObject("Wagon"), w.createObject("Wagon")};
             w.destroy(c.train[1].get());
         },
         "missing reference to Object, field \"train[1]\""},
        {"no object of that name", Reach::Find, nullptr,
         "update of Coupler on Train ended: missing reference: no active object named \"Wagon\""},
        {"no such component", Reach::Component, nullptr, "missing reference: no Brake on Train"},
        {"in a routine", Reach::Routine, nullptr,
         "routine of Coupler on Train ended: missing reference to Object, field \"wagon\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        journal.clear();
        // A new world for each case, so that a Wagon made by an earlier one cannot be found by the
        // Find case.
        rr::World w;
        auto* train = w.createObject("Train");
        auto* coupler = train->addComponent<Coupler>();
        coupler->reach = c.reach;
        // Added after the Coupler, so its update comes after the failing one and would be lost if
        // the failure ended the pass.
        train->addComponent<Bystander>();
        if (c.arrange) c.arrange(w, *coupler);
        // The second frame shows that calls go on after a failure, and gives the routine a frame
        // to resume in.
        std::string log = framesLogged(w, 2);
        EXPECT_EQ(coupler->coupled, 0);
        EXPECT_NE(log.find("[debug] "), std::string::npos) << log;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
        EXPECT_EQ(journal, (std::vector<std::string>{"Train.update", "Train.lateUpdate", "Train.update",
                                                     "Train.lateUpdate"}));
    }
}

TEST_F(GuardTest, AFailureOfNoStandardKindInADelayedCallLeavesTheRestOfTheFrame) {
    auto* odd = world.createObject("Odd")->addComponent<OddFailure>();
    auto* dialog = world.createObject("Dialog");
    dialog->addComponent<Bystander>();
    FrameEnd frameEnd;
    world.addSystem(&frameEnd);
    // Gets the first frame over with, so that the journal below holds a single later frame.
    world.frame(0.02f);
    journal.clear();
    // The delay of 0 here and the tween time of 0 below bring both the failing call and the
    // completion into the one frame that is logged.
    odd->invoke("fire", 0.f);
    world.tweens().moveTo(*dialog, {.x = 1.f, .time = 0.f, .onComplete = "arrived"});
    std::string log = framesLogged(world, 1);
    // The system is a local while the world belongs to the fixture and outlives it, so it has to
    // be taken out before the test body ends.
    world.removeSystem(&frameEnd);
    EXPECT_EQ(odd->fired, 1);
    // Tweens, their completions, late calls and the end of the frame all still came.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"Dialog.update", "Dialog.arrived", "Dialog.lateUpdate", "endFrame"}));
    EXPECT_EQ(dialog->transform().position().x, 1.f);
    EXPECT_NE(log.find("[error] fire of OddFailure on Odd failed: an exception of no standard kind"), std::string::npos)
        << log;
    // Called by name (a button, a scene event) it fails the same contained way.
    EXPECT_EQ(odd->object().sendMessage("fire"), 1);
    // The failed call still counts as reached: sendMessage returned 1 and the counter went from 1
    // to 2.
    EXPECT_EQ(odd->fired, 2);
}

}  // namespace
