/*
 * Checks when a world calls its behaviours, from awake through the passes of a frame to onDestroy,
 * and how it finds, copies, unloads and frees objects. Small probe behaviours append a line to a
 * shared journal for each call; a test switches, destroys or copies objects, runs frames and
 * compares the journal with the expected order. Each test gets a new world, but the journal and
 * the counters of Single outlive it and have to be reset. Creating an object can itself write
 * entries, so tests clear the journal after setting up when they want to see just what follows.
 */
#include <gtest/gtest.h>

#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace {

std::vector<std::string> journal;

struct LifeProbe : rr::Behaviour {
    // Still "p" when awake and onEnable run inside addComponent, because probe() sets the label
    // afterwards. Under an inactive parent or in a batch those calls come later and carry the
    // label that was set.
    std::string label = "p";
    void awake() override { journal.push_back(label + ".awake"); }
    void onEnable() override { journal.push_back(label + ".onEnable"); }
    void start() override { journal.push_back(label + ".start"); }
    void fixedUpdate() override { journal.push_back(label + ".fixedUpdate"); }
    void update() override { journal.push_back(label + ".update"); }
    void lateUpdate() override { journal.push_back(label + ".lateUpdate"); }
    void onDisable() override { journal.push_back(label + ".onDisable"); }
    void onDestroy() override { journal.push_back(label + ".onDestroy"); }
    void ping() { journal.push_back(label + ".ping"); }
};
RR_REGISTER(LifeProbe, [](auto& c) {
    c.field("label", &LifeProbe::label);
    // Makes ping callable by name through sendMessage.
    c.op("ping", &LifeProbe::ping);
});

// Stands for a dispatcher that exists once and survives loads.
struct Single : rr::Behaviour {
    // Both counters last for the whole process and nothing here lowers them, so a test that uses
    // this class sets them to 0 first.
    static inline int alive = 0;
    static inline int starts = 0;
    void awake() override {
        // A second copy destroys its own object during awake and returns before it counts itself
        // or is marked as a survivor.
        if (alive > 0) {
            world().destroy(&object());
            return;
        }
        ++alive;
        world().markSurvivor(&object());
    }
    void start() override { ++starts; }
};

