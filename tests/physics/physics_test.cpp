/*
 * Runs the 3D and 2D physics layer inside a real World and checks what game code would see. The
 * fixture gives each test an empty world; the test builds objects, advances it in fixed frames,
 * then reads back event counts, ray hits, velocities and positions. Recording behaviours sit on
 * the objects and count the trigger and contact calls, or run a hook inside one of them. Many
 * tests run a frame before they set a velocity or apply a force, so that the body is already
 * placed, and the expected numbers are worked out from the step length.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"

using namespace rr;

namespace {

// Seconds per frame. The expected counts rely on one frame running exactly one physics step: a
// body at 5 units per second moves 5 * 0.02 = 0.1 per frame, and 50 frames make one simulated
// second.
constexpr float kStep = 0.02f;

// Counts what the physics layer tells a behaviour.
struct Probe : Behaviour {
    // The first step of an overlap counts as enter and each later one as stay, so a pair that
    // overlaps for n steps leaves enter at 1 and stay at n - 1.
    int enter = 0, stay = 0, exit = 0;
    // Contacts between solid colliders are counted apart from trigger overlaps, so a test can tell
    // which kind of event arrived.
    int hitEnter = 0, hitStay = 0, hitExit = 0;
    int enter2D = 0, stay2D = 0, exit2D = 0;
    std::vector<std::string> others;  // names of the other side, per trigger enter
    // Each enter overwrites both and each stay overwrites lastHit alone. With a single enter,
    // firstHit keeps the impact while lastHit describes the latest resting contact; an exit
    // changes neither.
    Collision firstHit, lastHit;
    // Stays at -1 until a 3D trigger enter is heard, so a missing event cannot pass for a real
    // step time.
    float stepTimeSeen = -1;
    // Hooks are optional: each handler tests its own before the call, since calling an empty
    // std::function throws. They run after the counters are updated, so an event still counts when
    // its hook destroys one of the objects.
    std::function<void(Collider&)> whenEnter;
    std::function<void(Collider&)> whenStay;
    std::function<void(const Collision&)> whenHit;
    std::function<void()> whenEnter2D;

    void onTriggerEnter(Collider& other) override {
        ++enter;
        // The name is kept as a string of its own, so the list can still be read after the other
        // object is gone.
        others.push_back(other.name());
        stepTimeSeen = deltaTime();
        if (whenEnter) whenEnter(other);
    }
    void onTriggerStay(Collider& other) override {
        ++stay;
        if (whenStay) whenStay(other);
    }
    void onTriggerExit(Collider&) override { ++exit; }
    void onCollisionEnter(const Collision& c) override {
        ++hitEnter;
        // Recorded before the hook runs, because the hook may destroy the object the collision
        // refers to.
        firstHit = lastHit = c;
        if (whenHit) whenHit(c);
    }
    void onCollisionStay(const Collision& c) override {
        ++hitStay;
        lastHit = c;
    }
    void onCollisionExit(const Collision&) override { ++hitExit; }
    void onTriggerEnter2D(Collider2D& other) override {
        ++enter2D;
        // Shares the list with the 3D handler, so an object that hears both kinds would mix their
        // names.
        others.push_back(other.name());
        if (whenEnter2D) whenEnter2D();
    }
    void onTriggerStay2D(Collider2D&) override { ++stay2D; }
    void onTriggerExit2D(Collider2D&) override { ++exit2D; }
};

// Always throws on entering a trigger; placed next to a Probe, it shows whether the remaining
// handlers still get their calls.
struct Thrower : Behaviour {
    void onTriggerEnter(Collider&) override { throw std::runtime_error("handler failed"); }
};

// GoogleTest constructs this fixture anew for each test, so no bodies, colliders or gravity
// settings carry over from one test to the next.
class PhysicsTest : public ::testing::Test {
protected:
    World world;
    // Must stay declared after the world: members are initialised in declaration order, and
    // installPhysics needs a constructed World.
    PhysicsSystem& physics = installPhysics(world);

    // Builds a box without a body of its own, so it is fixed scenery unless a Rigidbody is added
    // to it or to an object above it. The position is in world space even under a parent, and the
    // size is the full edge length: a floor at y = -0.5 with height 1 has its top at y = 0.
    Object* boxAt(const std::string& name, Vec3 pos, Vec3 size, bool trigger = false, Object* parent = nullptr) {
        Object* o = world.createObject(name, parent);
        o->transform().setPosition(pos);
        auto* c = o->addComponent<BoxCollider>();
        c->setSize(size);
        c->setTrigger(trigger);
        return o;
    }
    // Builds a dynamic ball that falls unless the test turns gravity off. With the default radius
    // it comes to rest with its centre 0.25 above a floor, the height several tests expect.
    Object* ballAt(const std::string& name, Vec3 pos, float radius = 0.25f, float mass = 1.f) {
        Object* o = world.createObject(name);
        o->transform().setPosition(pos);
        o->addComponent<SphereCollider>()->setRadius(radius);
        o->addComponent<Rigidbody>()->setMass(mass);
        return o;
    }
    // Advances the world by n frames, and so by n physics steps. Events are delivered during these
    // calls, so counters have to be read afterwards.
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(kStep);
    }
};

// ---- triggers ----

TEST_F(PhysicsTest, BodyPassingThroughTriggerEntersOnceStaysEachStepExitsOnce) {
    Object* gate = boxAt("Checkpoint", {0, 0, 0}, {2, 2, 2}, true);
    auto* gateProbe = gate->addComponent<Probe>();

    // A body of two colliders on children: it counts as one body.
    Object* car = world.createObject("Car");
    // The odd 0.03 keeps the sampled positions 0.02 away from the limits at -1.25 and 1.25, so
    // rounding cannot add or drop a step: -1.33 is outside, -1.23 inside, 1.17 inside, 1.27
    // outside.
    car->transform().setPosition({-3.03f, 0, 0});
    auto* rb = car->addComponent<Rigidbody>();
    rb->setUseGravity(false);
    auto* carProbe = car->addComponent<Probe>();
    Object* front = world.createObject("Front", car);
    // The two spheres differ in height alone, so both cross the gate's faces in the same step.
    // Their centres are 0.6 apart, more than two radii, so they do not overlap each other.
    front->transform().setLocalPosition({0, 0.3f, 0});
    front->addComponent<SphereCollider>()->setRadius(0.25f);
    Object* rear = world.createObject("Rear", car);
    rear->transform().setLocalPosition({0, -0.3f, 0});
    rear->addComponent<SphereCollider>()->setRadius(0.25f);
    auto* frontProbe = front->addComponent<Probe>();

    frames(1);  // start; the body is placed
    rb->setVelocity({5, 0, 0});
    // The sphere centres move 0.1 per step from x = -3.03; they overlap the gate (|x| < 1.25)
    // from x = -1.23 to x = 1.17: 25 steps, the first of which is the entry.
    int touching = 0;
    // Sixty steps carry the car about 6 units, from x = -3.03 to well beyond the gate, so the exit
    // falls inside the loop.
    for (int i = 0; i < 60; ++i) {
        // Read before the frame runs: it is the position the coming step starts from, and
        // therefore the one that decides whether that step sees an overlap.
        float x = car->transform().position().x;
        if (std::fabs(x) < 1.25f) ++touching;
        frames(1);
    }
    EXPECT_EQ(touching, 25);
    EXPECT_EQ(gateProbe->enter, 1);
    EXPECT_EQ(gateProbe->stay, touching - 1);
    EXPECT_EQ(gateProbe->exit, 1);
    ASSERT_EQ(gateProbe->others.size(), 1u);
    // Both spheres enter in the same step and the pair is reported once for the whole body, so
    // either of them may be the one named.
    EXPECT_TRUE(gateProbe->others[0] == "Front" || gateProbe->others[0] == "Rear");
    // The other side hears it too, on the body's object and on the collider's.
    EXPECT_EQ(carProbe->enter, 1);
    EXPECT_EQ(carProbe->stay, touching - 1);
    EXPECT_EQ(carProbe->exit, 1);
    EXPECT_EQ(carProbe->others, std::vector<std::string>{"Checkpoint"});
    // A child collider's own object hears events only when it is the collider named in the pair.
    // The comparison therefore holds whichever sphere was picked: Front has heard something
    // exactly when the gate recorded "Front".
    EXPECT_EQ(frontProbe->enter + frontProbe->stay + frontProbe->exit > 0, gateProbe->others[0] == "Front");
    // Inside physics events, frame time reads the physics step.
    EXPECT_FLOAT_EQ(gateProbe->stepTimeSeen, kStep);
}

// A body that comes to rest and sleeps inside a trigger volume is still inside it: it hears a stay
// every step, and a trigger volume moved by code onto a sleeping body finds it there.
TEST_F(PhysicsTest, ATriggerSeesTheSleepingBodyInsideIt) {
    boxAt("Floor", {0, -0.5f, 0}, {20, 1, 20});
    Object* pad = boxAt("Pad", {0, 0.5f, 0}, {2, 1, 2}, true);
    auto* padProbe = pad->addComponent<Probe>();
    // Starts 0.05 above its resting height and already inside the pad's volume, which spans y from
    // 0 to 1, so it settles without ever leaving the trigger.
    Object* ball = ballAt("Ball", {0, 0.3f, 0});
    frames(150);
    // Asserted rather than expected, because the stay counts below prove nothing about sleeping
    // bodies if the ball is still awake.
    ASSERT_TRUE(ball->getComponent<Rigidbody>()->isSleeping());
    int before = padProbe->stay;
    frames(10);
    EXPECT_EQ(padProbe->stay, before + 10);
    EXPECT_EQ(padProbe->enter, 1);
    EXPECT_EQ(padProbe->exit, 0);

    // Covers x from 4 to 6, well clear of the ball at x = 0, so the first check shows that
    // creating the trigger alone reports nothing.
    Object* gate = boxAt("Gate", {5, 0.5f, 0}, {2, 1, 2}, true);
    auto* gateProbe = gate->addComponent<Probe>();
    frames(2);
    EXPECT_EQ(gateProbe->enter, 0);
    gate->transform().setPosition({0, 0.5f, 0});
    frames(2);
    EXPECT_EQ(gateProbe->enter, 1);
    EXPECT_TRUE(ball->getComponent<Rigidbody>()->isSleeping()) << "a trigger wakes nothing";
}

TEST_F(PhysicsTest, KinematicBodyMovedByCodeIsSeenByStaticTriggerAndCanBeReleased) {
    // The height of 1.2 matters for the release below: the gate ends at y = -0.6 and the truck
    // reaches 0.5 above its centre, so the truck is out once its centre drops below -1.1.
    Object* gate = boxAt("Stop", {0, 0, 5}, {4, 1.2f, 1}, true);
    auto* gateProbe = gate->addComponent<Probe>();
    Object* truck = boxAt("Truck", {0, 0, 0}, {1, 1, 2});
    auto* rb = truck->addComponent<Rigidbody>();
    rb->setKinematic(true);
    auto* truckProbe = truck->addComponent<Probe>();

    frames(1);
    // The truck's front is 1 ahead of its centre and the gate begins at z = 4.5, so the overlap
    // starts once z passes 3.5. Twenty moves end at z = 5, which leaves several steps of staying.
    for (int i = 0; i < 20; ++i) {  // driven by code, 0.25 per frame
        truck->transform().translate({0, 0, 0.25f}, true);
        frames(1);
    }
    EXPECT_EQ(gateProbe->enter, 1);
    EXPECT_EQ(truckProbe->enter, 1);
    EXPECT_GT(gateProbe->stay, 0);
    // Gravity does not move a kinematic body.
    EXPECT_FLOAT_EQ(truck->transform().position().y, 0);

    rb->setKinematic(false);
    // Thirty steps are 0.6 seconds, a fall of roughly 1.8 units. That is more than the 1.1 needed
    // to leave the gate, hence the exit expected below.
    frames(30);
    float fallen = truck->transform().position().y;
    EXPECT_LT(fallen, -0.1f);
    // Had the moves been taken as a velocity, 0.25 per 0.02 seconds would be 12.5 units per
    // second, and z would have grown by about 7.5 during the fall.
    EXPECT_NEAR(truck->transform().position().z, 5, 1e-3f);  // released from rest, not with the code's moves
    EXPECT_EQ(gateProbe->exit, 1);

    // Making the body kinematic in mid-fall has to stop it where it is: neither its falling speed
    // nor gravity may move it any further.
    rb->setKinematic(true);
    frames(10);
    EXPECT_FLOAT_EQ(truck->transform().position().y, fallen);
}

TEST_F(PhysicsTest, TriggerCarriedByKinematicBodyReportsToTheBodysObject) {
    // A loading bay under a vehicle, moved over cargo lying on the ground.
    Object* vehicle = world.createObject("Lifter");
    auto* rb = vehicle->addComponent<Rigidbody>();
    rb->setKinematic(true);
    auto* vehicleProbe = vehicle->addComponent<Probe>();
    // The bay has no probe of its own; what its trigger finds is expected at the object that holds
    // the Rigidbody. It sits 1 below the vehicle, so moving the vehicle to x = 4 puts it around
    // the barrel.
    boxAt("Bay", {0, -1, 0}, {1, 1, 1}, true, vehicle);
    Object* cargo = boxAt("Barrel", {4, -1, 0}, {0.5f, 0.5f, 0.5f});
    cargo->setTag("cargo");
    auto* cargoProbe = cargo->addComponent<Probe>();

    frames(2);
    EXPECT_EQ(vehicleProbe->enter, 0);
    vehicle->transform().setPosition({4, 0, 0});
    frames(3);
    EXPECT_EQ(vehicleProbe->enter, 1);
    // Three steps after the move: the first is the enter, the other two are stays.
    EXPECT_EQ(vehicleProbe->stay, 2);
    EXPECT_EQ(vehicleProbe->others, std::vector<std::string>{"Barrel"});
    EXPECT_EQ(cargoProbe->enter, 1);
    // The cargo is told the name of the collider, "Bay", and not that of the body carrying it.
    EXPECT_EQ(cargoProbe->others, std::vector<std::string>{"Bay"});
}

TEST_F(PhysicsTest, SwitchedOffBodyReportsNothingCollidesWithNothingAndComesBack) {
    Object* zone = boxAt("Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto* zoneProbe = zone->addComponent<Probe>();
    Object* ball = ballAt("Ball", {0, 0, 0});
    ball->getComponent<Rigidbody>()->setUseGravity(false);

    frames(3);
    EXPECT_EQ(zoneProbe->enter, 1);
    EXPECT_EQ(zoneProbe->stay, 2);

    ball->setActive(false);
    frames(5);
    EXPECT_EQ(zoneProbe->stay, 2);
    EXPECT_EQ(zoneProbe->exit, 0);  // switching off ends the pair without an exit call
    // The zone is ignored because the ray would hit it at x = -2. With the zone out of the way the
    // switched-off ball is the one thing left on the line, so no hit means it is gone from queries
    // as well.
    EXPECT_FALSE(physics.raycast({-5, 0, 0}, {1, 0, 0}, 10, kAllLayers, zone).has_value());

    ball->setActive(true);
    frames(2);
    // Switching off forgot the pair, so the ball's return counts as a new overlap: of the two
    // steps, one adds an enter (1 to 2) and one a stay (2 to 3).
    EXPECT_EQ(zoneProbe->enter, 2);
    EXPECT_EQ(zoneProbe->stay, 3);

    // A disabled collider is gone as well.
    zone->getComponent<BoxCollider>()->setEnabled(false);
    frames(2);
    EXPECT_EQ(zoneProbe->stay, 3);
    EXPECT_EQ(zoneProbe->exit, 0);
}

TEST_F(PhysicsTest, SwitchedOffFloorLetsBodiesFallThrough) {
    Object* floor = boxAt("Floor", {0, -0.5f, 0}, {10, 1, 10});
    Object* ball = ballAt("Ball", {0, 1, 0});
    // The fall of 0.75 takes about 0.4 seconds, so 1.2 seconds leave the ball time to settle at
    // its radius above the floor.
    frames(60);
    EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.05f);
    // The ball has been resting for a while; whether or not it sleeps by now, it has to start
    // falling once its support is gone.
    floor->setActive(false);
    frames(30);
    EXPECT_LT(ball->transform().position().y, -0.5f);
    floor->setActive(true);
    ball->transform().setPosition({0, 1, 0});
    // Moving a dynamic body by code keeps its velocity, so the speed gained in the fall is cleared
    // to let the second landing start from rest like the first.
    ball->getComponent<Rigidbody>()->setVelocity({});
    frames(60);
    EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.05f);
}

TEST_F(PhysicsTest, FailingHandlerEndsOnlyItsOwnCall) {
    Object* zone = boxAt("Zone", {0, 0, 0}, {2, 2, 2}, true);
    // Shares its object with the probe below, so the test covers both another component on the
    // same object and the object on the other side of the pair.
    zone->addComponent<Thrower>();
    auto* after = zone->addComponent<Probe>();
    Object* ball = ballAt("Ball", {0, 0, 0});
    ball->getComponent<Rigidbody>()->setUseGravity(false);
    auto* ballProbe = ball->addComponent<Probe>();
    frames(2);
    EXPECT_EQ(after->enter, 1);
    EXPECT_EQ(ballProbe->enter, 1);
}

TEST_F(PhysicsTest, DestroyingObjectsInsideEventsIsSafe) {
    Object* floor = boxAt("Floor", {0, -0.5f, 0}, {10, 1, 10});
    auto* floorProbe = floor->addComponent<Probe>();
    Object* ball = ballAt("Shell", {0, 0.5f, 0});
    auto* ballProbe = ball->addComponent<Probe>();
    // Tests as false once the object is destroyed, which a plain pointer could not show.
    Ref<Object> ballRef = ball;
    // Whichever side hears first destroys the ball: the other side then hears nothing.
    int heard = 0;
    // The hooks capture locals by reference, so no frame may run after the test body returns. Here
    // c.object is the other side as the floor sees it, the ball.
    floorProbe->whenHit = [&](const Collision& c) {
        ++heard;
        world.destroy(c.object);
    };
    ballProbe->whenHit = [&](const Collision&) {
        ++heard;
        world.destroy(ball);
    };

    // Stands at height 5, away from the falling shell, so the two destructions do not affect each
    // other. Without gravity the visitor stays inside the zone.
    Object* zone = boxAt("Zone", {3, 5, 0}, {2, 2, 2}, true);
    auto* zoneProbe = zone->addComponent<Probe>();
    Object* visitor = ballAt("Visitor", {3, 5, 0});
    visitor->getComponent<Rigidbody>()->setUseGravity(false);
    int zoneStays = 0;
    // Runs on the second step of the overlap, since the first is the enter. The zone destroys
    // itself while its own handler is still being called, and a count above 1 would mean that a
    // destroyed object was called again.
    zoneProbe->whenStay = [&](Collider&) {
        ++zoneStays;
        world.destroy(zone);
    };

    frames(40);  // the destroyed objects' memory goes at the end of their frame
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(ballRef);
    EXPECT_EQ(zoneStays, 1);
    // The visitor's body is the one left, as the shell is destroyed; the two colliders are those
    // of the floor and the visitor.
    EXPECT_EQ(physics.bodyCount(), 1u);
    EXPECT_EQ(physics.colliderCount(), 2u);
}

// ---- contacts ----

TEST_F(PhysicsTest, BallLandingOnBoxTouchesItThenLeaves) {
    Object* floor = boxAt("Floor", {0, -0.5f, 0}, {10, 1, 10});
    auto* floorProbe = floor->addComponent<Probe>();
    Object* ball = ballAt("Ball", {0, 2, 0});
    auto* ballProbe = ball->addComponent<Probe>();

    frames(60);
    EXPECT_EQ(ballProbe->hitEnter, 1);
    EXPECT_EQ(floorProbe->hitEnter, 1);
    // The ball falls 1.75 units in about 0.6 seconds, or 30 steps, which leaves around 30 steps of
    // contact; 10 is a cautious lower bound.
    EXPECT_GT(ballProbe->hitStay, 10);
    EXPECT_EQ(ballProbe->hitExit, 0);
    // A reference into the probe, not a copy: later frames may overwrite it, so its values are
    // checked before the ball is moved.
    const Collision& c = ballProbe->lastHit;
    EXPECT_EQ(c.object, floor);
    // The floor has no Rigidbody, so the contact carries the object and a null body.
    EXPECT_EQ(c.rigidbody, nullptr);
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_GT(c.contacts[0].normal.y, 0.9f);  // from the floor towards the ball
    EXPECT_NEAR(c.contacts[0].point.y, 0, 0.05f);
    EXPECT_EQ(floorProbe->lastHit.object, ball);
    EXPECT_EQ(floorProbe->lastHit.rigidbody, ball->getComponent<Rigidbody>());
    // Each side gets the normal pointing towards itself, so the floor sees the ball's normal
    // reversed.
    EXPECT_LT(floorProbe->lastHit.contacts[0].normal.y, -0.9f);

    // Lifted away by code: the contact ends once.
    ball->transform().setPosition({0, 5, 0});
    frames(2);
    EXPECT_EQ(ballProbe->hitExit, 1);
    EXPECT_EQ(floorProbe->hitExit, 1);
}

TEST_F(PhysicsTest, ContactNamesThePartOfTheBodyThatTouches) {
    Object* floor = boxAt("Floor", {0, -0.5f, 0}, {10, 1, 10});
    auto* floorProbe = floor->addComponent<Probe>();
    Object* cart = world.createObject("Cart");
    cart->transform().setPosition({0, 1, 0});
    auto* rb = cart->addComponent<Rigidbody>();
    auto* cartProbe = cart->addComponent<Probe>();
    boxAt("Roof", {0, 2, 0}, {1, 0.2f, 1}, false, cart);
    Object* wheel = world.createObject("Wheel", cart);
    // Placed at the cart's own origin, so its underside is at y = 0.5 and it is the part that
    // reaches the floor; the roof is 1 above it.
    wheel->addComponent<SphereCollider>()->setRadius(0.5f);
    frames(60);
    ASSERT_EQ(floorProbe->hitEnter, 1);
    EXPECT_EQ(floorProbe->firstHit.object, wheel);
    EXPECT_EQ(floorProbe->firstHit.collider, wheel->getComponent<SphereCollider>());
    EXPECT_EQ(floorProbe->firstHit.rigidbody, rb);
    // The body's own object hears the contact of its part.
    EXPECT_EQ(cartProbe->hitEnter, 1);
    EXPECT_EQ(cartProbe->firstHit.object, floor);
    EXPECT_NEAR(wheel->transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, ImpactReportsTheVelocityBeforeTheContact) {
    boxAt("Floor", {0, -0.5f, 0}, {10, 1, 10});
    Object* ball = ballAt("Ball", {0, 1.5f, 0});
    auto* ballProbe = ball->addComponent<Probe>();
    ball->getComponent<Rigidbody>()->setUseGravity(false);
    // Lets the body be placed before it gets a velocity. From y = 1.5 its underside is 1.25 above
    // the floor, and at 0.2 per step the impact comes after about 7 steps, well within the 20 run
    // below.
    frames(1);
    ball->getComponent<Rigidbody>()->setVelocity({0, -10, 0});
    frames(20);
    ASSERT_EQ(ballProbe->hitEnter, 1);
    // Seen from the ball, the floor comes up at it.
    EXPECT_NEAR(ballProbe->firstHit.relativeVelocity.y, 10, 0.5f);
}

// ---- ray casts ----

TEST_F(PhysicsTest, RayFindsTaggedBodyAndTriggersButNotTheBodyItStartsIn) {
    Object* train = boxAt("Train", {0, 0, 0}, {1, 1, 1});
    train->addComponent<Rigidbody>()->setKinematic(true);
    Object* joint = boxAt("Coupling", {1.6f, 0, 0}, {0.5f, 0.5f, 0.5f});
    joint->setTag("Joint");
    Object* marker = boxAt("Marker", {5, 0, 0}, {0.2f, 3, 3}, true);
    marker->setTag("change");
    Object* far = boxAt("Far", {8, 0, 0}, {1, 1, 1});
    far->setLayer(3);

    // No frame has run yet, so the query itself has to take in the colliders just created. The ray
    // starts at the centre of the train, whose own box must not be reported.
    auto hit = physics.raycast({0, 0, 0}, {1, 0, 0}, 2.f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, joint);
    EXPECT_TRUE(hit->collider->compareTag("Joint"));
    // The coupling is centred at 1.6 with a half size of 0.25, so its near face is at 1.35.
    EXPECT_NEAR(hit->distance, 1.35f, 1e-3f);
    EXPECT_NEAR(hit->point.x, 1.35f, 1e-3f);
    EXPECT_NEAR(hit->normal.x, -1, 1e-3f);

    // Short of the coupling: nothing (the train's own box does not count).
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {1, 0, 0}, 1.f).has_value());

    // Triggers are hit too; all hits come nearest first; layers filter.
    auto all = physics.raycastAll({2.5f, 0, 0}, {1, 0, 0}, 100.f);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].object, marker);
    EXPECT_EQ(all[1].object, far);
    // The mask clears the bit of layer 3, the layer of the far box, so the marker remains.
    auto notLayer3 = physics.raycastAll({2.5f, 0, 0}, {1, 0, 0}, 100.f, kAllLayers & ~layerBit(3));
    ASSERT_EQ(notLayer3.size(), 1u);
    EXPECT_EQ(notLayer3[0].object, marker);
    // `ignore` skips an object (and what is under it).
    auto ignored = physics.raycast({-3, 0, 0}, {1, 0, 0}, 100.f, kAllLayers, train);
    ASSERT_TRUE(ignored.has_value());
    EXPECT_EQ(ignored->object, joint);
}

// Between steps a ray sees each body where it stands now: a falling one where the last step left
// it, a kinematic one where code moved it since (with or without a step in between), and nothing
// where either stood before.
TEST_F(PhysicsTest, RaysSeeBodiesWhereTheStepOrCodeLastLeftThem) {
    // Fast and small: a step moves it further than its own size.
    Object* ball = ballAt("Ball", {0, 10, 0}, 0.1f);
    Object* lift = boxAt("Lift", {5, 0, 0}, {1, 1, 1});
    lift->addComponent<Rigidbody>()->setKinematic(true);
    frames(1);
    // 30 units per second is 0.6 per step, three times the ball's diameter, so a pose that is one
    // step old would make the ray miss the height check clearly.
    ball->getComponent<Rigidbody>()->setVelocity({0, -30, 0});
    // Returns the height at which a ray from y = 20 meets the ball. The -100 for a miss, or for
    // hitting something else, is far from any height the ball reaches here, so the comparison
    // fails.
    auto ballSeenAt = [&](float x) {
        auto hit = physics.raycast({x, 20, 0}, {0, -1, 0}, 60.f);
        return hit && hit->object == ball ? 20 - hit->distance : -100.f;
    };
    auto liftHitAt = [&](float x) {
        auto hit = physics.raycast({x, 0, -5}, {0, 0, 1}, 10.f);
        return hit && hit->object == lift;
    };
    for (int i = 0; i < 3; ++i) {
        frames(5);
        // The top of the ball, 0.1 over its centre, as the step left it.
        EXPECT_NEAR(ballSeenAt(0), ball->transform().position().y + 0.1f, 1e-3f) << i;
        // The lift is 1 wide and jumps by 3, so its old and new places do not overlap. The rays
        // below run before any step, while the next round's frames cover the case with steps in
        // between.
        lift->transform().setPosition({5.f + 3.f * float(i + 1), 0, 0});
        EXPECT_TRUE(liftHitAt(5.f + 3.f * float(i + 1))) << i;
        EXPECT_FALSE(liftHitAt(5.f + 3.f * float(i))) << i;
    }
    // Sixteen steps, fifteen of them at 0.6 or more, take the ball from 10 to below 2, which shows
    // that the rays followed a body that really moved.
    EXPECT_LT(ball->transform().position().y, 2.f);
    frames(1);
    EXPECT_TRUE(liftHitAt(14));
    EXPECT_FALSE(liftHitAt(11));
}

TEST_F(PhysicsTest, RayNeverHitsAnyColliderOfTheBodyItStartsInside) {
    // A truck of several colliders: a chassis, a cab on top and a trigger at the back.
    Object* truck = world.createObject("Truck");
    truck->addComponent<Rigidbody>()->setUseGravity(false);
    boxAt("Chassis", {0, 0, 0}, {2, 1, 4}, false, truck);
    boxAt("Cab", {0, 1, 1}, {2, 1, 1.5f}, false, truck);
    boxAt("Hitch", {0, 0, -2.5f}, {1, 1, 1}, true, truck);
    Object* roof = boxAt("Roof", {0, 4, 0}, {10, 0.5f, 10});
    Object* wall = boxAt("Wall", {0, 0, -6}, {10, 10, 0.5f});
    // Scenery without a body of several colliders counts as one body too.
    Object* shed = boxAt("Shed", {20, 0, 0}, {2, 2, 2});
    // A second box on the same object, stacked on the first: the lower one spans y from -1 to 1,
    // the upper one from 1 to 3. Index 1 below picks this later one.
    shed->addComponent<BoxCollider>()->setCenter({0, 2, 0});
    shed->getComponents<BoxCollider>()[1]->setSize({2, 2, 2});
    frames(1);

    // From inside the chassis, up through the cab: the roof; back through the hitch: the wall.
    auto up = physics.raycast({0, 0.2f, 1}, {0, 1, 0}, 10);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->object, roof);
    auto back = physics.raycastAll({0, 0, 0}, {0, 0, -1}, 10);
    // On its way from the chassis the ray passes the hitch, a trigger of the same truck, at z from
    // -3 to -2. A single hit means that the trigger was left out too.
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].object, wall);
    // From inside the cab, down through the chassis: nothing below.
    EXPECT_FALSE(physics.raycast({0, 1.2f, 1}, {0, -1, 0}, 10));
    EXPECT_FALSE(physics.raycast({20, 0, 0}, {0, 1, 0}, 10)) << "the shed's upper box from its lower one";
    // From outside, every part is there to hit; from inside the trigger, the truck still is.
    auto down = physics.raycast({0, 3, 1}, {0, -1, 0}, 10);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->object->name(), "Cab");
    // Starts inside the hitch, which spans z from -3 to -2. Being inside a trigger does not count
    // as being inside the body, so the chassis face at z = -2 is reported.
    auto fromHitch = physics.raycast({0, 0, -2.8f}, {0, 0, 1}, 10);
    ASSERT_TRUE(fromHitch);
    EXPECT_EQ(fromHitch->object->name(), "Chassis");
}

// A probe's ray answers as the whole world's ray does, looking only for the colliders it wants:
// the nearest hit when that is one of them, nothing when something else (the ground, a wall, a
// part of the same body) stands before it.
TEST_F(PhysicsTest, RayForWantedCollidersAnswersAsTheWholeWorldsRayDoes) {
    Object* ground = world.createObject("Ground");
    // Two triangles sharing a diagonal. Their indices are ordered so that the right-hand rule
    // gives a normal along +y, the side the downward ray comes from.
    ground->addComponent<MeshCollider>()->setMesh({{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}},
                                                  {0, 2, 1, 0, 3, 2});
    Object* train = boxAt("Train", {0, 1, 0}, {1, 1, 1});
    train->addComponent<Rigidbody>()->setKinematic(true);
    Object* marker = boxAt("Marker", {3, 1, 0}, {0.2f, 1, 1}, true);
    marker->setTag("Complete");
    boxAt("Wall", {-3, 1, 0}, {0.2f, 1, 1});
    // Carries the wanted tag but stands behind the untagged wall, so a search that merely skipped
    // unwanted colliders would wrongly return it.
    boxAt("Hidden", {-4, 1, 0}, {0.2f, 1, 1}, true)->setTag("Complete");
    // A wagon whose coupling stands behind its own buffer on one side and clear on the other.
    Object* wagon = world.createObject("Wagon");
    wagon->transform().setPosition({0, 1, 6});
    wagon->addComponent<Rigidbody>()->setKinematic(true);
    boxAt("Buffer", {-1, 1, 6}, {0.5f, 0.5f, 0.5f}, false, wagon);
    Object* coupling = boxAt("Coupling", {-1.6f, 1, 6}, {0.5f, 0.5f, 0.5f}, false, wagon);
    coupling->setTag("Complete");
    frames(1);

    auto wanted = [](const Collider& c) { return c.compareTag("Complete"); };
    // One ray with its expected answer; a null expected object means that the filtered ray must
    // report nothing.
    struct Case {
        Vec3 from, direction;
        float reach;
        const Object* ignore;
        const Object* expected;
    };
    const Case cases[] = {
        {{0, 1, 0}, {1, 0, 0}, 5, nullptr, marker},           // the marker, from inside the train
        {{0, 1, 0}, {1, 0, 0}, 2, nullptr, nullptr},          // out of reach
        {{0, 1, 0}, {-1, 0, 0}, 6, nullptr, nullptr},         // the wall stands before the other
        {{3, 1, 0}, {1, 0, 0}, 5, nullptr, nullptr},          // from inside the marker itself
        {{1, 1, 0}, {1, 0, 0}, 5, marker, nullptr},           // the marker ignored
        {{2, 2, 0}, {0, -1, 0}, 5, nullptr, nullptr},         // only the ground below
        {{-5, 1, 6}, {1, 0, 0}, 8, nullptr, coupling},        // the coupling before the buffer
        {{5, 1, 6}, {-1, 0, 0}, 8, nullptr, nullptr},         // the buffer before the coupling
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        auto hit = physics.raycastFor(wanted, c.from, c.direction, c.reach, kAllLayers, c.ignore);
        // The plain ray serves as the reference: the filtered one may answer only when the nearest
        // hit of all is a wanted collider. The hand-written expectation then guards against both
        // being wrong in the same way.
        auto whole = physics.raycast(c.from, c.direction, c.reach, kAllLayers, c.ignore);
        bool wholeWanted = whole && wanted(*whole->collider);
        // Asserted, because the distance check below dereferences both results: once the two
        // agree, a filtered hit guarantees that the plain ray has one too.
        ASSERT_EQ(hit.has_value(), wholeWanted) << "case " << i;
        EXPECT_EQ(hit ? hit->object : nullptr, c.expected) << "case " << i;
        if (hit) EXPECT_FLOAT_EQ(hit->distance, whole->distance);
    }
}

// The cheap first look at what is near: bodies (asleep too) whose box or trigger volume reaches
// into the box, each once, never scenery, never the body asked for.
TEST_F(PhysicsTest, BodiesNearFindsBodiesByTheirBoxesAndTriggers) {
    boxAt("Scenery", {0, 0, 0}, {1, 1, 1});
    Object* self = ballAt("Self", {0, 0, 0});
    self->getComponent<Rigidbody>()->setUseGravity(false);
    Object* parked = boxAt("Parked", {4, 0, 0}, {1, 1, 1});
    parked->addComponent<Rigidbody>()->setKinematic(true);
    // Its body stands far off; its trigger volume reaches in.
    Object* crane = boxAt("Crane", {30, 0, 0}, {1, 1, 1});
    crane->addComponent<Rigidbody>()->setKinematic(true);
    // Spans x from 8.5 to 10.5, so it reaches into a box that ends at 9, while the crane's own box
    // is out at 30.
    boxAt("Reach", {9.5f, 0, 0}, {2, 2, 2}, true, crane);
    Object* far = ballAt("Far", {20, 0, 0});
    far->getComponent<Rigidbody>()->setUseGravity(false);
    frames(1);

    // Seeded with a null entry to show that the list is emptied first; if it were kept, the loop
    // below would dereference it.
    std::vector<Rigidbody*> near{nullptr};  // what was in it before goes
    physics.bodiesNear({0, 0, 0}, {9, 9, 9}, near, self);
    std::vector<std::string> names;
    for (Rigidbody* rb : near) names.push_back(rb->object().name());
    // Sorted because the test does not depend on the order in which bodies are found.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Crane", "Parked"}));
    // Called without a body to leave out, so the ball at the origin is now found itself; the
    // parked box begins at x = 3.5, beyond the smaller box.
    physics.bodiesNear({0, 0, 0}, {2, 2, 2}, near);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(&near[0]->object(), self);
}

TEST_F(PhysicsTest, RayNamesTheChildColliderItHits) {
    Object* ship = world.createObject("Ship");
    ship->addComponent<Rigidbody>()->setUseGravity(false);
    Object* bow = boxAt("Bow", {0, 0, 2}, {1, 1, 1}, false, ship);
    Object* stern = boxAt("Stern", {0, 0, -2}, {1, 1, 1}, false, ship);
    bow->setTag("Projectile");
    frames(1);
    auto hitBow = physics.raycast({0, 5, 2}, {0, -1, 0}, 10);
    auto hitStern = physics.raycast({0, 5, -2}, {0, -1, 0}, 10);
    ASSERT_TRUE(hitBow && hitStern);
    EXPECT_EQ(hitBow->object, bow);
    // Both parts belong to one body, so the hit has to be traced back to the child whose collider
    // was struck, with the shared body reported separately.
    EXPECT_EQ(hitStern->object, stern);
    EXPECT_EQ(hitBow->rigidbody, ship->getComponent<Rigidbody>());
    EXPECT_NEAR(hitBow->point.y, 0.5f, 1e-3f);
    EXPECT_TRUE(approx(hitBow->normal, {0, 1, 0}, 1e-3f));
    // The body's centre of mass lies between its two parts.
    EXPECT_TRUE(approx(ship->getComponent<Rigidbody>()->centerOfMass(), Vec3{0, 0, 0}, 1e-4f));
}

TEST_F(PhysicsTest, ColliderPutUnderABodyTravelsWithItAndLeavesWithIt) {
    Object* truck = boxAt("Truck", {0, 0, 0}, {2, 1, 4});
    auto* rb = truck->addComponent<Rigidbody>();
    rb->setKinematic(true);
    Object* crate = boxAt("Crate", {10, 0, 0}, {1, 1, 1});
    auto* crateBox = crate->getComponent<BoxCollider>();
    frames(1);
    EXPECT_EQ(crateBox->attachedRigidbody(), nullptr);

    crate->setParent(truck);
    // Set after the reparenting, because the local position is relative to the new parent. The
    // crate now sits on the truck, whose top is at y = 0.5, so a ray from above meets the crate
    // first.
    crate->transform().setLocalPosition({0, 1, 0});
    frames(1);
    EXPECT_EQ(crateBox->attachedRigidbody(), rb);
    truck->transform().setPosition({0, 0, 50});
    frames(1);
    auto hit = physics.raycast({0, 10, 50}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, crate);
    EXPECT_EQ(hit->rigidbody, rb);

    // Leaving the parent keeps the world pose: the crate stays at z = 50 while the truck returns
    // to the origin, which is why the same ray still finds it, now without a body.
    crate->setParent(nullptr);
    truck->transform().setPosition({0, 0, 0});
    frames(1);
    EXPECT_EQ(crateBox->attachedRigidbody(), nullptr);
    hit = physics.raycast({0, 10, 50}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, crate);
    EXPECT_EQ(hit->rigidbody, nullptr);
}

TEST_F(PhysicsTest, QueriesSeeObjectsMovedSinceTheLastStep) {
    Object* post = boxAt("Post", {0, 0, 0}, {1, 1, 1});
    frames(1);
    post->transform().setPosition({0, 0, 10});
    // No frame runs between the move and this ray. It starts where the post used to stand and has
    // to find the near face at 10 - 0.5 = 9.5.
    auto hit = physics.raycast({0, 0, 0}, {0, 0, 1}, 20);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
    // The sphere reaches back to z = 10.4 and the post's far face is at 10.5, so they overlap by a
    // narrow 0.1.
    auto near = physics.overlapSphere({0, 0, 10.9f}, 0.5f);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(&near[0]->object(), post);
    EXPECT_TRUE(physics.overlapSphere({0, 0, 0}, 0.5f).empty());
}

// ---- forces and bodies ----

struct ForceCase {
    const char* name;
    ForceMode mode;
    float amount;
    // Separates the modes that change the velocity during the call from those that wait for the
    // next step, which read 0 here.
    float velocityAtOnce;      // right after the call
    float velocityAfterStep;   // after one physics step
};

TEST_F(PhysicsTest, ForcesAndImpulsesMoveBodiesByTheirModes) {
    const float m = 4.f;
    // With mass 4: an impulse of 8 gives 8 / 4 = 2, a force of 100 gives 100 / 4 * 0.02 = 0.5, and
    // an acceleration of 50 gives 50 * 0.02 = 1 whatever the mass.
    const ForceCase cases[] = {
        {"impulse changes velocity by J/m at once", ForceMode::Impulse, 8.f, 2.f, 2.f},
        {"velocity change ignores mass", ForceMode::VelocityChange, 3.f, 3.f, 3.f},
        {"force acts over one step", ForceMode::Force, 100.f, 0.f, 100.f / m * kStep},
        {"acceleration acts over one step regardless of mass", ForceMode::Acceleration, 50.f, 0.f, 50.f * kStep},
    };
    for (const ForceCase& fc : cases) {
        SCOPED_TRACE(fc.name);
        Object* o = ballAt(fc.name, {0, 0, 0}, 0.5f, m);
        auto* rb = o->getComponent<Rigidbody>();
        rb->setUseGravity(false);
        frames(1);
        rb->addForce({fc.amount, 0, 0}, fc.mode);
        EXPECT_NEAR(rb->velocity().x, fc.velocityAtOnce, 1e-5f);
        frames(1);
        EXPECT_NEAR(rb->velocity().x, fc.velocityAfterStep, 1e-5f);
        frames(1);  // nothing lingers into the next step
        EXPECT_NEAR(rb->velocity().x, fc.velocityAfterStep, 1e-5f);
        // Two steps have run since the push and both count at the full new velocity, so a step
        // updates velocity before position. For the force case that is 0.5 * 0.02 * 2 = 0.02.
        EXPECT_NEAR(o->transform().position().x, fc.velocityAfterStep * kStep * 2, 1e-4f);
        // The next case puts its ball at the same spot; without this the two would overlap and
        // push each other apart.
        world.destroy(o);
    }
}

TEST_F(PhysicsTest, TorquesTurnBodiesAndRelativeForcesFollowTheirHeading) {
    Object* o = ballAt("Ball", {0, 0, 0}, 0.5f, 2.f);
    auto* rb = o->getComponent<Rigidbody>();
    rb->setUseGravity(false);
    // Keeps damping from eating into the spin that the test measures.
    rb->setAngularDrag(0);
    frames(1);
    // Solid sphere: I = 2/5 m r^2 = 0.2.
    rb->addTorque({0, 0.2f, 0}, ForceMode::Impulse);
    EXPECT_NEAR(rb->angularVelocity().y, 1.f, 1e-4f);
    // Clears the spin, or the following frame would turn the ball away from the heading set next.
    rb->setAngularVelocity({});

    o->transform().setRotation(Quat::euler(0, 90, 0));  // forward now points along +x
    // Gives the body a step to take over the rotation set on the transform before a force is
    // applied relative to it.
    frames(1);
    rb->addRelativeForce({0, 0, 2}, ForceMode::Impulse);
    // The impulse of 2 along the ball's forward axis, divided by mass 2, gives 1 along world +x.
    EXPECT_TRUE(approx(rb->velocity(), {1, 0, 0}, 1e-4f));
    rb->setVelocity({});

    // A push off the centre both moves and turns.
    rb->addForceAtPosition({0, 0, 2}, rb->worldCenterOfMass() + Vec3{0.5f, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(rb->velocity().z, 1.f, 1e-4f);
    // The torque is the lever arm crossed with the impulse: (0.5, 0, 0) x (0, 0, 2) = (0, -1, 0).
    // Divided by the inertia of 0.2 this is -5 radians per second, so the sign is dropped before
    // comparing.
    EXPECT_GT(std::fabs(rb->angularVelocity().y), 1.f);
}

TEST_F(PhysicsTest, GravityCanBeTurnedOffPerBodyAndForTheWorld) {
    Object* falling = ballAt("Falling", {0, 0, 0});
    Object* floating = ballAt("Floating", {5, 0, 0});
    floating->getComponent<Rigidbody>()->setUseGravity(false);
    frames(10);
    EXPECT_NEAR(falling->getComponent<Rigidbody>()->velocity().y, -9.81f * kStep * 10, 1e-3f);
    EXPECT_FLOAT_EQ(floating->transform().position().y, 0);

    physics.setGravity({0, 0, 0});
    // Without gravity the ball must keep the speed it has, neither gaining any nor being braked.
    Vec3 v = falling->getComponent<Rigidbody>()->velocity();
    frames(5);
    EXPECT_TRUE(approx(falling->getComponent<Rigidbody>()->velocity(), v, 1e-5f));

    physics.setGravity({0, -9.81f, 0});
    floating->getComponent<Rigidbody>()->setUseGravity(true);
    frames(5);
    EXPECT_LT(floating->transform().position().y, -0.01f);
}

TEST_F(PhysicsTest, FrozenAxesStayPut) {
    Object* o = ballAt("Ball", {0, 3, 0});
    auto* rb = o->getComponent<Rigidbody>();
    rb->setConstraints(FreezePositionY | FreezeRotation);
    frames(1);
    rb->addForce({2, 0, 0}, ForceMode::VelocityChange);
    // A strong torque on all three axes, so a rotation lock that missed one of them would show in
    // the orientation check.
    rb->addTorque({5, 5, 5}, ForceMode::Impulse);
    frames(20);
    EXPECT_FLOAT_EQ(o->transform().position().y, 3);
    // At 2 units per second, 20 steps cover 0.8, so the axis left free still moves.
    EXPECT_GT(o->transform().position().x, 0.5f);
    EXPECT_TRUE(approx(o->transform().rotation(), Quat::identity()));

    // Constraints can be lifted on a live body, and gravity then takes hold again.
    rb->setConstraints(FreezeNone);
    frames(5);
    EXPECT_LT(o->transform().position().y, 3);
}

TEST_F(PhysicsTest, DynamicBodyMovedByCodeIsPutThere) {
    Object* ball = ballAt("Ball", {0, 0, 0});
    frames(5);
    ball->transform().setPosition({10, 20, 30});
    frames(1);
    Vec3 p = ball->transform().position();
    EXPECT_NEAR(p.x, 10, 1e-4f);
    EXPECT_NEAR(p.z, 30, 1e-4f);
    // After six steps of falling the speed is about 1.18, so the step after the move lowers the
    // ball by about 0.024.
    EXPECT_NEAR(p.y, 20, 0.1f);  // fell for one step, keeping its velocity
    EXPECT_LT(p.y, 20);
}

TEST_F(PhysicsTest, CopiesGetBodiesOfTheirOwn) {
    Object* shell = ballAt("Shell", {0, 0, 0});
    shell->getComponent<Rigidbody>()->setUseGravity(false);
    frames(1);
    Object* copy = world.instantiate(*shell, Vec3{5, 0, 0}, Quat::identity());
    // The copy has not been through a frame yet, so this also checks that a velocity set before
    // its first step survives.
    copy->getComponent<Rigidbody>()->setVelocity({0, 0, 10});
    frames(5);
    EXPECT_TRUE(approx(shell->transform().position(), {0, 0, 0}, 1e-5f));
    // 10 units per second over 5 steps of 0.02 is 1 unit, measured along z, where the copy started
    // at 0.
    EXPECT_NEAR(copy->transform().position().z, 1.f, 1e-3f);
    EXPECT_FALSE(copy->getComponent<Rigidbody>()->useGravity());
    EXPECT_EQ(physics.bodyCount(), 2u);
}

TEST_F(PhysicsTest, BodyUnderAParentWritesItsWorldPose) {
    Object* holder = world.createObject("Holder");
    holder->transform().setPosition({100, 0, 0});
    holder->transform().setLocalScale({2, 2, 2});
    Object* ball = world.createObject("Ball", holder);
    ball->addComponent<SphereCollider>()->setRadius(0.25f);
    ball->addComponent<Rigidbody>();
    frames(10);
    Vec3 p = ball->transform().position();
    EXPECT_NEAR(p.x, 100, 1e-3f);
    // Velocity is updated before position, so n steps fall g * dt * dt * n * (n + 1) / 2. For n =
    // 10 that is the textbook half g t squared times 11 / 10, about 0.216. The parent's scale of 2
    // must not change this distance.
    EXPECT_NEAR(p.y, -0.5f * 9.81f * 0.2f * 0.2f * (11.f / 10.f), 0.01f);
    // The world scale of the object scales its shape.
    EXPECT_NEAR(ball->getComponent<SphereCollider>()->bounds().size.x, 1.f, 0.01f);
}

TEST_F(PhysicsTest, ShapesTakeTheirSettingsAndTheObjectsScale) {
    struct Case {
        const char* name;
        std::function<void(Object*)> add;
        Vec3 scale;
        Vec3 size;
    };
    // The expected sizes fix the scaling rules: a negative scale counts by its absolute value, a
    // sphere grows by its largest axis (0.5 * 2 * 3 = 3 on all sides), and a capsule's height
    // includes its round ends, so 4 stays 4 and does not become 5.
    const Case cases[] = {
        {"box", [](Object* o) { o->addComponent<BoxCollider>()->setSize({1, 2, 3}); }, {1, 1, 1}, {1, 2, 3}},
        {"scaled box", [](Object* o) { o->addComponent<BoxCollider>()->setSize({1, 2, 3}); }, {2, 1, -1}, {2, 2, 3}},
        {"sphere", [](Object* o) { o->addComponent<SphereCollider>()->setRadius(0.5f); }, {1, 3, 1}, {3, 3, 3}},
        {"capsule along z", [](Object* o) {
             auto* c = o->addComponent<CapsuleCollider>();
             c->setRadius(0.5f);
             c->setHeight(4);
             c->setDirection(2);
         }, {1, 1, 1}, {1, 1, 4}},
        {"convex mesh", [](Object* o) {
             auto* c = o->addComponent<MeshCollider>();
             // A tetrahedron with its right-angled corner at the origin, so its bounds are simply
             // the three edge lengths 2, 1 and 3.
             c->setMesh({{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 0, 3}}, {0, 1, 2, 0, 2, 3, 0, 3, 1, 1, 3, 2});
             c->setConvex(true);
         }, {1, 1, 1}, {2, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object* o = world.createObject(c.name);
        o->transform().setLocalScale(c.scale);
        c.add(o);
        // Read without running a frame, so bounds have to be available as soon as the collider is
        // set up.
        Bounds b = o->getComponent<Collider>()->bounds();
        EXPECT_NEAR(b.size.x, c.size.x, 0.05f);
        EXPECT_NEAR(b.size.y, c.size.y, 0.05f);
        EXPECT_NEAR(b.size.z, c.size.z, 0.05f);
    }
}

TEST_F(PhysicsTest, StaticMeshIsSolidGround) {
    Object* ground = world.createObject("Ground");
    ground->addComponent<MeshCollider>()->setMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}},
                                                  {0, 2, 1, 0, 3, 2});
    // The ball comes down on x = z = 0, which lies on the diagonal shared by the two triangles, as
    // does the ray at (3, 3) below. A gap along that edge would let either one through.
    Object* ball = ballAt("Ball", {0, 1, 0});
    frames(60);
    EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.05f);
    auto hit = physics.raycast({3, 5, 3}, {0, -1, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, ground);
}

// ---- scene data ----

// The few kinds of value the tests hand to fields by name.
struct Value : SceneValue {
    std::vector<Value> items;
    double number = 0;
    bool isNull() const override { return false; }
    // An array is recognised by having items, so an empty array cannot be expressed and reads as
    // the number 0.
    bool isArray() const override { return !items.empty(); }
    bool isObjectReference() const override { return false; }
    size_t size() const override { return items.size(); }
    // Uses the vector's checked access, so an index past the end throws instead of reading stray
    // memory.
    const SceneValue& at(size_t i) const override { return items.at(i); }
    // Flags are passed as numbers: 0 is false, anything else true.
    bool asBool() const override { return number != 0; }
    double asNumber() const override { return number; }
    std::string asString() const override { return {}; }
    Object* asObject() const override { return nullptr; }
};
Value num(double n) {
    Value v;
    v.number = n;
    return v;
}
// Packs three numbers in x, y, z order, the form in which the tests pass vector fields.
Value vec(float x, float y, float z) {
    Value v;
    v.items = {num(x), num(y), num(z)};
    return v;
}

// Sets a field by its scene name, as loaded data would. The assertion returns from this helper
// alone: the calling test is marked as failed but carries on.
void setField(Component& c, const std::string& name, const Value& v) {
    const FieldInfo* f = nullptr;
    // Walks from the component's own class up through its bases and stops at the first match, so
    // inherited fields are found too and the most derived declaration wins.
    for (const ComponentClass* cls = &c.componentClass(); cls && !f; cls = cls->base) f = cls->findField(name);
    ASSERT_NE(f, nullptr) << c.componentClass().name << "." << name;
    f->set(c, v);
}

TEST_F(PhysicsTest, SceneDataNamesEveryComponentAndField) {
    Registry& reg = Registry::instance();
    for (const char* name : {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider",
                             "Rigidbody2D", "BoxCollider2D", "CircleCollider2D"}) {
        ComponentClass* cls = reg.find(name);
        ASSERT_NE(cls, nullptr) << name;
        EXPECT_TRUE(cls->registered);
    }
    // The fields are set inside the batch and before the first frame, so the body has to pick all
    // of them up when it starts.
    world.beginBatch();
    Object* o = world.createObject("Crate");
    Component* box = o->addComponent(*reg.find("BoxCollider"));
    Component* body = o->addComponent(*reg.find("Rigidbody"));
    setField(*box, "size", vec(2, 2, 2));
    setField(*box, "isTrigger", num(0));
    setField(*body, "mass", num(5));
    setField(*body, "useGravity", num(0));
    setField(*body, "freezePositionX", num(1));
    // The x part works against freezePositionX set above: the frozen axis drops the 3, and (0, 0,
    // 1) is left after the step. With gravity off, y stays at 0 as well.
    setField(*body, "velocity", vec(3, 0, 1));
    world.endBatch();
    frames(1);
    auto* rb = o->getComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(rb->mass(), 5);
    EXPECT_TRUE(rb->frozen(FreezePositionX));
    EXPECT_TRUE(approx(rb->velocity(), {0, 0, 1}, 1e-5f));
    EXPECT_NEAR(o->getComponent<BoxCollider>()->bounds().size.x, 2, 1e-3f);
}

// ---- 2D ----

TEST_F(PhysicsTest, Body2DFallingThroughTriggerAreaEntersAndExits) {
    Object* area = world.createObject("Crack");
    area->transform().setPosition({0, 0, 5});
    auto* box = area->addComponent<BoxCollider2D>();
    // The area spans y from -0.5 to 0.5, so the stone of radius 0.2 enters near y = 0.7 and leaves
    // near y = -0.7. It gets there in under a second of the 2.4 simulated.
    box->setSize({4, 1});
    box->setTrigger(true);
    auto* areaProbe = area->addComponent<Probe>();

    Object* stone = world.createObject("crack1");
    stone->transform().setPosition({0, 3, 5});
    stone->addComponent<CircleCollider2D>()->setRadius(0.2f);
    stone->addComponent<Rigidbody2D>();
    auto* stoneProbe = stone->addComponent<Probe>();

    frames(120);
    EXPECT_EQ(areaProbe->enter2D, 1);
    EXPECT_GT(areaProbe->stay2D, 0);
    EXPECT_EQ(areaProbe->exit2D, 1);
    EXPECT_EQ(areaProbe->others, std::vector<std::string>{"crack1"});
    EXPECT_EQ(stoneProbe->enter2D, 1);
    EXPECT_EQ(stoneProbe->exit2D, 1);
    EXPECT_LT(stone->transform().position().y, -1);
    // The 2D simulation works in x and y; the depth given to the object has to survive having its
    // position written back.
    EXPECT_FLOAT_EQ(stone->transform().position().z, 5);
}

TEST_F(PhysicsTest, DestroyingBody2DInsideItsTriggerEventIsSafe) {
    Object* area = world.createObject("Surface");
    auto* box = area->addComponent<BoxCollider2D>();
    box->setSize({4, 4});
    box->setTrigger(true);
    struct Breaker : Behaviour {
        // Destroys the object that entered while the event for that very pair is still being
        // delivered.
        void onTriggerEnter2D(Collider2D& other) override { world().destroy(&other.object()); }
    };
    area->addComponent<Breaker>();
    // Left at the default position inside the area, and without gravity below, so the overlap
    // starts by itself.
    Object* stone = world.createObject("crack2");
    stone->addComponent<BoxCollider2D>();
    auto* rb = stone->addComponent<Rigidbody2D>();
    rb->setGravityScale(0);
    int stoneHeard = 0;
    stone->addComponent<Probe>()->whenEnter2D = [&] { ++stoneHeard; };
    Ref<Object> stoneRef = stone;
    frames(10);
    EXPECT_FALSE(stoneRef);
    // Zero also requires the area's side to be called first: once its handler has destroyed the
    // stone, the stone's own handler must be skipped.
    EXPECT_EQ(stoneHeard, 0);
    EXPECT_EQ(physics.body2DCount(), 0u);
}

}  // namespace
