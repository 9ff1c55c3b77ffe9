// What the mission flow looks up in scene 2, checked by the scene linter.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/mission/GameController.h"
#include "platform/core/world.h"
#include "platform/packages/minimap/minimap.h"
#include "platform/packages/vehicle/vehicle_canvas.h"
#include "platform/packages/vehicle/vehicle_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene_lint.h"
#include "platform/ui/canvas.h"
#include "platform/ui/toolkit2d.h"

namespace rr::game {

namespace {

constexpr int kMission = 2;

// The two groups are checked differently: failure dialogs must wait off-screen along x and need
// "FreeLevelUp", completion dialogs wait along y and need "NextLevelBtnUp".
const char* const kFailureDialogs[] = {"TimeOverDialog", "GameOverDialog", "LevelOverDialog"};
const char* const kCompletionDialogs[] = {"LevelCompleteDialog", "GameCompleteDialog"};

// Operations bound on "GamePlay" by the buttons at or below the object.
std::set<std::string> boundOnGamePlay(const Object& root) {
    std::set<std::string> ops;
    // An explicit stack replaces recursion. The visiting order does not matter because the result
    // is a set, in which two buttons bound to the same operation count once.
    std::vector<const Object*> todo{&root};
    while (!todo.empty()) {
        const Object* o = todo.back();
        todo.pop_back();
        // Only release bindings are collected, so an operation bound to a press does not satisfy
        // requireButtons.
        if (auto* button = o->getComponent<Button>())
            for (const auto& b : button->onRelease)
                if (b.target && b.target->name() == "GamePlay") ops.insert(b.operation);
        for (const Object* child : o->children()) todo.push_back(child);
    }
    return ops;
}

// Each missing operation is a problem of its own, so a dialog lacking two buttons yields two
// lines. It does not matter which button below the object carries the binding.
void requireButtons(World& world, LintReport& report, const char* object, std::vector<std::string> operations) {
    Object* o = lintFind(world, object);
    if (!o) return;  // reported by the object rule
    auto bound = boundOnGamePlay(*o);
    for (const auto& op : operations)
        if (!bound.count(op))
            report.problem(std::string("\"") + object + "\" has no button bound to \"GamePlay\" " + op);
}

// A dialog must wait wholly outside the 1280x720 reference screen, along its axis.
void requireOffScreen(World& world, LintReport& report, const char* name, bool alongX) {
    // Works in world units relative to the sprite camera, so the camera may stand anywhere. The
    // dialog's edges come from its sprite rectangle times its world scale; other sprites below the
    // dialog are not measured.
    Object* dialog = lintFind(world, name);
    Object* camera = lintFind(world, "SpriteCamera");
    if (!dialog || !camera) return;
    auto* plane = camera->getComponent<SpritePlane>();
    auto* sprite = dialog->getComponent<Sprite>();
    if (!plane || !sprite) {
        report.problem(std::string("\"") + name + "\" needs a Sprite and \"SpriteCamera\" a SpritePlane");
        return;
    }
    Vec3 at = dialog->transform().position() - camera->transform().position();
    Vec3 scale = dialog->transform().lossyScale();
    Rect r = sprite->localRect();
    // Half the screen in world units. With 100 pixels to a unit that is 6.4 along x and 3.6 along
    // y.
    float half = alongX ? 640.f / plane->unitPixels : 360.f / plane->unitPixels;
    float lo = alongX ? at.x + r.x * scale.x : at.y + r.y * scale.y;
    float hi = lo + (alongX ? r.width * scale.x : r.height * scale.y);
    // Touching the edge counts as outside. With half at 6.4, a dialog centred 15 to the right and
    // 6 wide spans 12 to 18 and passes; centred at 9 it spans 6 to 12 and is reported.
    if (!(lo >= half || hi <= -half))
        report.problem(std::string("\"") + name + "\" must wait off-screen along " + (alongX ? "x" : "y") +
                       " (it reaches into the screen)");
    // The axis across the travel is tested in local coordinates, so it is the offset from the
    // parent that must be zero, not the distance from the camera.
    float local = alongX ? dialog->transform().localPosition().y : dialog->transform().localPosition().x;
    if (std::fabs(local) > 1e-4f)
        report.problem(std::string("\"") + name + "\" must stand centred across its axis of travel");
}

// ---- vehicles and the ground under them ----

bool isAtOrBelow(const Object* o, const Object& root) {
    // The root itself counts, and a null object gives false. Callers that want strictly below must
    // exclude the root themselves, as the wheel check does.
    for (; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

// The walk starts at the object itself, so a collider beside its own Rigidbody counts too.
// groundBelow uses this to leave out whatever belongs to a body; otherwise a vehicle's own
// colliders could pass for the ground beneath it.
bool hasBodyAbove(const Object* o) {
    for (; o; o = o->parent())
        if (o->getComponent<Rigidbody>()) return true;
    return false;
}

// Calls fn for the root as well as for everything below it. No test for active objects is made
// here, so a caller that cares must make it, as groundBelow does.
template <class Fn>
void eachObject(const Object& root, Fn&& fn) {
    std::vector<const Object*> todo{&root};
    while (!todo.empty()) {
        const Object* o = todo.back();
        todo.pop_back();
        fn(*o);
        for (const Object* child : o->children()) todo.push_back(child);
    }
}

// The box's eight corners in the world.
std::vector<Vec3> corners(const BoxCollider& box) {
    std::vector<Vec3> out;
    Vec3 half = box.size() * 0.5f;
    // The three low bits of i choose the side on x, y and z. For example i = 5 has bits 1 and 4
    // set and gives +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
        Vec3 local = box.center() + Vec3{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z};
        out.push_back(box.object().transform().transformPoint(local));
    }
    return out;
}

// The point is taken into the box's local frame, which undoes rotation and scale, so the unscaled
// size can be compared directly. A point on the surface counts as inside.
bool insideBox(const BoxCollider& box, Vec3 world) {
    Vec3 p = box.object().transform().inverseTransformPoint(world) - box.center();
    Vec3 half = box.size() * 0.5f;
    return std::fabs(p.x) <= half.x && std::fabs(p.y) <= half.y && std::fabs(p.z) <= half.z;
}

// Where the vertical line through `from` crosses the triangle, if it does.
std::optional<float> downOntoTriangle(Vec3 from, Vec3 a, Vec3 b, Vec3 c) {
    // Barycentric coordinates in the ground plane (x, z).
    float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
    if (std::fabs(d) < 1e-9f) return std::nullopt;  // seen edge-on from above
    // u and w are the weights of a and b, and c gets the rest. For a point straight above a they
    // are 1 and 0, which gives a.y. Points on an edge are accepted, so a line through the seam of
    // two triangles is not lost. The height of `from` plays no part; the caller checks the range.
    float u = ((b.z - c.z) * (from.x - c.x) + (c.x - b.x) * (from.z - c.z)) / d;
    float w = ((c.z - a.z) * (from.x - c.x) + (a.x - c.x) * (from.z - c.z)) / d;
    if (u < 0 || w < 0 || u + w > 1) return std::nullopt;
    return u * a.y + w * b.y + (1 - u - w) * c.y;
}

// Height of the first solid static box or triangle mesh (what the scene's ground is made of) that a
// ray straight down from `from` meets within `reach`.
std::optional<float> groundBelow(const World& world, Vec3 from, float reach) {
    // Holds the highest surface found so far. The ray points down, so the highest hit at or below
    // `from` is the one it meets first, whatever order the objects are visited in.
    std::optional<float> best;
    for (const Object* root : world.roots()) {
        eachObject(*root, [&](const Object& o) {
            // What is switched off cannot carry a vehicle, and what belongs to a body may move, so
            // neither counts as ground.
            if (!o.activeInHierarchy() || hasBodyAbove(&o)) return;
            for (const BoxCollider* box : o.getComponents<BoxCollider>()) {
                if (!box->enabled() || box->isTrigger()) continue;
                // The ray in the box's frame (the scale folded in keeps the ray's parameter).
                const Transform& t = o.transform();
                Vec3 s = t.lossyScale();
                // A box flattened on an axis would cause a division by zero when the direction is
                // scaled below.
                if (std::fabs(s.x) < 1e-6f || std::fabs(s.y) < 1e-6f || std::fabs(s.z) < 1e-6f) continue;
                Vec3 p = t.inverseTransformPoint(from) - box->center();
                Vec3 d = t.rotation().inverse() * Vec3{0, -1, 0};
                // Dividing by the scale keeps the ray's parameter in world units. An unrotated box
                // with y scale 2 gets d.y = -0.5, so one unit along the ray is half a local unit,
                // and `from.y - enter` is still a world height.
                d = {d.x / s.x, d.y / s.y, d.z / s.z};
                Vec3 half = box->size() * 0.5f;
                // The part of the ray inside the box, narrowed axis by axis from the whole reach.
                // When `from` already lies inside the box, enter stays 0 and the ground height is
                // from.y itself.
                float enter = 0, leave = reach;
                const float pa[3] = {p.x, p.y, p.z}, da[3] = {d.x, d.y, d.z}, ha[3] = {half.x, half.y, half.z};
                for (int k = 0; k < 3 && enter <= leave; ++k) {
                    // The ray runs parallel to this pair of faces, so dividing is not possible. It
                    // is either between them all the way, which changes nothing, or never, and
                    // then enter is pushed past leave to reject the box.
                    if (std::fabs(da[k]) < 1e-9f) {
                        if (std::fabs(pa[k]) > ha[k]) enter = reach + 1;
                        continue;
                    }
                    // Parameters at which the ray crosses the two faces, in either order, hence
                    // the min and max. With a half height of 0.5, p.y = 1.5 and d.y = -1, a is 2
                    // and b is 1, so the ray is inside from 1 to 2.
                    float a = (-ha[k] - pa[k]) / da[k], b = (ha[k] - pa[k]) / da[k];
                    enter = std::max(enter, std::min(a, b));
                    leave = std::min(leave, std::max(a, b));
                }
                if (enter <= leave && (!best || from.y - enter > *best)) best = from.y - enter;
            }
            for (const MeshCollider* mesh : o.getComponents<MeshCollider>()) {
                if (!mesh->enabled() || mesh->isTrigger()) continue;
                const auto& v = mesh->vertices();
                const auto& tri = mesh->triangles();
                // Three indices make a triangle; an incomplete group at the end is left out.
                for (size_t i = 0; i + 2 < tri.size(); i += 3) {
                    // A triangle that names a vertex past the end of the list is passed over
                    // instead of reading outside it.
                    if (size_t(std::max({tri[i], tri[i + 1], tri[i + 2]})) >= v.size()) continue;
                    // The corners are moved to world space first, so the height returned is a
                    // world height. It counts only between `from` and `reach` below it, and only
                    // when higher than the best so far.
                    if (auto y = downOntoTriangle(from, o.transform().transformPoint(v[tri[i]]),
                                                  o.transform().transformPoint(v[tri[i + 1]]),
                                                  o.transform().transformPoint(v[tri[i + 2]]));
                        y && *y <= from.y && *y >= from.y - reach && (!best || *y > *best))
                        best = y;
                }
            }
        });
    }
    return best;
}

// A vehicle stands where the scene puts it: its tyres (a road vehicle's wheels, or the object's
// origin for the others) on the ground there.
void requireOnGround(const World& world, LintReport& report, Vec3 foot, const std::string& what) {
    constexpr float kTolerance = 0.05f;
    // The search starts 1 above the foot, so that a sunken vehicle still finds the surface over
    // its tyres, and ends 2 below it. For a foot at 0.2 over ground at 0 it covers 1.2 down to
    // -1.8 and reports 0.20 above the ground, as this exceeds the tolerance.
    std::optional<float> ground = groundBelow(world, foot + Vec3{0, 1, 0}, 3);
    if (!ground)
        report.problem("no ground under " + what + " (within 2 units below it)");
    else if (std::fabs(*ground - foot.y) > kTolerance) {
        char by[32];
        std::snprintf(by, sizeof by, "%.2f", std::fabs(foot.y - *ground));
        report.problem(what + (foot.y > *ground ? " stands " : " sinks ") + by +
                       (foot.y > *ground ? " above the ground" : " into the ground"));
    }
}

void checkRoadVehicle(const World& world, LintReport& report, const Object& car, const VehicleController& vc,
                      const std::string& name) {
    auto* body = car.getComponent<Rigidbody>();
    if (body && body->isKinematic()) report.problem(name + " has a VehicleController on a kinematic body: it never drives");
    if (vc.wheels.empty()) report.problem(name + " has no wheels");
    bool anyFront = false, anyDrive = false;
    // The solid boxes of the whole vehicle, gathered once and then held against each wheel.
    // Triggers are left out because they do not carry weight.
    std::vector<const BoxCollider*> shape;
    eachObject(car, [&](const Object& o) {
        for (const BoxCollider* box : o.getComponents<BoxCollider>())
            if (!box->isTrigger()) shape.push_back(box);
    });
    for (size_t i = 0; i < vc.wheels.size(); ++i) {
        const VehicleWheel& w = vc.wheels[i];
        std::string wheel = name + " wheel " + std::to_string(i);
        const Object* o = w.wheel.get();
        if (!o) {
            report.problem(wheel + " has no object");
            continue;
        }
        // Reached only by wheels that have an object, so a slot without one cannot satisfy the
        // demand for a front or drive wheel.
        anyFront |= w.front;
        anyDrive |= w.drive;
        // isAtOrBelow accepts the vehicle itself, so that case is ruled out separately: a wheel
        // must be an object of its own.
        if (o == &car || !isAtOrBelow(o, car)) report.problem(wheel + " (\"" + o->name() + "\") is not below the vehicle");
        bool collides = false;
        eachObject(*o, [&](const Object& part) { collides |= !part.getComponents<Collider>().empty(); });
        if (collides) report.problem(wheel + " (\"" + o->name() + "\") carries a collider; the wheel is a ray");
        Vec3 centre = o->transform().position();
        // Heights are compared in the vehicle's own frame, so the result does not depend on how it
        // is tilted or turned in the scene.
        float axle = car.transform().inverseTransformPoint(centre).y;
        for (const BoxCollider* box : shape) {
            // A box on the wheel itself has just been reported as a wheel carrying a collider and
            // is not reported twice.
            if (isAtOrBelow(&box->object(), *o)) continue;
            float lowest = 1e9f;
            for (Vec3 c : corners(*box)) lowest = std::min(lowest, car.transform().inverseTransformPoint(c).y);
            // Two layouts are refused: a box around the wheel's centre, and a box reaching below
            // the axle anywhere on the vehicle. With the axle at local height 0.4, a box whose
            // lowest corner is at 0.3 is reported; one ending at 0.5 passes unless it encloses the
            // centre.
            if (insideBox(*box, centre) || lowest < axle)
                report.problem(name + "'s collider on \"" + box->object().name() + "\" covers " + wheel +
                               ": the body would rest on it");
        }
        // The tyre's lowest point is the centre less the radius, straight down in the world. A
        // centre at 0.35 with radius 0.35 puts the foot at 0.
        requireOnGround(world, report, centre - Vec3{0, w.radius, 0}, wheel);
    }
    // Asked only when there are wheels, so an empty list is reported once and not three times.
    if (!vc.wheels.empty() && !anyFront) report.problem(name + " has no front (steering) wheel");
    if (!vc.wheels.empty() && !anyDrive) report.problem(name + " has no drive wheel");
}

// The driving canvas: each of its controls given, on the canvas, drawn, inside the reference
// screen and clear of the others.
void checkDrivingCanvas(World& world, LintReport& report) {
    Object* canvasObject = lintFind(world, "VehicleCanvas");
    auto* vc = canvasObject ? canvasObject->getComponent<VehicleCanvas>() : nullptr;
    if (!vc) return;  // reported by the component rule
    const Vec2 screen{1280, 720};
    struct Part {
        const char* field;
        const UiControl* control;
    };
    // Pairs each control with its field name, so that a problem names the field to mend in the
    // scene even when nothing is assigned to it.
    const Part parts[] = {{"steeringWheel", vc->steeringWheel.get()}, {"gasPedal", vc->gasPedal.get()},
                          {"brakePedal", vc->brakePedal.get()},       {"leftButton", vc->leftButton.get()},
                          {"rightButton", vc->rightButton.get()},     {"handbrakeButton", vc->handbrakeButton.get()}};
    std::vector<std::pair<std::string, Rect>> placed;
    for (const Part& p : parts) {
        std::string what = std::string("VehicleCanvas.") + p.field;
        if (!p.control) {
            report.problem(what + " is not set");
            continue;
        }
        const Object& o = p.control->object();
        if (!isAtOrBelow(&o, *canvasObject)) report.problem(what + " (\"" + o.name() + "\") is not on \"VehicleCanvas\"");
        if (!p.control->isCanvasElement()) report.problem(what + " (\"" + o.name() + "\") is not a canvas control");
        if (!o.getComponent<UiImage>()) report.problem(what + " (\"" + o.name() + "\") has no UiImage to show it");
        auto rect = o.getComponent<CanvasRect>() ? o.getComponent<CanvasRect>()->screenRect(screen) : std::nullopt;
        if (!rect) {
            report.problem(what + " (\"" + o.name() + "\") needs a CanvasRect on the canvas");
            continue;
        }
        // A control may touch the edge of the screen: one starting at x 1080 with width 200 ends
        // at exactly 1280 and passes.
        if (rect->x < 0 || rect->y < 0 || rect->x + rect->width > screen.x || rect->y + rect->height > screen.y)
            report.problem(what + " (\"" + o.name() + "\") reaches off the 1280x720 screen");
        // Compares with the controls placed earlier, so each overlapping pair is reported once.
        // Shared edges are no overlap: 0 to 200 beside 200 to 400 is fine.
        for (const auto& [other, r] : placed)
            if (rect->x < r.x + r.width && r.x < rect->x + rect->width && rect->y < r.y + r.height &&
                r.y < rect->y + rect->height)
                report.problem(what + " (\"" + o.name() + "\") overlaps \"" + other + "\"");
        // Added after the comparison, so that a control is not found to overlap itself. One that
        // reaches off the screen is still added and compared with later ones.
        placed.emplace_back(o.name(), *rect);
    }
    if (vc->steeringWheel && !dynamic_cast<const SteeringWheel*>(vc->steeringWheel.get()))
        report.problem("VehicleCanvas.steeringWheel is not a SteeringWheel (it would not spring back)");
}

}  // namespace

// Collects the demands on the scene: first which named objects, components, array sizes and
// bindings must exist, then rules that walk the world. The rules return quietly when an object or
// component is missing, because the plain demands made here already cover it.
RR_LINT_RULES([](SceneLint& lint) {
    std::vector<std::string> named = {
        "GamePlay", "PauseBtn", "TimerText", "TimerBg", "PauseDialog", "VehicleMainCamera", "SpriteCamera",
        "M_Camera", "BusSpeed", "CurrentMission", "BgMission", "VehicleCanvas", "Ice cream Cycle With Baby",
        "Milk Animation", "RatePrompt"};
    for (const char* d : kFailureDialogs) named.push_back(d);
    for (const char* d : kCompletionDialogs) named.push_back(d);
    for (int n = 1; n <= 17; ++n) named.push_back("Level" + std::to_string(n));
    for (int n = 1; n <= 7; ++n) named.push_back("CameraLevel" + std::to_string(n));
    for (const auto& name : named) {
        lint.requireObject(kMission, name);  // active as loaded: found by name on the first frame
        // The mission code finds these objects by name, so a second object of the same name would
        // make it uncertain which one is meant.
        lint.requireUniqueName(kMission, name);
    }
    // Unlike the names above, these are not required to be active as loaded. The body matters
    // because GameWin::freezeTruck finds "Model_Truck" by name and makes its Rigidbody kinematic.
    for (const char* name : {"Model_Truck", "Model_Trucks_Flatbed"}) {
        lint.requireObject(kMission, name, false);
        lint.requireComponent(kMission, name, "Rigidbody");
    }

    // At run time mission_interface.cpp answers a missing pause button or canvas component with no
    // more than a debug line, so gaps in the components below are caught here instead.
    lint.requireComponent(kMission, "GamePlay", "GameController");
    lint.requireComponent(kMission, "PauseBtn", "Sprite");
    lint.requireComponent(kMission, "PauseBtn", "Button");
    lint.requireComponent(kMission, "TimerText", "TextMesh");
    lint.requireComponent(kMission, "TimerBg", "Sprite");
    lint.requireComponent(kMission, "SpriteCamera", "SpritePlane");
    lint.requireComponent(kMission, "VehicleCanvas", "Canvas");
    lint.requireComponent(kMission, "VehicleCanvas", "VehicleCanvas");
    lint.requireComponent(kMission, "VehicleMainCamera", "Camera");
    lint.requireComponent(kMission, "VehicleMainCamera", "VehicleCamera");
    lint.requireComponent(kMission, "Ice cream Cycle With Baby", "Animation");
    lint.requireComponent(kMission, "Milk Animation", "Animation");

    lint.requireArraySize(kMission, "GamePlay", "GameController", "controls", 5);
    lint.requireArraySize(kMission, "GamePlay", "GameController", "cars", 7);
    lint.requireArraySize(kMission, "GamePlay", "GameController", "things", 6);
    lint.requireArraySize(kMission, "GamePlay", "GameController", "mapicon", 5);

    lint.requireBindings(kMission, "Button", "onPress");
    lint.requireBindings(kMission, "Button", "onRelease");
    lint.requireBindings(kMission, "UiButton", "onRelease");
    lint.requireBindings(kMission, "UiButton", "onClick");

    lint.addRule(kMission, "mission buttons", [](World& world, LintReport& report) {
        requireButtons(world, report, "PauseBtn", {"PauseBtnUp"});
        requireButtons(world, report, "PauseDialog", {"ResumeBtnUp", "MenuBtnUp"});
        for (const char* d : kFailureDialogs) requireButtons(world, report, d, {"ReplayBtnUp", "MenuBtnUp", "FreeLevelUp"});
        for (const char* d : kCompletionDialogs)
            requireButtons(world, report, d, {"NextLevelBtnUp", "ReplayBtnUp", "MenuBtnUp"});
        Object* gameplay = lintFind(world, "GamePlay");
        auto* controller = gameplay ? gameplay->getComponent<GameController>() : nullptr;
        // An unset briefing is left to the "mission controller fields" rule, so it is reported
        // once.
        if (controller && controller->storybg && !boundOnGamePlay(*controller->storybg).count("okbtn"))
            report.problem("the briefing (GameController.storybg) has no OK button bound to \"GamePlay\" okbtn");
    });

    lint.addRule(kMission, "dialogs off-screen", [](World& world, LintReport& report) {
        requireOffScreen(world, report, "PauseDialog", true);
        // Off-screen alone is not enough for this dialog: its local x must also equal
        // kPauseDialogAway, or it would rest in a different place after the first resume.
        if (Object* pause = lintFind(world, "PauseDialog");
            pause && std::fabs(pause->transform().localPosition().x - GameController::kPauseDialogAway) > 1e-4f)
            report.problem("\"PauseDialog\" must wait at local x 15, where resuming sends it back");
        for (const char* d : kFailureDialogs) requireOffScreen(world, report, d, true);
        for (const char* d : kCompletionDialogs) requireOffScreen(world, report, d, false);
    });

    lint.addRule(kMission, "mission controller fields", [](World& world, LintReport& report) {
        Object* gameplay = lintFind(world, "GamePlay");
        auto* c = gameplay ? gameplay->getComponent<GameController>() : nullptr;
        if (!c) return;
        if (!c->map || !c->map->getComponent<Minimap>()) report.problem("GameController.map needs a Minimap view");
        // Stays null when `position` is unset or has no body, so one message covers both cases
        // along with a body that is not kinematic.
        Rigidbody* body = c->position ? c->position->getComponent<Rigidbody>() : nullptr;
        if (!body || !body->isKinematic()) report.problem("GameController.position needs a kinematic Rigidbody");
        if (!c->storybg) report.problem("GameController.storybg is not set");
        // Empty entries are allowed through here; only a vehicle that is set must have a body.
        for (size_t n = 0; n < c->cars.size(); ++n)
            if (c->cars[n] && !c->cars[n]->getComponent<Rigidbody>())
                report.problem("GameController.cars[" + std::to_string(n) + "] has no Rigidbody");
    });

    lint.addRule(kMission, "vehicles", [](World& world, LintReport& report) {
        Object* gameplay = lintFind(world, "GamePlay");
        auto* c = gameplay ? gameplay->getComponent<GameController>() : nullptr;
        if (!c) return;
        for (size_t n = 0; n < c->cars.size(); ++n) {
            const Object* car = c->cars[n].get();
            if (!car) continue;
            std::string name = "GameController.cars[" + std::to_string(n) + "] (\"" + car->name() + "\")";
            // A VehicleController marks a road vehicle, whose wheels are checked one by one. The
            // others are judged by their origin, which must therefore lie at ground level in the
            // model.
            if (auto* vc = car->getComponent<VehicleController>())
                checkRoadVehicle(world, report, *car, *vc, name);
            else
                requireOnGround(world, report, car->transform().position(), name);
        }
    });

    lint.addRule(kMission, "driving canvas", [](World& world, LintReport& report) { checkDrivingCanvas(world, report); });
});

}  // namespace rr::game