struct Thrower : rr::Behaviour {
    // Raised before the throw, so it counts the calls made, including those that fail.
    int updates = 0;
    void update() override {
        ++updates;
        throw std::runtime_error("boom");
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    rr::World world;
    LifeProbe* probe(rr::Object* o, std::string label) {
        auto* p = o->addComponent<LifeProbe>();
        p->label = std::move(label);
        return p;
    }
};

TEST_F(LifecycleTest, CallsComeInFrameOrderAndStartPrecedesFirstUpdate) {
    // The fixed step equals the frame time, so exactly one fixedUpdate falls into the frame.
    world.clock().setFixedDeltaTime(1.f / 60.f);
    auto* o = world.createObject("A");
    probe(o, "a");
    journal.clear();  // awake/onEnable ran at creation with the default label
    world.frame(1.f / 60.f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.start", "a.fixedUpdate", "a.update", "a.lateUpdate"}));
}

TEST_F(LifecycleTest, AwakeWaitsForActivationAndStartForEnabling) {
    auto* parent = world.createObject("Parent");
    parent->setActive(false);
    auto* child = world.createObject("Child", parent);
    auto* p = probe(child, "c");
    // The parent is off, so adding the probe runs neither awake nor onEnable.
    EXPECT_TRUE(journal.empty());
    // Disabled before the parent comes on: activation then gives awake alone, without onEnable.
    p->setEnabled(false);
    parent->setActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.awake"}));
    world.frame(0.01f);
    EXPECT_FALSE(p->started());
    p->setEnabled(true);
    world.frame(0.01f);
    EXPECT_TRUE(p->started());
    // Entry 0 is the earlier c.awake. The frame run while the probe was disabled added nothing, so
    // enabling gives entry 1 and the next frame's start entry 2.
    EXPECT_EQ(journal[1], "c.onEnable");
    EXPECT_EQ(journal[2], "c.start");
}

TEST_F(LifecycleTest, SwitchingOffStopsCallsAndSwitchingOnResumesThem) {
    auto* o = world.createObject("A");
    probe(o, "a");
    world.frame(0.01f);
    journal.clear();
    o->setActive(false);
    world.frame(0.01f);
    // One entry after a whole frame: onDisable came from the switch, and the frame made no calls.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.onDisable"}));
    journal.clear();
    o->setActive(true);
    world.frame(0.01f);
    // Looks at the first entry and searches for the others instead of comparing the whole journal,
    // so a fixedUpdate in this frame makes no difference.
    EXPECT_EQ(journal.front(), "a.onEnable");
    EXPECT_NE(std::find(journal.begin(), journal.end(), "a.update"), journal.end());
    EXPECT_EQ(std::find(journal.begin(), journal.end(), "a.start"), journal.end()) << "start runs once";
}

// Switches another object on from its per-frame call.
struct Switcher : rr::Behaviour {
    rr::Ref<rr::Object> other;
    void update() override {
        // Runs in the middle of the update pass, which is what lets the test switch objects on
        // before and after the Switcher's own place in it.
        if (other) other->setActive(true);
    }
};

TEST_F(LifecycleTest, PerFrameCallsKeepTheirOrderAcrossSwitchingOffAndOn) {
    auto* a = world.createObject("A");
    auto* b = world.createObject("B");
    auto* c = world.createObject("C");
    probe(a, "a");
    probe(b, "b");
    probe(c, "c");
    world.frame(0.02f);
    b->setActive(false);
    world.frame(0.02f);
    b->setActive(true);
    // Cleared after b is switched back on, so b.onEnable is not among the entries compared.
    journal.clear();
    world.frame(0.02f);
    // One pass goes through all three objects before the next pass begins.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.fixedUpdate", "b.fixedUpdate", "c.fixedUpdate", "a.update",
                                                 "b.update", "c.update", "a.lateUpdate", "b.lateUpdate",
                                                 "c.lateUpdate"}))
        << "by when they were added, not by when they came back";
    // Switched on during a pass: one that comes later gets its call in that pass, an earlier one in
    // the next frame.
    auto* switcher = world.createObject("S")->addComponent<Switcher>();
    // Created after S, so the order of updates is a, b, c, S, d: a lies before the Switcher and d
    // after it.
    auto* d = world.createObject("D");
    probe(d, "d");
    // Lets S and d have their start and first update before a and d are switched off.
    world.frame(0.02f);
    a->setActive(false);
    d->setActive(false);
    auto updatesOfAFrame = [&] {
        journal.clear();
        world.frame(0.02f);
        auto updates = journal;
        // Keeps the update pass alone: "d.fixedUpdate" and "d.lateUpdate" end in "Update" with a
        // capital and no dot before it, so neither matches ".update".
        std::erase_if(updates, [](const std::string& s) { return !s.ends_with(".update"); });
        return updates;
    };
    switcher->other = d;
    // S switches d on before the pass has got to d, so d is updated in this same frame.
    EXPECT_EQ(updatesOfAFrame(), (std::vector<std::string>{"b.update", "c.update", "d.update"}));
    switcher->other = a;
    // The pass has already gone by a's place when S switches it on, so a is missing here and comes
    // first in the next frame.
    EXPECT_EQ(updatesOfAFrame(), (std::vector<std::string>{"b.update", "c.update", "d.update"}));
    EXPECT_EQ(updatesOfAFrame(), (std::vector<std::string>{"a.update", "b.update", "c.update", "d.update"}));
}

// Each has some of the frame's calls of its own; LateOnly also switches an object on from its own.
struct LateOnly : rr::Behaviour {
    rr::Ref<rr::Object> other;
    void lateUpdate() override {
        // Written before the switch, so this entry precedes the onEnable that the switch causes.
        journal.push_back("late.lateUpdate");
        if (other) other->setActive(true);
    }
};
struct StepsOnly : rr::Behaviour {
    void fixedUpdate() override { journal.push_back("steps.fixedUpdate"); }
};
// Overrides start alone; its per-frame calls come from the base class and must still be counted as
// its own.
struct FromLifeProbe : LifeProbe {
    void start() override { journal.push_back(label + ".start"); }
};
struct NoFrameCalls : rr::Behaviour {
    void start() override { journal.push_back("none.start"); }
};

