/*
 * Tests small game components by building a few objects in the fixture's world, setting public
 * fields, letting simulated time pass and reading back what changed. Time moves only when a test
 * calls `frames(n)` or `run(seconds)`, so the order of setting up, stepping and checking is part
 * of each test. Some components act on their own object or its children, others on process-wide
 * state: the `app::` settings and a static threshold. The `app::` settings outlive a test's world,
 * so the fixture puts them back after each test.
 */
#include <gtest/gtest.h>

#include "game/presentation/utilities.h"
#include "platform/core/input.h"
#include "platform/graphics/animator.h"
#include "platform/graphics/image_effect.h"
#include "platform/graphics/light.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/packages/system/app_control.h"
#include "platform/physics/collider.h"
#include "presentation_fixture.h"

namespace {

using namespace rr;
using namespace rr::game;

class UtilitiesTest : public presentation_test::PresentationFixture {
protected:
    // A test that ends in full screen, at 60 frames a second or with the cursor held would
    // otherwise hand that state to the next one, since the `app::` functions belong to no world.
    void TearDown() override { app::resetForTesting(); }
};

TEST(ClayBackground, TilesByTheNearestWholeChoice) {
    struct Case {
        float choice;
        Vec2 tile;
    };
    // Choices 1 to 4 step by a quarter along the row at y = 0.25 and 5 to 8 along the row at y =
    // 0, while 0 alone sits at y = 0.5. What falls outside 0 to 8, here 9 and -1, gets {0, 0}, the
    // same tile as 5.
    for (const Case& c : {Case{0, {0.75f, 0.5f}}, Case{1, {0, 0.25f}}, Case{2, {0.25f, 0.25f}}, Case{3, {0.5f, 0.25f}},
                          Case{4, {0.75f, 0.25f}}, Case{5, {0, 0}}, Case{6, {0.25f, 0}}, Case{7, {0.5f, 0}},
                          Case{8, {0.75f, 0}}, Case{9, {0, 0}}, Case{-1, {0, 0}}}) {
        SCOPED_TRACE(c.choice);
        // The offsets are multiples of a quarter, which a float holds exactly, so they are
        // compared without a tolerance.
        EXPECT_EQ(clayBackgroundTile(c.choice), c.tile);
    }
}

TEST_F(UtilitiesTest, ClayEffectFeedsItsParametersRoundsHalvesToEvenAndWrapsItsTime) {
    Object* cam = object("camera");
    auto* clay = cam->addComponent<Clay_Shader>();
    // A half tells the rounding rules apart: 2.5 must become 2, whose tile starts at 0.25;
    // rounding halves up would give 3 and 0.5.
    clay->Background = 2.5f;
    clay->Threshold = 0.3f;
    clay->TimeX = 99.995f;
    frames(1);
    EXPECT_EQ(clay->Background, 2);
    // The first frame copies the component's own threshold into the static value; from then on the
    // copying runs the other way, as the 0.7 below shows.
    EXPECT_EQ(Clay_Shader::ChangeThreshold, 0.3f);
    EXPECT_EQ(clay->TimeX, 0);  // 99.995 + 0.01 is past 100
    // The test adds no `ImageEffect` itself: the component puts one on the camera's object and
    // takes it away again when disabled.
    auto* effect = cam->getComponent<ImageEffect>();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->shader, "ClayShader/Clay");
    EXPECT_EQ(effect->getFloat("_BackGroundX"), 0.25f);
    EXPECT_EQ(effect->getFloat("_Distortion"), 0.3f);
    EXPECT_EQ(effect->getTexture("_MainTex2"), "ClayShader");
    Clay_Shader::ChangeThreshold = 0.7f;  // the shared value wins every frame
    frames(1);
    EXPECT_EQ(clay->Threshold, 0.7f);
    EXPECT_NEAR(clay->TimeX, 0.01f, 1e-5f);
    clay->setEnabled(false);
    frames(1);
    EXPECT_EQ(cam->getComponent<ImageEffect>(), nullptr);
}

