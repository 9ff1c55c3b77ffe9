// What the mission flow looks up in scene 2, checked by the scene linter.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/mission/GameController.h"
#include "platform/core/world.h"
#include "platform/packages/minimap/minimap.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene_lint.h"
#include "platform/ui/toolkit2d.h"

namespace rr::game {

namespace {

constexpr int kMission = 2;

const char* const kFailureDialogs[] = {"TimeOverDialog", "GameOverDialog", "LevelOverDialog"};
const char* const kCompletionDialogs[] = {"LevelCompleteDialog", "GameCompleteDialog"};

// Operations bound on "GamePlay" by the buttons at or below the object.
std::set<std::string> boundOnGamePlay(const Object& root) {
    std::set<std::string> ops;
    std::vector<const Object*> todo{&root};
    while (!todo.empty()) {
        const Object* o = todo.back();
        todo.pop_back();
        if (auto* button = o->getComponent<Button>())
            for (const auto& b : button->onRelease)
                if (b.target && b.target->name() == "GamePlay") ops.insert(b.operation);
        for (const Object* child : o->children()) todo.push_back(child);
    }
    return ops;
}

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
    float half = alongX ? 640.f / plane->unitPixels : 360.f / plane->unitPixels;
    float lo = alongX ? at.x + r.x * scale.x : at.y + r.y * scale.y;
    float hi = lo + (alongX ? r.width * scale.x : r.height * scale.y);
    if (!(lo >= half || hi <= -half))
        report.problem(std::string("\"") + name + "\" must wait off-screen along " + (alongX ? "x" : "y") +
                       " (it reaches into the screen)");
    float local = alongX ? dialog->transform().localPosition().y : dialog->transform().localPosition().x;
    if (std::fabs(local) > 1e-4f)
        report.problem(std::string("\"") + name + "\" must stand centred across its axis of travel");
}

}  // namespace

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
        lint.requireUniqueName(kMission, name);
    }
    for (const char* name : {"Model_Truck", "Model_Trucks_Flatbed"}) {
        lint.requireObject(kMission, name, false);
        lint.requireComponent(kMission, name, "Rigidbody");
    }

    lint.requireComponent(kMission, "GamePlay", "GameController");
    lint.requireComponent(kMission, "PauseBtn", "Sprite");
    lint.requireComponent(kMission, "PauseBtn", "Button");
    lint.requireComponent(kMission, "TimerText", "TextMesh");
    lint.requireComponent(kMission, "TimerBg", "Sprite");
    lint.requireComponent(kMission, "SpriteCamera", "SpritePlane");
    lint.requireComponent(kMission, "VehicleCanvas", "Canvas");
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
        if (controller && controller->storybg && !boundOnGamePlay(*controller->storybg).count("okbtn"))
            report.problem("the briefing (GameController.storybg) has no OK button bound to \"GamePlay\" okbtn");
    });

    lint.addRule(kMission, "dialogs off-screen", [](World& world, LintReport& report) {
        requireOffScreen(world, report, "PauseDialog", true);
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
        Rigidbody* body = c->position ? c->position->getComponent<Rigidbody>() : nullptr;
        if (!body || !body->isKinematic()) report.problem("GameController.position needs a kinematic Rigidbody");
        if (!c->storybg) report.problem("GameController.storybg is not set");
        for (size_t n = 0; n < c->cars.size(); ++n)
            if (c->cars[n] && !c->cars[n]->getComponent<Rigidbody>())
                report.problem("GameController.cars[" + std::to_string(n) + "] has no Rigidbody");
    });
});

}  // namespace rr::game
