// Hazards, pickups, the parking bay and the arrows on small worlds: each reacts to what touches
// it or what the player does, and ends the mission (or not) as the game's rules say.
#include <gtest/gtest.h>

#include "game/objectives/arrows.h"
#include "game/objectives/checkDistance.h"
#include "game/objectives/gameover.h"
#include "game/objectives/hazards.h"
#include "game/objectives/pickups.h"
#include "objectives_fixture.h"
#include "platform/packages/navigation/guidance.h"

namespace objectives_test {
namespace {

using rr::Object;
using rr::Vec3;

class Hazards : public ObjectivesFixture {
protected:
    Object* car = nullptr;

    void start(int level) {
        gm().i_CurrentLevel = level;
        car = body("Model_Truck", {0, 0, 0});
    }
    void begin(int level, float seconds = 300) {
        frames(1);
        countdown(level, seconds);
    }
    rr::Collider& colliderOf(Object* o) { return *o->getComponent<rr::BoxCollider>(); }
};

// The fire zone: entered, the controls go at once and the game-over dialog comes 5 s later.
TEST_F(Hazards, AFireZoneEndsTheMissionFiveSecondsAfterItIsEntered) {
    start(6);
    auto* burn = car->addComponent<rr::game::fires>();
    Object* flames = object("flames");
    flames->setActive(false);
    burn->fir = {flames, flames};
    Object* control = object("control");
    burn->controls = {control};
    Object* zone = volume("Fire Zone", {0, 0, 20}, "fire");
    begin(6);
    moveTo(car, {0, 0, 20});
    frames(2);
    EXPECT_FLOAT_EQ(gm().timer, 307) << "seven seconds more to burn";
    EXPECT_EQ(control->transform().localScale().x, 0);
    EXPECT_TRUE(flames->activeSelf());
    run(4.8f);
    EXPECT_FALSE(gm().gameover);
    EXPECT_FALSE(dialogIn("GameOverDialog"));
    run(0.4f);
    EXPECT_TRUE(gm().gameover);
    EXPECT_EQ(gm().popcheck, 1);
    EXPECT_TRUE(dialogIn("GameOverDialog"));
    (void)zone;
}

TEST_F(Hazards, AFireAfterTheWinOpensNoDialog) {
    start(6);
    car->addComponent<rr::game::fires>();
    Object* zone = volume("Fire Zone", {0, 0, 20}, "fire");
    begin(6);
    car->getComponent<rr::game::fires>()->onTriggerEnter(colliderOf(zone));
    gm().gamewin = true;
    run(5.5f);
    EXPECT_FALSE(gm().gameover);
    EXPECT_EQ(dialogsIn(), 0);
}

// Off the road: the game-over dialog; after a win the controls still go but no dialog comes.
class OffTheRoad : public Hazards, public ::testing::WithParamInterface<bool> {};

TEST_P(OffTheRoad, IsGameOverUnlessTheMissionIsWon) {
    const bool won = GetParam();
    start(6);
    auto* verge = car->addComponent<rr::game::gameover>();
    Object* control = object("control");
    verge->controls = {control, control, control, object("pointer")};
    Object* road = volume("Verge", {0, 0, 20}, "road");
    begin(6);
    gm().gamewin = won;
    verge->onTriggerEnter(colliderOf(road));
    run(1.2f);
    EXPECT_EQ(control->transform().localScale().x, 0);
    EXPECT_FALSE(verge->controls[3]->activeSelf());
    EXPECT_EQ(dialogIn("GameOverDialog"), !won);
}

INSTANTIATE_TEST_SUITE_P(Outcome, OffTheRoad, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "AfterTheWin" : "WhilePlaying"; });

TEST_F(Hazards, ATrafficCarShowsGameOverWithoutSettingTheFlag) {
    start(6);
    car->addComponent<rr::game::gameoverTrigger>();
    Object* traffic = body("Traffic", {0, 0, 2.5f}, "TrafficCar");
    begin(6);
    traffic->getComponent<rr::Rigidbody>()->setVelocity({0, 0, -5});
    run(1);
    EXPECT_TRUE(dialogIn("GameOverDialog"));
    EXPECT_FALSE(gm().gameover) << "the crash sets no flag";
}

// Four hits of a quarter end the mission; the bar shrinks from the right.
TEST_F(Hazards, FourHitsWearTheHealthBarDown) {
    start(6);
    auto* health = car->addComponent<rr::game::damager>();
    Object* bar = object("bar");
    auto* sprite = bar->addComponent<rr::Sprite>();
    health->bar = bar;
    Object* up = volume("Up", {0, 0, 50}, "up");
    begin(6);
    for (int hit = 1; hit <= 4; ++hit) {
        health->onTriggerEnter(colliderOf(up));
        EXPECT_FLOAT_EQ(health->barprogress, 1 - 0.25f * hit);
        EXPECT_FLOAT_EQ(sprite->clipRect().width, 1 - 0.25f * hit);
        EXPECT_EQ(gm().gameover, hit == 4);
    }
    run(3.2f);
    EXPECT_TRUE(dialogIn("GameOverDialog"));
}

TEST(BoostPad, PushesOnlyAtHeadingsAlongTheRoads) {
    for (float h : {355.f, 5.f, 90.f, 180.f, 270.f, 350.f, 10.f}) EXPECT_TRUE(rr::game::force::boostsAt(h)) << h;
    for (float h : {45.f, 120.f, 200.f, 300.f, 11.f}) EXPECT_FALSE(rr::game::force::boostsAt(h)) << h;
}

// A time pickup gives the run's bonus and comes back 20 s later; of two taken within 20 s only
// the one taken last comes back.
TEST_F(Hazards, TimePickupsComeBackAfterTwentySeconds) {
    start(6);
    auto* bonus = car->addComponent<rr::game::timerincrease>();
    Object* t1 = volume("t1", {0, 0, 30}, "timer1");
    Object* t2 = volume("t2", {0, 0, 60}, "timer1");
    bonus->timers = {t1, t2, object("t3")};
    begin(6, 100);
    const float worth = rr::game::timerincrease::bonusFor(bonus->a);
    EXPECT_TRUE(worth == 10 || worth == 12 || worth == 15);
    bonus->onTriggerEnter(colliderOf(t2));
    EXPECT_FALSE(t2->activeSelf());
    run(5);
    const float before = gm().timer;
    bonus->onTriggerEnter(colliderOf(t1));
    EXPECT_FLOAT_EQ(gm().timer, before + worth);
    EXPECT_FALSE(t1->activeSelf());
    run(14.8f);
    EXPECT_FALSE(t1->activeSelf());
    run(5.4f);  // the first pickup's call comes back for the one taken last
    EXPECT_TRUE(t1->activeSelf());
    EXPECT_FALSE(t2->activeSelf());
}

// Each ring counts once and moves the route arrow on to the next target, which is the guidance.
TEST_F(Hazards, RingsMoveTheArrowOn) {
    start(4);
    std::vector<Object*> targets;
    for (int k = 0; k < 3; ++k) {
        targets.push_back(object("Goal" + std::to_string(k)));
        targets.back()->transform().setPosition({k == 1 ? 100.f : 0.f, 0, k == 1 ? 0.f : 100.f});
    }
    Object* pointer = object("1");
    auto* arrow = object("Route")->addComponent<rr::game::arrrows>();
    arrow->arrows = {targets[0], targets[1], targets[2]};
    arrow->indicat = {pointer};
    Object* ring = volume("Ring", {0, 0, 40}, "point");
    auto* counts = ring->addComponent<rr::game::rings_collect>();
    begin(4);
    EXPECT_GT(pointer->transform().forward().z, 0.99f) << "at the first goal";
    EXPECT_EQ(rr::Guidance::of(world).goal()->name, "Goal0");
    counts->onTriggerEnter(colliderOf(car));
    counts->onTriggerEnter(colliderOf(car));
    EXPECT_EQ(gm().rings_collected, 1) << "a ring counts once";
    frames(1);
    EXPECT_GT(pointer->transform().forward().x, 0.99f) << "on to the next";
    EXPECT_EQ(rr::Guidance::of(world).goal()->name, "Goal1");
    gm().rings_collected = 17;
    frames(1);
    EXPECT_EQ(rr::Guidance::of(world).goal()->frame, world.frameCount() - 1) << "past 16 rings it stops";
}

TEST(ArrowTable, EachMissionAimsAtItsTarget) {
    using rr::game::ArrowHandler;
    EXPECT_STREQ(ArrowHandler::aimFor(6, 1).target, "Level6");
    EXPECT_STREQ(ArrowHandler::aimFor(8, 2).target, "Collider81");
    EXPECT_STREQ(ArrowHandler::aimFor(8, 5).target, "Collider82");
    EXPECT_STREQ(ArrowHandler::aimFor(9, 3).target, "Collider15");
    EXPECT_STREQ(ArrowHandler::aimFor(10, 2).pointer, "Arrow");
    EXPECT_EQ(ArrowHandler::aimFor(11, 1).pointer, nullptr);
}

// The parking bay: held straight within 1.75 the bar fills in about 3.5 s and the mission is won;
// 8 degrees off line the bar stays hidden and nothing fills.
class ParkingBay : public Hazards, public ::testing::WithParamInterface<float> {};

TEST_P(ParkingBay, FillsWhileStraightAndFinishes) {
    const float yaw = GetParam();
    const bool straight = yaw < 7;
    start(6);
    Object* bay = object("Bay");
    bay->transform().setPosition({0, 0, 0});
    auto* park = bay->addComponent<rr::game::checkDistance>();
    Object* bar = object("bar");
    bar->setActive(false);
    Object* filling = object("fill", bar);
    filling->addComponent<rr::Sprite>()->setClipRect({0, 0, 0, 1});
    park->bar = bar;
    park->filling = filling;
    park->players = {car, car, car, car};
    auto marking = rr::MaterialLibrary::instance().get("bay marking test");
    park->parkingmt = {marking};
    car->getComponent<rr::Rigidbody>()->setKinematic(true);
    moveTo(car, {0, 0, 1});
    car->transform().setEulerAngles({0, yaw, 0});
    begin(6);
    run(3.3f);
    EXPECT_FALSE(gm().gamewin);
    run(0.5f);
    EXPECT_EQ(gm().gamewin, straight);
    EXPECT_EQ(bar->activeSelf(), false) << (straight ? "hidden when parked" : "hidden while crooked");
    EXPECT_EQ(marking->color == rr::Color(0, 1, 0, 1), straight);
    if (!straight) EXPECT_FLOAT_EQ(park->increse, 0);
    run(1);
    EXPECT_EQ(dialogIn("LevelCompleteDialog"), straight);
    EXPECT_EQ(dialogsIn(), straight ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Yaw, ParkingBay, ::testing::Values(0.f, 8.f),
                         [](const auto& info) { return info.param < 7 ? "Straight" : "Crooked"; });

}  // namespace
}  // namespace objectives_test