TEST_F(UtilitiesTest, SortOrdersByTheFirstThreeCharactersAndLeavesShortOrOddNamesWhereTheyWere) {
    // Nothing but its name ties this object to the component, which is handed `from` alone.
    Object* parent = object("RANDOMT");
    Object* from = object("from");
    // Five names can be sorted. "ab" and "x" are shorter than three characters and "~odd" starts
    // with a sign that is no letter, so those three stay behind.
    for (const char* n : {"tree_b", "ab", "Car2", "tre_1", "tree_a", "~odd", "Car1", "x"}) object(n)->setParent(from);
    auto* sort = from->addComponent<SortMyWayZee>();
    sort->fromThis = from;
    run(5.1f);
    std::vector<std::string> sorted, left;
    for (Object* c : parent->children()) sorted.push_back(c->name());
    for (Object* c : from->children()) left.push_back(c->name());
    // "tree_b" and "tree_a" share "tre" with "tre_1" and keep their earlier order.
    EXPECT_EQ(sorted, (std::vector<std::string>{"Car2", "Car1", "tree_b", "tre_1", "tree_a"}));
    EXPECT_EQ(left, (std::vector<std::string>{"ab", "~odd", "x"}));
    // The total counts the children found at the start: five moved and three left.
    EXPECT_EQ(sort->total_length, 8);
}

TEST_F(UtilitiesTest, MesherFitsCollidersUpToTheStopMarker) {
    Object* root = object("model");
    Object* a = object("a");
    a->setParent(root);
    a->addComponent<MeshRenderer>();
    a->addComponent<Animator>();
    Object* b = object("b");
    b->setParent(root);
    // `b` already has a collider and so must not get a second one, unlike `a`, which has a
    // renderer only.
    b->addComponent<MeshRenderer>();
    b->addComponent<BoxCollider>();
    // The marker is told by its name. It carries a renderer like the others, so its lack of a
    // collider shows that the walk stopped here and not that there was nothing to fit.
    Object* stop = object("ARasdasdasdROW__");
    stop->setParent(root);
    stop->addComponent<MeshRenderer>();
    // Attached after the marker, so it comes later among the children and is not reached.
    Object* after = object("after");
    after->setParent(root);
    after->addComponent<MeshRenderer>();
    auto* m = on<mesher>("mesher");
    m->XXX = root;
    frames(1);
    EXPECT_EQ(m->count_objects, 3);  // the root, a and b
    EXPECT_NE(a->getComponent<MeshCollider>(), nullptr);
    EXPECT_EQ(a->getComponent<Animator>(), nullptr);
    EXPECT_EQ(b->getComponent<MeshCollider>(), nullptr);
    EXPECT_EQ(stop->getComponent<Collider>(), nullptr);
    EXPECT_EQ(after->getComponent<Collider>(), nullptr);
}

TEST_F(UtilitiesTest, SpawnerPlacesASquadEveryDelay) {
    struct Case {
        int squadSize;
        size_t commandersAfter25s, soldiersAfter25s;
    };
    // Three squads fit into 25 s. A squad of 3 is one commander and two soldiers, which gives 3
    // and 6; a squad of 1 is the commander alone; a squad of 0 places nobody.
    for (const Case& c : {Case{3, 3, 6}, Case{1, 3, 0}, Case{0, 0, 0}}) {
        SCOPED_TRACE(c.squadSize);
        Object* commander = object("Commander");
        Object* soldier = object("Soldier");
        // The patterns are switched off, so the clones counted below must have been switched on by
        // the spawner.
        commander->setActive(false);
        soldier->setActive(false);
        auto* spawner = on<Spawner>("spawner", {0, 0, 5});
        spawner->squadSize = c.squadSize;
        spawner->Commander = commander;
        spawner->Soldier = soldier;
        run(25);  // squads at 0, 10 and 20 s
        size_t commanders = 0, soldiers = 0;
        for (Object* o : world.roots()) {
            // An object marked destroyed can still be listed among the roots, so it is passed
            // over.
            if (o->destroyed() || !o->activeSelf()) continue;
            if (o->name() == "Commander(Clone)") ++commanders;
            if (o->name() == "Soldier(Clone)") {
                ++soldiers;
                EXPECT_LE(o->transform().position().z, 4.f);  // in a file behind the leader
            }
        }
        EXPECT_EQ(commanders, c.commandersAfter25s);
        EXPECT_EQ(soldiers, c.soldiersAfter25s);
        // The loop runs over a copy because destroying objects may change the list of roots. The
        // frame after it clears them away, so the next case does not count this one's clones.
        for (Object* o : std::vector<Object*>(world.roots())) world.destroy(o);
        frames(1);
    }
}