TEST_F(LifecycleTest, EachPassCallsOnlyTheClassesWithThatCall) {
    using C = rr::ComponentClass;
    struct Case {
        const rr::ComponentClass& cls;
        // A set of bits, one for each per-frame call the class has, joined with |; 0 means that no
        // pass needs to visit it.
        unsigned calls;
    };
    const Case cases[] = {
        {rr::classOf<LifeProbe>(), C::kFixedUpdate | C::kUpdate | C::kLateUpdate},
        {rr::classOf<FromLifeProbe>(), C::kFixedUpdate | C::kUpdate | C::kLateUpdate},  // inherited
        {rr::classOf<LateOnly>(), C::kLateUpdate},
        {rr::classOf<StepsOnly>(), C::kFixedUpdate},
        {rr::classOf<NoFrameCalls>(), 0},
        {rr::classOf<rr::Behaviour>(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.cls.frameCalls, c.calls) << c.cls.name;

    // Equal to the frame time used below, so each frame has one fixed step.
    world.clock().setFixedDeltaTime(0.02f);
    auto* late = world.createObject("L")->addComponent<LateOnly>();
    world.createObject("S")->addComponent<StepsOnly>();
    world.createObject("N")->addComponent<NoFrameCalls>();
    auto* d = world.createObject("D");
    probe(d, "d");
    journal.clear();
    world.frame(0.02f);
    // Both starts come before the first pass. LateOnly and StepsOnly override no start, so they
    // leave no entry there.
    EXPECT_EQ(journal, (std::vector<std::string>{"none.start", "d.start", "steps.fixedUpdate",
                                                 "d.fixedUpdate", "d.update", "late.lateUpdate", "d.lateUpdate"}));
    // Switched on by a late call of one added before it: its own late call comes in that same pass,
    // after the one that switched it on, and its other calls from the next frame.
    d->setActive(false);
    // Set after d has been switched off, so it is the late call of the next frame that brings d
    // back.
    late->other = d;
    journal.clear();
    world.frame(0.02f);
    // The fixed and update passes were over when d came on, so it gets neither in this frame. It
    // has no second start, having started earlier.
    EXPECT_EQ(journal, (std::vector<std::string>{"steps.fixedUpdate", "late.lateUpdate", "d.onEnable", "d.lateUpdate"}));
    // An empty reference makes LateOnly skip the switch, so the next frame shows plain calls.
    late->other = nullptr;
    journal.clear();
    world.frame(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"steps.fixedUpdate", "d.fixedUpdate", "d.update", "late.lateUpdate",
                                                 "d.lateUpdate"}));
}

