/*
 * Drives simulated cars through whole world frames and checks where they end up, how fast they go
 * and how their wheels are drawn. A base fixture builds a world with physics and a flat road,
 * makes cars of one known shape and advances time in fixed steps; a second fixture adds a canvas
 * with pedals, buttons and a steering wheel. Inputs reach a car straight through its controller,
 * from an AI driver following waypoints, or from the canvas, which reads buttons and keys. Effects
 * that need simulation are read after frames have run, while some checks read right after a call
 * to show that it acts at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/world.h"
#include "platform/graphics/camera.h"
#include "platform/packages/vehicle/ai_driver.h"
#include "platform/packages/vehicle/vehicle_camera.h"
#include "platform/packages/vehicle/vehicle_canvas.h"
#include "platform/packages/vehicle/vehicle_controller.h"
#include "platform/packages/vehicle/vehicle_settings.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/ui_system.h"

using namespace rr;

namespace {

// Seconds per frame, so 50 frames make one simulated second. Frame counts and summed times both
// build on it, which keeps results independent of how fast the machine runs.
constexpr float kStep = 0.02f;
// The test car: box body 1.8 x 0.6 x 4 with its wheels' suspension tops at its centre, wheels of
// radius 0.35 on 0.3 of suspension, stiffness 20: the springs sink by g / (4 * 20) = 0.123, so the
// body's centre rests at 0.35 + 0.3 - 0.123 above the road.
constexpr float kRestHeight = 0.35f + 0.3f - 9.81f / 80.f;
// How far a spring is pressed together at rest, about 0.123 m. A wheel placed at -0.3 in the
// body's frame is therefore drawn at about -0.177.
constexpr float kSink = 9.81f / 80.f;

// Heading in degrees from -180 to 180, taken from the horizontal part of the forward axis: 0 looks
// along +z, and 90 along +x because atan2(1, 0) is 90. A turn past 180 wraps to the negative side,
// so tests that compare headings must stay short of it.
float headingOf(const Transform& t) {
    Vec3 f = t.forward();
    return std::atan2(f.x, f.z) * kRadToDeg;
}

// Base of the driving tests. gtest builds a new fixture for each test, so cars and speeds do not
// carry over from one test to the next.
class VehicleTest : public ::testing::Test {
protected:
    // Must be declared before the physics member, whose initialiser installs physics into this
    // world; members are built in the order they are declared.
    World world;
    PhysicsSystem& physics = installPhysics(world);

    void SetUp() override {
        // The box is 1 m thick with its centre 0.5 m down, so the road's surface lies at y = 0 and
        // a car's y is its height above the road. It reaches 200 m from the origin along x and z,
        // which bounds how far a test may drive.
        Object* ground = world.createObject("Road");
        ground->transform().setPosition({0, -0.5f, 0});
        ground->addComponent<BoxCollider>()->setSize({400, 1, 400});
    }
    // The setting is made without naming a world, so it outlives the fixture. Without this, a test
    // that ends on the buttons would hand that choice to the next test in the process.
    void TearDown() override { vehicle::setUseSteeringWheel(true); }

    // Builds a car without running a frame, so it still hangs at the given height and the caller
    // can turn it or change its settings before it drops. The controller belongs to the car's
    // object; destroying that object ends the pointer returned here.
    VehicleController* makeCar(Vec3 at, float heading = 0, const std::string& name = "Car") {
        Object* car = world.createObject(name);
        car->transform().setPosition(at);
        car->transform().setRotation(Quat::euler(0, heading, 0));
        car->addComponent<BoxCollider>()->setSize({1.8f, 0.6f, 4.0f});
        car->addComponent<Rigidbody>()->setMass(1200);
        auto* vc = car->addComponent<VehicleController>();
        const char* names[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
        const Vec3 spots[] = {{-0.8f, -0.3f, 1.4f}, {0.8f, -0.3f, 1.4f}, {-0.8f, -0.3f, -1.4f}, {0.8f, -0.3f, -1.4f}};
        // The order is relied on by index: 0 and 1 are the front left and right wheels, 2 and 3
        // the rear pair.
        for (int i = 0; i < 4; ++i) {
            Object* w = world.createObject(names[i], car);
            w->transform().setLocalPosition(spots[i]);
            VehicleWheel wheel;
            wheel.wheel = w;
            wheel.radius = 0.35f;
            wheel.front = i < 2;
            vc->wheels.push_back(wheel);
        }
        return vc;
    }
    // A car that has settled on its wheels.
    VehicleController* parkedCar(Vec3 at = {0, 0.6f, 0}, float heading = 0, const std::string& name = "Car") {
        VehicleController* vc = makeCar(at, heading, name);
        // This steps the whole world, so cars made earlier move on by 1.5 s as well. From the
        // default 0.6 the body has only about 0.07 m to drop to its rest height of 0.527.
        seconds(1.5f);
        return vc;
    }
    void seconds(float s) {
        // Rounded rather than cut off, so a quotient that falls just under a whole number does not
        // lose a frame: 0.1 s gives 5 frames, 1.5 s gives 75.
        int n = int(std::lround(s / kStep));
        for (int i = 0; i < n; ++i) world.frame(kStep);
    }
    static Vec3 pos(const VehicleController* vc) { return vc->transform().position(); }
};

// ---- driving ----

TEST_F(VehicleTest, RestsOnItsSpringsWithTheWheelObjectsWhereTheSimulatedWheelsAre) {
    // Dropped from well above the rest height, so the springs have to catch the body and damp its
    // bounce within the three seconds.
    VehicleController* car = makeCar({0, 1.2f, 0});
    seconds(3);
    EXPECT_TRUE(car->isDriving());
    EXPECT_EQ(car->wheelsOnGround(), 4);
    EXPECT_NEAR(pos(car).y, kRestHeight, 0.02f);
    EXPECT_LT(car->currentSpeed(), 0.3f);
    EXPECT_GT(dot(car->transform().up(), Vec3::up()), 0.999f);
    // The wheel objects sit on the compressed springs, the body's frame around them.
    Object* fl = car->wheels[0].wheel.get();
    EXPECT_TRUE(approx(fl->transform().localPosition(), {-0.8f, -0.3f + kSink, 1.4f}, 0.02f))
        << fl->transform().localPosition().y;
    // In world space the wheel's centre is one radius above the road: 0.527 - 0.177 = 0.35.
    EXPECT_NEAR(fl->transform().position().y, 0.35f, 0.02f);
}

// The wheels' poses are written when they are read: a car whose wheels nobody looks at shows,
// once looked at, what the same car looked at every frame shows; a controller that goes leaves
// its wheels where it last put them.
TEST_F(VehicleTest, WheelsReadNowAndThenShowWhatWheelsReadEveryFrameShow) {
    VehicleController* watched = makeCar({-30, 0.6f, 0}, 0, "Watched");
    // The cars stand 60 m apart, so neither can touch the other while both get the same inputs.
    VehicleController* unwatched = makeCar({30, 0.6f, 0}, 0, "Unwatched");
    seconds(1.5f);
    for (VehicleController* car : {watched, unwatched}) car->setInputs(0.6f, 0.4f);
    Transform& seen = watched->wheels[0].wheel->transform();
    Transform& unseen = unwatched->wheels[0].wheel->transform();
    // Read before the drive as the reference for the turn. The comparison after it would pass
    // trivially if neither wheel had moved.
    const Quat atRest = seen.localRotation();
    for (int i = 0; i < int(2 / kStep); ++i) {
        world.frame(kStep);
        (void)seen.localRotation();
    }
    EXPECT_FALSE(approx(seen.localRotation(), atRest, 1e-3f)) << "the wheel turned";
    EXPECT_TRUE(approx(unseen.localRotation(), seen.localRotation(), 1e-3f));
    // (Their springs need not agree to the millimetre, the two cars bounce apart; the turn of
    // their wheels does.)

    // Gone with its wheel's last pose unread: the wheel keeps it.
    seconds(0.5f);
    Quat last = seen.localRotation();
    world.frame(kStep);
    // Destroys the controller alone; the car and its wheel objects stay, so the reference to the
    // wheel's transform remains valid. The frame before this turned the wheel once more, and
    // nobody has read that pose yet.
    world.destroy(watched);
    world.frame(kStep);
    EXPECT_FALSE(approx(seen.localRotation(), last, 1e-6f)) << "the last step's turn was written";
    Quat kept = seen.localRotation();
    seconds(0.5f);
    // A tolerance of zero: with the controller gone nothing may write to the wheel, not even a
    // tiny turn.
    EXPECT_TRUE(approx(seen.localRotation(), kept, 0));
    // A world that goes with poses still held takes its cars and wheels with it in any order.
}

// Three headings, one of them off the axes, show that the drive follows the car's own forward
// direction and not a world axis. The start is read after settling, so the drop does not count as
// distance.
TEST_F(VehicleTest, ThrottleDrivesAlongTheHeadingAndBrakeStopsIt) {
    for (float heading : {0.f, 90.f, -135.f}) {
        SCOPED_TRACE(heading);
        VehicleController* car = parkedCar({heading * 0.5f, 0.6f, 0}, heading, "Car" + std::to_string(int(heading)));
        Vec3 start = pos(car);
        Vec3 ahead = car->transform().forward();
        car->throttle = 1;
        seconds(1.5f);
        float early = car->currentSpeed();
        seconds(1.5f);
        Vec3 moved = pos(car) - start;
        EXPECT_GT(dot(moved, ahead), 8.f);
        // The cross product of up and ahead points sideways, so this is the drift off the straight
        // line, in metres.
        EXPECT_LT(std::fabs(dot(moved, cross(Vec3::up(), ahead))), 0.3f) << "it drives straight";
        EXPECT_GT(car->currentSpeed(), early + 10);
        EXPECT_NEAR(car->forwardSpeed(), car->currentSpeed(), 0.5f);
        // The drawn wheels roll forwards, as fast as the car goes: over one frame the wheel's top
        // turns towards the heading by distance over radius.
        Object* wheel = car->wheels[2].wheel.get();
        // The wheel's up axis is brought into the car's frame first, so neither the heading nor
        // the body's pitch counts as rolling. Wheel 2 is a rear one, which steering does not turn.
        auto rollAngle = [&] {
            Vec3 u = car->transform().rotation().inverse() * wheel->transform().up();
            return std::atan2(u.z, u.y) * kRadToDeg;
        };
        float a0 = rollAngle();
        world.frame(kStep);
        // Brings the difference of two angles back into -180 to 180. A roll from 170 to -160 gives
        // -330; adding 540 makes 210, and taking 180 off leaves the true 30 degrees.
        float rolled = std::fmod(rollAngle() - a0 + 540.f, 360.f) - 180.f;
        // Speeds are in km/h, hence the division by 3.6. At 36 km/h the car covers 0.2 m in a
        // frame, and 0.2 / 0.35 is 0.571 radians, or about 33 degrees.
        float expected = car->forwardSpeed() / 3.6f * kStep / 0.35f * kRadToDeg;
        EXPECT_NEAR(rolled, expected, expected * 0.2f);

        // The third argument is the brake. The first one has to be zeroed with it, since the
        // throttle was set to 1 and stays until it is changed.
        car->setInputs(0, 0, 1);
        seconds(3);
        EXPECT_LT(car->currentSpeed(), 0.5f);
        world.destroy(&car->object());
    }
}

// Multiplying angles and distances by the steer value mirrors the left turn onto the right one, so
// a single set of limits serves both directions.
TEST_F(VehicleTest, PositiveSteerTurnsRightAndNegativeLeft) {
    for (float steer : {1.f, -1.f}) {
        SCOPED_TRACE(steer);
        VehicleController* car = parkedCar({steer * 30, 0.6f, 0}, 0, steer > 0 ? "Right" : "Left");
        float x0 = pos(car).x;
        car->setInputs(0.5f, steer);
        // Read before a frame has run: the angle follows from the input at once, 30 degrees at
        // full lock.
        EXPECT_NEAR(car->steerAngle(), steer * 30, 1e-4f);
        seconds(3);
        float turned = headingOf(car->transform());
        EXPECT_GT(turned * steer, 20.f) << "heading " << turned;
        EXPECT_GT((pos(car).x - x0) * steer, 2.f);
        // The front wheels are drawn turned into the curve, the rear ones straight.
        auto axleHeading = [](const Object* w) {  // the axle does not turn as the wheel rolls
            // For a heading h the right axis is (cos h, 0, -sin h), so this gives h back: at 90
            // degrees the axis is (0, 0, -1) and atan2(1, 0) is 90. Taking the car's own heading
            // off leaves the steering angle of that wheel.
            Vec3 r = w->transform().right();
            return std::atan2(-r.z, r.x) * kRadToDeg;
        };
        float front = axleHeading(car->wheels[0].wheel.get()) - turned;
        float rear = axleHeading(car->wheels[2].wheel.get()) - turned;
        EXPECT_NEAR(front, steer * 30, 1.f);
        EXPECT_NEAR(rear, 0, 1.f);
        world.destroy(&car->object());
    }
}

// One car runs through all phases, braking to rest between reverse and forward so that the second
// limit is measured from standstill.
TEST_F(VehicleTest, ReversesAndKeepsToTheTopSpeeds) {
    VehicleController* car = parkedCar();
    car->topReverseSpeed = 12;
    car->throttle = -1;
    seconds(4);
    EXPECT_LT(pos(car).z, -5.f);
    EXPECT_LT(car->forwardSpeed(), -8.f);
    EXPECT_GT(car->currentSpeed(), 8.f);
    // The limit of 12 is held with a little overshoot allowed. The lower bound above shows that
    // the car really got near it.
    EXPECT_LT(car->currentSpeed(), 13.f);

    car->setInputs(0, 0, 1);
    seconds(2);
    EXPECT_LT(car->currentSpeed(), 0.5f);
    car->topSpeed = 30;
    // Also lets go of the brake set in the phase before; otherwise the car could not reach its top
    // speed.
    car->setInputs(1, 0);
    seconds(8);
    EXPECT_GT(car->forwardSpeed(), 26.f);
    EXPECT_LT(car->forwardSpeed(), 31.f);

    // The handbrake locks the rear wheels and stops it too.
    car->setInputs(0, 0, 0, true);
    // The throttle is zero here, so the handbrake does not have to work against the engine.
    seconds(3);
    EXPECT_LT(car->currentSpeed(), 0.5f);
}

// Steering drops to zero as soon as control is taken away, while the stored inputs stay as they
// were. That is why the car drives off again later without a new call to setInputs.
TEST_F(VehicleTest, WithoutControlItIgnoresItsInputsAndBrakesToRest) {
    VehicleController* car = parkedCar();
    car->setInputs(1, 0.5f);
    seconds(2);
    // An assertion that ends the test: if the car were slow already, coming to rest without
    // control would prove nothing.
    ASSERT_GT(car->currentSpeed(), 15.f);
    car->canControl = false;
    EXPECT_EQ(car->steerAngle(), 0.f);
    seconds(3);
    EXPECT_LT(car->currentSpeed(), 0.5f);
    Vec3 stopped = pos(car);
    seconds(1);
    EXPECT_LT(distance(pos(car), stopped), 0.05f);
    EXPECT_EQ(car->throttle, 1.f) << "the inputs are kept, only ignored";
    car->canControl = true;
    seconds(1);
    EXPECT_GT(car->currentSpeed(), 5.f);
}

// The throttle stays at 1 from the first phase to the last, so the car moves whenever it is
// released and any standstill comes from the frozen body or the inactive object.
TEST_F(VehicleTest, AFrozenOrSwitchedOffVehicleDoesNotDriveAndDrivesOnceReleased) {
    VehicleController* car = parkedCar();
    Rigidbody* body = car->body();
    // Frozen before the throttle is set, with no frame between the two, so the start position read
    // next is the one the car must keep.
    body->setKinematic(true);
    car->throttle = 1;
    Vec3 start = pos(car);
    seconds(2);
    EXPECT_FALSE(car->isDriving());
    EXPECT_EQ(car->wheelsOnGround(), 0);
    EXPECT_TRUE(approx(pos(car), start, 1e-4f));
    body->setKinematic(false);
    seconds(2);
    EXPECT_GT(pos(car).z - start.z, 3.f);

    car->object().setActive(false);
    Vec3 off = pos(car);
    seconds(1);
    EXPECT_FALSE(car->isDriving());
    EXPECT_TRUE(approx(pos(car), off, 1e-4f));
    car->object().setActive(true);
    seconds(1);
    EXPECT_TRUE(car->isDriving());
    EXPECT_GT(pos(car).z - off.z, 2.f);

    // Its body taken away under it: it stops driving, nothing breaks.
    world.destroy(body);
    // From here the body pointer is no longer valid; the controller has to notice the loss by
    // itself during these frames.
    seconds(0.5f);
    EXPECT_FALSE(car->isDriving());
    EXPECT_EQ(car->currentSpeed(), 0.f);
}

TEST_F(VehicleTest, TriggerVolumesOnTheRoadDoNotHoldTheWheelsUp) {
    struct Case {
        const char* what;
        Vec3 center, size;
    };
    // A flat marker under the wheels, and a tall checkpoint the wheel rays start inside.
    const Case cases[] = {{"marker", {0, 0.15f, 0}, {6, 0.2f, 8}}, {"checkpoint", {0, 1.5f, 0}, {6, 3, 8}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object* zone = world.createObject(c.what);
        zone->transform().setPosition(c.center);
        auto* box = zone->addComponent<BoxCollider>();
        box->setSize(c.size);
        box->setTrigger(true);
        VehicleController* car = makeCar({0, 1.2f, 0});
        seconds(3);
        EXPECT_EQ(car->wheelsOnGround(), 4);
        EXPECT_NEAR(pos(car).y, kRestHeight, 0.02f);
        // Car and zone both go before the next case, which puts its own at the same spot.
        world.destroy(&car->object());
        world.destroy(zone);
    }
}

TEST_F(VehicleTest, ResetPutsAnUpsideDownCarBackOnItsWheelsKeepingItsHeading) {
    VehicleController* car = makeCar({3, 2, 4}, 0);
    // Rolled by 180 degrees about its own long axis, which leaves the forward axis level, so the
    // heading can still be read while the car lies on its roof. This replaces the heading of 0
    // passed to makeCar.
    car->transform().setRotation(Quat::euler(0, 37, 180));
    seconds(2);
    ASSERT_LT(dot(car->transform().up(), Vec3::up()), -0.9f) << "it lies on its roof";
    EXPECT_EQ(car->wheelsOnGround(), 0);
    Vec3 where = pos(car);
    float heading = headingOf(car->transform());
    ASSERT_NEAR(heading, 37, 2);

    car->resetBody();
    EXPECT_GT(dot(car->transform().up(), Vec3::up()), 0.9999f);
    EXPECT_NEAR(headingOf(car->transform()), heading, 0.01f);
    EXPECT_NEAR(pos(car).x, where.x, 1e-3f);
    EXPECT_NEAR(pos(car).z, where.z, 1e-3f);
    // With the springs at full length the wheels reach the road when the body's centre is at 0.35
    // + 0.3 = 0.65. The reset leaves 0.02 above that, and the car then sinks to its rest height
    // over the following frames.
    EXPECT_NEAR(pos(car).y, 0.65f + 0.02f, 0.01f) << "the wheels just touch the road";
    EXPECT_EQ(car->currentSpeed(), 0.f);

    seconds(2);
    EXPECT_EQ(car->wheelsOnGround(), 4);
    EXPECT_NEAR(pos(car).y, kRestHeight, 0.02f);
    EXPECT_NEAR(headingOf(car->transform()), heading, 0.5f);
    EXPECT_LT(car->currentSpeed(), 0.3f);
}

// Loads a truck and drives it, then a set of controls into the same world, then a faulty
// controller into a separate one. The wheels list accepts two forms: an object with a wheel
// reference and settings, or a bare reference, as for the fourth wheel, which keeps the default
// settings.
TEST_F(VehicleTest, ACarAndItsControlsFromSceneData) {
    auto loaded = SceneLoader::loadText(world, R"({"scene": 0, "objects": [
        {"name": "Truck", "position": [0, 1, 0], "components": [
            {"type": "BoxCollider", "size": [1.8, 0.6, 4]},
            {"type": "Rigidbody", "mass": 1200},
            {"type": "VehicleController", "maxEngineForce": 7000, "topSpeed": 90, "wheels": [
                {"wheel": {"ref": "Truck/FL"}, "radius": 0.35, "front": true},
                {"wheel": {"ref": "Truck/FR"}, "radius": 0.35, "front": true, "drive": false},
                {"wheel": {"ref": "Truck/RL"}, "radius": 0.35, "stiffness": 20, "suspensionRestLength": 0.3},
                {"ref": "Truck/RR"}]}],
         "children": [
            {"name": "FL", "position": [-0.8, -0.3, 1.4]}, {"name": "FR", "position": [0.8, -0.3, 1.4]},
            {"name": "RL", "position": [-0.8, -0.3, -1.4]}, {"name": "RR", "position": [0.8, -0.3, -1.4]}]}]})",
                                         "truck");
    ASSERT_TRUE(loaded.ok) << (loaded.errors.empty() ? "" : loaded.errors[0].text());
    auto* car = world.find("Truck")->getComponent<VehicleController>();
    ASSERT_NE(car, nullptr);
    ASSERT_EQ(car->wheels.size(), 4u);
    EXPECT_EQ(car->maxEngineForce, 7000);
    EXPECT_TRUE(car->wheels[1].front);
    EXPECT_FALSE(car->wheels[1].drive);
    EXPECT_EQ(car->wheels[3].wheel.get(), world.find("RR"));
    // Compared with a freshly made wheel instead of a number, so the test still holds if the
    // default radius changes.
    EXPECT_EQ(car->wheels[3].radius, VehicleWheel{}.radius);
    car->throttle = 1;
    seconds(3);
    EXPECT_GT(car->forwardSpeed(), 15.f);

    auto controls = SceneLoader::loadText(world, R"({"scene": 0, "objects": [
        {"name": "WP", "position": [0, 0, 50]},
        {"name": "Bus", "components": [
            {"type": "Rigidbody", "mass": 900},
            {"type": "VehicleController", "wheels": []},
            {"type": "AiDriver", "waypoints": [{"ref": "WP"}], "targetSpeed": 25, "loop": true}]},
        {"name": "VehicleMainCamera", "components": [
            {"type": "Camera"}, {"type": "VehicleCamera", "distance": 9, "target": {"ref": "Bus"}}]},
        {"name": "VehicleCanvas", "components": [
            {"type": "Canvas"},
            {"type": "VehicleCanvas", "steeringWheel": {"ref": "VehicleCanvas/Wheel"},
             "gasPedal": {"ref": "VehicleCanvas/Gas"}, "steerSpeed": 5}],
         "children": [
            {"name": "Wheel", "components": [{"type": "SteeringWheel", "value": 0.25, "returnToCentre": false}]},
            {"name": "Gas", "components": [{"type": "UiButton"}]}]}]})",
                                           "controls");
    ASSERT_TRUE(controls.ok) << (controls.errors.empty() ? "" : controls.errors[0].text());
    auto* ai = world.find("Bus")->getComponent<AiDriver>();
    EXPECT_EQ(ai->waypoints.size(), 1u);
    EXPECT_TRUE(ai->loop);
    EXPECT_EQ(world.find("VehicleMainCamera")->getComponent<VehicleCamera>()->followed(), world.find("Bus"));
    auto* pad = world.find("VehicleCanvas")->getComponent<VehicleCanvas>();
    ASSERT_NE(pad->steeringWheel.get(), nullptr);
    EXPECT_FLOAT_EQ(pad->steeringWheel->value(), 0.25f);
    // The field's type does not offer returnToCentre, so the handle is cast to the concrete wheel.
    // The cast is unchecked and relies on the scene text having put a SteeringWheel there.
    EXPECT_FALSE(static_cast<SteeringWheel*>(pad->steeringWheel.get())->returnToCentre);
    EXPECT_NE(pad->gasPedal.get(), nullptr);
    EXPECT_EQ(pad->steerSpeed, 5);

    // A world of its own keeps the failed load away from the objects made above.
    World other;
    auto bad = SceneLoader::loadText(other, R"({"scene": 0, "objects": [{"name": "Bad", "components": [
        {"type": "VehicleController", "wheels": [{"wheel": null, "radius": 0}]}]}]})", "bad");
    ASSERT_FALSE(bad.ok);
    EXPECT_NE(bad.errors[0].text().find("radius must be above 0"), std::string::npos) << bad.errors[0].text();
}

// The copy is taken while the springs carry the car, so its wheel objects start about 0.123 m
// above their rest pose. Were that taken for the rest pose, the twin would settle 0.123 m too low,
// six times the tolerance.
TEST_F(VehicleTest, ACopiedCarKeepsItsWheelsRestPoses) {
    VehicleController* car = parkedCar();
    Object* copy = world.instantiate(car->object());
    copy->transform().setPosition({10, 0.6f, 0});
    auto* twin = copy->getComponent<VehicleController>();
    ASSERT_NE(twin, nullptr);
    // The reference in the copied list must point at the copy's own wheel child, otherwise the
    // twin would move the original's wheels.
    EXPECT_EQ(twin->wheels[0].wheel->parent(), copy);
    seconds(2);
    EXPECT_EQ(twin->wheelsOnGround(), 4);
    EXPECT_NEAR(pos(twin).y, kRestHeight, 0.02f) << "not sunk by the original's compressed springs";
}

// ---- AI driver ----

TEST_F(VehicleTest, AiDriverDrivesThroughItsWaypointsAndStopsAtTheLast) {
    VehicleController* car = parkedCar();
    auto* ai = car->object().addComponent<AiDriver>();
    Object* first = world.createObject("WP1");
    first->transform().setPosition({0, 0, 25});
    Object* last = world.createObject("WP2");
    last->transform().setPosition({20, 0, 45});
    ai->waypoints = {first, last};
    ai->targetSpeed = 30;

    seconds(1);
    EXPECT_GT(car->throttle, 0.f);
    ai->setEnabled(false);
    // Checked without a frame in between, so letting go has to happen inside the call that
    // disables the driver.
    EXPECT_EQ(car->throttle, 0.f) << "switched off, it lets go of the controls";
    ai->setEnabled(true);

    bool passedFirst = false;
    // At most 1000 frames, or 20 simulated seconds, so a driver that never arrives fails the
    // assertion below instead of hanging the test.
    for (int i = 0; i < 1000 && !ai->finished(); ++i) {
        world.frame(kStep);
        if (ai->currentWaypoint() == 0) {
            // Checked on the first leg alone: the target of 30 km/h plus 20 percent.
            EXPECT_LT(car->currentSpeed(), 36.f);
        }
        passedFirst = passedFirst || ai->currentWaypoint() >= 1;
    }
    ASSERT_TRUE(ai->finished());
    EXPECT_TRUE(passedFirst);
    Vec3 d = pos(car) - last->transform().position();
    // Measured in the road's plane, because the waypoints lie at y = 0 while the body's centre
    // rides about half a metre higher.
    EXPECT_LT(std::sqrt(d.x * d.x + d.z * d.z), ai->reachDistance);
    seconds(3);
    EXPECT_LT(car->currentSpeed(), 0.5f);
    d = pos(car) - last->transform().position();
    EXPECT_LT(std::sqrt(d.x * d.x + d.z * d.z), ai->reachDistance + 4) << "it stops near the last waypoint";
}

// Waypoints 10 m apart round a square of corners (±half, ±half), clockwise seen from above from
// the south-west corner northwards; the corner itself is the last.
std::vector<Ref<Object>> squareLoop(World& world, float half) {
    // The first corner is where the tests start their car, so the list begins one step north of
    // it. A half of 60 gives 12 points a side and 48 in all, the first at (-60, 0, -50).
    const Vec3 corners[] = {{-half, 0, -half}, {-half, 0, half}, {half, 0, half}, {half, 0, -half}};
    std::vector<Ref<Object>> out;
    int perSide = int(std::lround(2 * half / 10));
    for (int side = 0; side < 4; ++side)
        for (int k = 1; k <= perSide; ++k) {
            Object* w = world.createObject("WP" + std::to_string(out.size()));
            // Counting k from 1 leaves out the side's starting corner, which the side before has
            // already placed, so no point appears twice. The remainder sends the fourth side back
            // to the first corner and closes the loop.
            w->transform().setPosition(lerp(corners[side], corners[(side + 1) % 4], float(k) / float(perSide)));
            out.push_back(w);
        }
    return out;
}

// Adds a looping driver with a target of 30 km/h, or 8.33 m/s. The car's object owns the driver,
// so the returned pointer is good for as long as that object and the component live.
AiDriver* drive(VehicleController* car, std::vector<Ref<Object>> loop) {
    auto* ai = car->object().addComponent<AiDriver>();
    ai->waypoints = std::move(loop);
    ai->loop = true;
    ai->targetSpeed = 30;
    return ai;
}

// With nothing it could meet near it, a looping car rides its line: carried along it at its target
// speed, on its wheels and at the height its springs held it, round and round.
TEST_F(VehicleTest, ALoopingCarWithNothingNearRidesItsLineOnItsWheels) {
    VehicleController* car = parkedCar({-60, 0.6f, -60});
    const float restY = pos(car).y;
    AiDriver* ai = drive(car, squareLoop(world, 60));
    Transform& wheel = car->wheels[3].wheel->transform();
    float offLine = 0, offHeight = 0, fastest = 0, travelled = 0, timed = 0;
    int laps = 0, notOnWheels = 0, wheelStill = 0, last = 0;
    // The square is 480 m round, about 58 s at 30 km/h, so 70 s leave room for a full lap
    // including the start.
    for (int i = 0; i < int(70 / kStep); ++i) {
        Quat spun = wheel.localRotation();
        Vec3 before = pos(car);
        world.frame(kStep);
        ASSERT_TRUE(ai->followingLine()) << "at step " << i;
        EXPECT_TRUE(car->body()->isKinematic());
        Vec3 p = pos(car);
        // On the square's outline the larger of |x| and |z| is 60, so the difference from 60 is
        // the distance to the line. At (-59.9, 12) it gives 0.1 and fails; a cut corner shows up
        // the same way.
        offLine = std::max(offLine, std::fabs(std::max(std::fabs(p.x), std::fabs(p.z)) - 60));
        offHeight = std::max(offHeight, std::fabs(p.y - restY));
        notOnWheels += car->wheelsOnGround() != 4;
        // The first five seconds are left out, so pulling away from rest does not lower the
        // average speed.
        if (i * kStep > 5) {
            travelled += distance(before, p);
            timed += kStep;
            fastest = std::max(fastest, car->currentSpeed());
            // Counts frames in which the wheel kept its rotation. At 8.33 m/s it should turn about
            // 27 degrees per frame, so a single still frame is a failure.
            wheelStill += approx(spun, wheel.localRotation(), 1e-6f);
        }
        // The waypoint index falls only when it wraps from the end of the list to the start, which
        // makes each drop one finished lap.
        laps += ai->currentWaypoint() < last;
        last = ai->currentWaypoint();
    }
    EXPECT_GE(laps, 1);
    EXPECT_LT(offLine, 0.05f) << "m beside its line";
    EXPECT_LT(offHeight, 0.01f) << "m off the height it rested at";
    EXPECT_EQ(notOnWheels, 0);
    EXPECT_EQ(wheelStill, 0) << "its wheels turn as it goes";
    EXPECT_NEAR(travelled / timed * 3.6f, 30.f, 0.5f) << "km/h on average";
    EXPECT_LT(fastest, 30.5f);
}

// A car riding its line is simulated again, at the speed it had, before anything reaches it: it
// meets a parked car on its road as a real car does (it does not pass through), and rides its
// line again once the road is clear.
TEST_F(VehicleTest, ACarRidingItsLineIsSimulatedWhereSomethingMeetsIt) {
    // Stands on the east side, facing the way the loop runs there, so the moving car comes up from
    // behind. The way to it is 120 + 120 + 40 = 280 m, about 34 s at 30 km/h, which leaves time
    // within the 45 s for the wait behind it.
    VehicleController* parked = parkedCar({60, 0.6f, 20}, 180, "Parked");
    VehicleController* car = parkedCar({-60, 0.6f, -60});
    AiDriver* ai = drive(car, squareLoop(world, 60));
    bool rode = false, simulated = false;
    float speedAtSwitch = 0, rangeAtSwitch = 0, closest = 1e9f, blockedFor = 0;
    for (int i = 0; i < int(45 / kStep) && blockedFor < 3; ++i) {
        world.frame(kStep);
        Vec3 d = pos(car) - pos(parked);
        if (ai->followingLine()) {
            rode = true;
            // Once the car is simulated it may not go back to its line while the loop runs, since
            // the parked car is still near. Flipping to and fro would let it slide through.
            ASSERT_FALSE(simulated) << "back on its line with the parked car near";
        } else if (rode && !simulated) {
            simulated = true;
            speedAtSwitch = car->forwardSpeed();
            // The larger of the two axis distances, caught once in the first simulated frame after
            // riding the line. It must still be close to the range constant, which shows that the
            // switch came neither late nor far too early.
            rangeAtSwitch = std::max(std::fabs(d.x), std::fabs(d.z));
            EXPECT_FALSE(car->body()->isKinematic());
        }
        // Lined up in the same lane, the two boxes (4 m long) touch at 4 m between their centres.
        if (std::fabs(d.x) < 1.5f) {
            closest = std::min(closest, std::fabs(d.z));
            // Adds up time spent within 5 m in the same lane, and three seconds of it end the
            // loop. A car that drove through would leave this band too soon.
            if (std::fabs(d.z) < 5) blockedFor += kStep;
        }
    }
    ASSERT_TRUE(rode);
    ASSERT_TRUE(simulated);
    EXPECT_GT(rangeAtSwitch, AiDriver::kSimulateRange - 5) << "simulated again only once the parked car came near";
    EXPECT_GT(speedAtSwitch, 27.f) << "km/h: it goes on at the speed it rode its line with";
    EXPECT_GE(blockedFor, 3.f) << "it reached the parked car and stays held up behind it";
    EXPECT_GT(closest, 3.7f) << "m between the centres: it drove into the parked car";

    // Deactivated, not destroyed: the road counts as clear once the object no longer takes part in
    // the world.
    parked->object().setActive(false);  // the road is clear
    seconds(1);
    EXPECT_TRUE(ai->followingLine());
    EXPECT_EQ(car->wheelsOnGround(), 4);
}

// ---- on-screen controls, keys and camera ----

class VehicleCanvasTest : public VehicleTest {
protected:
    // The base fixture's members are built first, so the world is ready when the interface is
    // installed into it.
    UiSystem& ui = installUi(world);
    Object* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    VehicleCanvas* controls = nullptr;
    SteeringWheel* wheel = nullptr;

    void SetUp() override {
        // The base set-up has to run too, or there would be no road under the cars.
        VehicleTest::SetUp();
        canvasObject = world.createObject("VehicleCanvas");
        canvas = canvasObject->addComponent<Canvas>();
        controls = canvasObject->addComponent<VehicleCanvas>();
        // The object's name matters: the tests press buttons by it, as in pressButton("Gas"), so
        // renaming one here breaks them. The canvas component gets the button itself.
        auto button = [&](const char* name, Vec2 at) {
            Object* o = world.createObject(name, canvasObject);
            o->addComponent<CanvasRect>()->setAnchoredPosition(at);
            o->addComponent<UiImage>();
            return o->addComponent<UiButton>();
        };
        controls->gasPedal = button("Gas", {500, -200});
        controls->brakePedal = button("Brake", {350, -200});
        controls->leftButton = button("Left", {-500, -200});
        controls->rightButton = button("Right", {-350, -200});
        controls->handbrakeButton = button("Handbrake", {200, -200});
        Object* w = world.createObject("Wheel", canvasObject);
        w->addComponent<CanvasRect>()->setAnchoredPosition({-420, -150});
        wheel = w->addComponent<SteeringWheel>();
        controls->steeringWheel = wheel;
    }
};

// Whether a vehicle has an AI driver is known without a search on every call: it must follow
// drivers added before or after the vehicle woke, and drivers taken away.
TEST_F(VehicleCanvasTest, AVehicleWithAnAiDriverIsNobodysToSteerUntilTheDriverIsGone) {
    // The answers below are read with no frame between a change and the query, so adding or
    // destroying a driver must take effect immediately.
    VehicleController* car = parkedCar();
    auto* later = car->object().addComponent<AiDriver>();
    EXPECT_EQ(vehicle::playerVehicle(world), nullptr) << "a driver added to a vehicle on the road";
    auto* second = car->object().addComponent<AiDriver>();
    world.destroy(later);
    EXPECT_EQ(vehicle::playerVehicle(world), nullptr) << "another driver is still there";
    world.destroy(second);
    EXPECT_EQ(vehicle::playerVehicle(world), car);

    // A driver that was on the object before the vehicle came.
    world.destroy(&car->object());
    Object* driven = world.createObject("Driven");
    // The opposite order of adding: the driver is there before the vehicle exists, so the vehicle
    // has to find it when it comes.
    driven->addComponent<AiDriver>();
    driven->addComponent<VehicleController>();
    EXPECT_EQ(vehicle::playerVehicle(world), nullptr);
}

// One run of steps in which held buttons carry over from phase to phase. A press lasts until its
// release, which is why the gas works again after the canvas comes back.
TEST_F(VehicleCanvasTest, PedalsFeedThePlayersVehicleOnlyWhileTheCanvasIsEnabled) {
    VehicleController* aiCar = parkedCar({20, 0.6f, 0}, 0, "AiCar");
    aiCar->object().addComponent<AiDriver>();
    VehicleController* car = parkedCar();
    EXPECT_EQ(vehicle::playerVehicle(world), car) << "a car with an AI driver is nobody's to steer";

    world.input().pressButton("Gas");
    seconds(2);
    EXPECT_EQ(controls->fedVehicle(), car);
    EXPECT_TRUE(controls->controls().gas);
    EXPECT_EQ(car->throttle, 1.f);
    EXPECT_GT(pos(car).z, 3.f);
    EXPECT_EQ(aiCar->throttle, 0.f);

    canvas->setEnabled(false);
    seconds(0.1f);
    // Disabling has to reset the throttle as well as stop the feeding; otherwise the car would
    // drive on with the last value of 1.
    EXPECT_FALSE(controls->feeding());
    EXPECT_EQ(car->throttle, 0.f);
    world.input().keyDown("w");
    seconds(0.5f);
    EXPECT_EQ(car->throttle, 0.f) << "a disabled canvas feeds nothing, keys included";
    world.input().keyUp("w");
    canvas->setEnabled(true);
    seconds(0.1f);
    EXPECT_EQ(car->throttle, 1.f) << "the gas pedal is still held";

    // Brake while rolling forwards, then reverse.
    world.input().releaseButton("Gas");
    world.input().pressButton("Brake");
    // The same pedal has two meanings, chosen by how the car moves: rolling forwards it brakes
    // with the throttle at 0, and after standstill it gives a throttle of -1. Five seconds are
    // enough to pass from one to the other.
    seconds(0.1f);
    EXPECT_EQ(car->brake, 1.f);
    EXPECT_EQ(car->throttle, 0.f);
    seconds(5);
    EXPECT_EQ(car->throttle, -1.f);
    EXPECT_LT(car->forwardSpeed(), -1.f);
    world.input().releaseButton("Brake");
    seconds(0.1f);
    EXPECT_EQ(car->throttle, 0.f);
    EXPECT_EQ(car->brake, 0.f);

    // The vehicle set for the player takes over; the one left behind gets no more input.
    VehicleController* other = parkedCar({-20, 0.6f, 0}, 0, "Other");
    // The gas is pressed after the change, and the old car's throttle must still read 0: input
    // goes to one vehicle at a time.
    vehicle::setPlayerVehicle(world, other);
    world.input().pressButton("Gas");
    seconds(0.1f);
    EXPECT_EQ(other->throttle, 1.f);
    EXPECT_EQ(car->throttle, 0.f);
}

TEST_F(VehicleCanvasTest, TheSharedSettingChoosesBetweenTheWheelAndTheButtons) {
    VehicleController* car = parkedCar();
    for (bool useWheel : {true, false}) {
        SCOPED_TRACE(useWheel);
        vehicle::setUseSteeringWheel(useWheel);
        // The wheel is set full right while the left button is held, so the two sources disagree
        // and the sign of the steering tells which one was used.
        wheel->setValue(1);
        world.input().pressButton("Left");
        seconds(1);
        EXPECT_FLOAT_EQ(car->steer, useWheel ? 1.f : -1.f);
        world.input().releaseButton("Left");
        wheel->setValue(0.5f);
        seconds(1);
        EXPECT_FLOAT_EQ(car->steer, 0.f);
    }
    // Let go, the wheel springs back to straight.
    vehicle::setUseSteeringWheel(true);
    // The slider runs from 0 to 1 with straight at 0.5, so 0.2 becomes 2 * 0.2 - 1 = -0.6, a turn
    // to the left.
    world.input().push({InputEvent::Kind::SetSlider, "Wheel", {}, {}, 0.2f});
    seconds(0.1f);
    EXPECT_NEAR(car->steer, -0.6f, 1e-5f);
    world.input().tap("Wheel");
    seconds(0.1f);
    EXPECT_FLOAT_EQ(wheel->value(), 0.5f);
    EXPECT_FLOAT_EQ(car->steer, 0.f);
}

// Runs nine keys in both steering modes and checks that letting go brings the controls back to
// zero, which also gives the next key a neutral start.
TEST_F(VehicleCanvasTest, KeysWorkTheSameControls) {
    struct Case {
        const char* key;
        float throttle, steer;
        bool handbrake;
    };
    const Case cases[] = {
        {"w", 1, 0, false},     {"up", 1, 0, false},     {"s", -1, 0, false},   {"down", -1, 0, false},
        {"a", 0, -1, false},    {"left", 0, -1, false},  {"d", 0, 1, false},    {"right", 0, 1, false},
        {"space", 0, 0, true},
    };
    VehicleController* car = makeCar({0, 0.6f, 0});
    // Standing still matters for the s and down keys: on a car rolling forwards they would brake
    // instead of giving a throttle of -1. The inputs are still stored, so they can be read.
    car->canControl = false;  // keeps it in place while the keys are read
    seconds(1);
    for (bool useWheel : {true, false}) {
        vehicle::setUseSteeringWheel(useWheel);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.key) + (useWheel ? " (wheel)" : " (buttons)"));
            world.input().keyDown(c.key);
            seconds(0.5f);
            EXPECT_EQ(car->throttle, c.throttle);
            EXPECT_FLOAT_EQ(car->steer, c.steer);
            EXPECT_EQ(car->handbrake, c.handbrake);
            if (useWheel) {
                EXPECT_FLOAT_EQ(wheel->steer(), c.steer) << "the keys turn the on-screen wheel";
            }
            world.input().keyUp(c.key);
            seconds(0.5f);
            EXPECT_EQ(car->throttle, 0.f);
            EXPECT_FLOAT_EQ(car->steer, 0.f);
        }
    }
}

// The camera gets no target, so it has to find the player's vehicle by itself. The first half
// checks it on the move, the second at rest.
TEST_F(VehicleCanvasTest, FollowCameraEndsUpBehindAndAboveThePlayersCar) {
    VehicleController* car = parkedCar({0, 0.6f, 0}, 90);
    Object* camObject = world.createObject("VehicleMainCamera");
    camObject->addComponent<Camera>();
    auto* follow = camObject->addComponent<VehicleCamera>();
    world.input().pressButton("Gas");
    world.input().pressButton("Right");
    // The Right button steers only when the buttons are chosen; with the wheel selected the press
    // would do nothing.
    vehicle::setUseSteeringWheel(false);
    seconds(3);
    world.input().releaseButton("Right");
    seconds(1);
    EXPECT_EQ(follow->followed(), &car->object());
    Vec3 rel = camObject->transform().position() - pos(car);
    Vec3 ahead = car->transform().forward();
    // The offset is projected onto the car's forward direction in the road's plane. Being more
    // negative than the set distance means the camera trails a moving car by more than that.
    EXPECT_LT(rel.x * ahead.x + rel.z * ahead.z, -follow->distance) << "behind, lagging a little";
    // Once the car stands, the camera settles at its place.
    car->canControl = false;
    // The gas is still held, but without control it is ignored and the car brakes, so the camera
    // has a standing car to settle behind.
    seconds(4);
    ASSERT_LT(car->currentSpeed(), 0.5f);

    rel = camObject->transform().position() - pos(car);
    ahead = car->transform().forward();
    float behind = -(rel.x * ahead.x + rel.z * ahead.z);
    EXPECT_NEAR(behind, follow->distance, 0.1f);
    // The sideways part of the offset. With the car facing +x, ahead is (1, 0) and this comes to
    // -rel.z, how far the camera stands to one side.
    EXPECT_NEAR(rel.x * ahead.z - rel.z * ahead.x, 0, 0.2f) << "straight behind";
    EXPECT_NEAR(rel.y, follow->height, 0.1f);
    // The expected view goes to a point 1 m above the car's position, not to its centre; a dot
    // product above 0.99 allows about 8 degrees.
    Vec3 look = (pos(car) + Vec3(0, 1, 0) - camObject->transform().position()).normalized();
    EXPECT_GT(dot(camObject->transform().forward(), look), 0.99f);

    // With the clock stopped the camera holds still.
    world.clock().setTimeScale(0);
    Vec3 held = camObject->transform().position();
    // Frames still run here, but with a time scale of 0 they advance no game time.
    seconds(0.5f);
    EXPECT_TRUE(approx(camObject->transform().position(), held, 1e-5f));
}

}  // namespace