TEST_F(UtilitiesTest, ShadowToggleTurnsAnyShadowOffAndNoneSoft) {
    auto* light = object("sun")->addComponent<Light>();
    auto* toggle = light->object().addComponent<misc_toogleshadows>();
    // Hard and soft both go to none, and none goes to soft: toggling a hard shadow twice leaves it
    // soft.
    for (auto [from, to] : {std::pair{ShadowMode::Hard, ShadowMode::None}, {ShadowMode::Soft, ShadowMode::None},
                            {ShadowMode::None, ShadowMode::Soft}}) {
        light->shadows = from;
        toggle->Toggle();
        EXPECT_EQ(light->shadows, to);
    }
}

TEST_F(UtilitiesTest, DisplaySwitchesAndFrameRate) {
    on<SetFPS>("fps");
    on<FullScreenOption>("display");
    frames(1);
    EXPECT_EQ(app::targetFrameRate(), 60);
    world.input().keyDown("f5");
    frames(1);
    EXPECT_TRUE(app::fullScreen());
    // The switch goes by the key going down, so the key has to come up before a second press
    // counts.
    world.input().keyUp("f5");
    frames(1);
    world.input().keyDown("f5");
    frames(1);
    EXPECT_FALSE(app::fullScreen());
    // Leaving full screen also sets the window's size, which is why the size is checked only here.
    EXPECT_EQ(app::resolution().width, 1280);
    EXPECT_EQ(app::resolution().height, 720);
}

TEST_F(UtilitiesTest, CursorIsHiddenAndHeldWhileItsObjectIsOnAndGivenBackAfter) {
    auto* lock = on<CursorLockHide>("loading");
    frames(1);
    EXPECT_FALSE(app::cursorVisible());
    EXPECT_TRUE(app::cursorLocked());
    // Switching the object off gives the cursor back at once, with no frame between; after
    // switching it on again the test allows one frame.
    lock->object().setActive(false);
    EXPECT_TRUE(app::cursorVisible());
    EXPECT_FALSE(app::cursorLocked());
    lock->object().setActive(true);
    frames(1);
    EXPECT_FALSE(app::cursorVisible());
    EXPECT_TRUE(app::cursorLocked());
    world.destroy(&lock->object());  // a scene unloading takes it with it
    frames(1);
    EXPECT_TRUE(app::cursorVisible());
    EXPECT_FALSE(app::cursorLocked());
}

TEST_F(UtilitiesTest, DeleteOverTimeByTimeOrOnceChildrenAreGone) {
    auto* timed = on<DeleteOverTime>("timed");
    timed->deleteAfter = 1;
    Object* parent = object("parent");
    Object* child = object("child");
    child->setParent(parent);
    parent->addComponent<DeleteOverTime>()->deleteAfterChilderen = true;
    // A `Ref` reads null once its object is gone, where a plain pointer would be left dangling.
    Ref<Object> timedRef = &timed->object(), parentRef = parent;
    // Half a second is short of the timed object's 1 s, and the other object still has its child.
    // The 0.6 s below bring the total to 1.1 s, after the child has been destroyed.
    run(0.5f);
    EXPECT_NE(timedRef.get(), nullptr);
    EXPECT_NE(parentRef.get(), nullptr);
    world.destroy(child);
    run(0.6f);
    EXPECT_EQ(timedRef.get(), nullptr);
    EXPECT_EQ(parentRef.get(), nullptr);
}

}  // namespace