TEST_F(LifecycleTest, DestroyedObjectIsGoneAtOnceAndFreedAtFrameEnd) {
    auto* o = world.createObject("Doomed");
    auto* child = world.createObject("Kid", o);
    probe(child, "k");
    // Two handles, to see that destroying the parent empties the handle to its child as well.
    rr::Ref<rr::Object> ref(o), childRef(child);
    world.frame(0.01f);
    journal.clear();
    world.destroy(o);
    world.destroy(o);  // repeating is harmless
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(childRef.expired());
    EXPECT_EQ(world.find("Doomed"), nullptr);
    EXPECT_EQ(world.find("Kid"), nullptr);
    // The child was never destroyed by name, yet it gets onDisable and then onDestroy, and the
    // repeated destroy adds no second pair.
    EXPECT_EQ(journal, (std::vector<std::string>{"k.onDisable", "k.onDestroy"}));
    world.frame(0.01f);
    EXPECT_EQ(journal.size(), 2u) << "no calls after destruction";
    // Counted after the frame, because the objects are held until its end even though find() stops
    // giving them at once.
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(LifecycleTest, OperationByNameReachesEveryBehaviourThatHasIt) {
    auto* o = world.createObject("Target");
    probe(o, "one");
    probe(o, "two");
    o->addComponent<Thrower>();
    journal.clear();
    // The result is the number of behaviours reached: 2 of the 3 on the object, as Thrower has no
    // ping.
    EXPECT_EQ(o->sendMessage("ping"), 2);
    EXPECT_EQ(journal, (std::vector<std::string>{"one.ping", "two.ping"}));
    // A name that no behaviour has gives 0 and is no failure.
    EXPECT_EQ(o->sendMessage("nothing"), 0);
}

TEST_F(LifecycleTest, AFailingCallEndsOnlyItself) {
    auto* o = world.createObject("A");
    auto* t = o->addComponent<Thrower>();
    // Added after the Thrower, so its update has to come through after the exception in the same
    // pass.
    probe(o, "a");
    world.frame(0.01f);
    world.frame(0.01f);
    // A failure does not switch the behaviour off: it is called again in the second frame.
    EXPECT_EQ(t->updates, 2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.update"), 2);
}

TEST_F(LifecycleTest, FindSeesActiveObjectsOnlyAndFollowsRenamesAndTags) {
    auto* a = world.createObject("Same");
    auto* b = world.createObject("Same");
    b->setTag("Player");
    // Of two active objects with one name, the first created is found; the second takes its place
    // once the first is off.
    EXPECT_EQ(world.find("Same"), a);
    a->setActive(false);
    EXPECT_EQ(world.find("Same"), b);
    EXPECT_EQ(world.findWithTag("Player"), b);
    b->setActive(false);
    EXPECT_EQ(world.find("Same"), nullptr);
    EXPECT_EQ(world.findWithTag("Player"), nullptr);
    a->setActive(true);
    a->setName("Renamed");
    // Object b still has this name but is off, and a has given it up, so nothing is found.
    EXPECT_EQ(world.find("Same"), nullptr);
    EXPECT_EQ(world.find("Renamed"), a);
    auto* parent = world.createObject("P");
    auto* kid = world.createObject("Kid", parent);
    parent->setActive(false);
    EXPECT_EQ(world.find("Kid"), nullptr) << "inactive through its parent";
    EXPECT_EQ(parent->findChild("Kid"), kid) << "children are reached through references";
}

TEST_F(LifecycleTest, CopyRemapsReferencesInsideTheTreeAndKeepsOutsideOnes) {
    struct Holder : rr::Behaviour {
        rr::Ref<rr::Object> inside, outside;
    };
    // Static, so the class is registered once in the process even if the test is repeated.
    static bool registered = rr::registerComponent<Holder>("CoreTestHolder", [](auto& c) {
        c.field("inside", &Holder::inside);
        c.field("outside", &Holder::outside);
    });
    (void)registered;
    auto* outsider = world.createObject("Outsider");
    auto* root = world.createObject("Truck");
    auto* wheel = world.createObject("Wheel", root);
    auto* h = root->addComponent<Holder>();
    // One reference into the tree being copied and one out of it, as the copy has to treat them
    // differently.
    h->inside = wheel;
    h->outside = outsider;
    root->transform().setPosition({1, 2, 3});
    auto* copy = world.instantiate(*root);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Truck(Clone)");
    auto* ch = copy->getComponent<Holder>();
    ASSERT_NE(ch, nullptr);
    // The copy refers to its own wheel. Had it kept the original's, changing the copy's wheel
    // through this reference would change the first truck.
    EXPECT_EQ(ch->inside.get(), copy->findChild("Wheel"));
    EXPECT_EQ(ch->outside.get(), outsider);
    EXPECT_TRUE(rr::approx(copy->transform().position(), {1, 2, 3}));
}

TEST_F(LifecycleTest, SurvivorsStayWhenTheSceneIsUnloaded) {
    auto* keep = world.createObject("Keeper");
    auto* keepChild = world.createObject("KeeperChild", keep);
    // The child is marked, not the root, and the parent has to stay with it.
    world.markSurvivor(keepChild);
    world.createObject("SceneThing");
    world.unloadSceneObjects();
    EXPECT_EQ(world.find("Keeper"), keep);
    EXPECT_EQ(world.find("KeeperChild"), keepChild);
    EXPECT_EQ(world.find("SceneThing"), nullptr);
}

TEST_F(LifecycleTest, ASecondCopyOfASurvivorThatDestroysItselfNeverStarts) {
    Single::alive = 0;
    Single::starts = 0;
    world.createObject("Ads")->addComponent<Single>();
    world.frame(0.01f);
    // The first object marked itself as a survivor in awake, so it is still there when the second
    // is created.
    world.unloadSceneObjects();
    world.createObject("Ads")->addComponent<Single>();
    world.frame(0.01f);
    // The one start belongs to the first object; the second was destroyed in awake, before any
    // frame could start it.
    EXPECT_EQ(Single::starts, 1);
    EXPECT_NE(world.find("Ads"), nullptr);
}

TEST_F(LifecycleTest, BatchDefersAwakeUntilFieldsAreSet) {
    world.beginBatch();
    auto* o = world.createObject("Batch");
    auto* p = probe(o, "b");
    // Replaces the "b" that probe() set. Since awake has not run yet, the entries below carry
    // "set".
    p->label = "set";
    EXPECT_TRUE(journal.empty());
    // Closing the batch runs the held-back awake and onEnable at once, without waiting for a
    // frame.
    world.endBatch();
    EXPECT_EQ(journal, (std::vector<std::string>{"set.awake", "set.onEnable"}));
}

}  // namespace
