// What the main menu's behaviours look up in scene 0, checked by the scene linter.
#include <cmath>
#include <string>

#include "game/ads/ConcentAndPolicy.h"
#include "game/ads/privacyPolicy.h"
#include "game/menus/MainMenu.h"
#include "game/menus/OptionsPanel.h"
#include "game/menus/lint_support.h"
#include "game/menus/textfield.h"
#include "platform/scene/scene_lint.h"
#include "platform/ui/toolkit2d.h"

namespace rr::game {
namespace {

constexpr int kMenu = 0;

using menu_lint::behaviourOn;
using menu_lint::requireSet;

// The object's place among the top-level objects, or -1 when it is missing or is a child of
// another object. The first match is enough for the names used here, because their uniqueness is
// required separately.
int rootIndex(World& world, const char* name) {
    const auto& roots = world.roots();
    for (size_t i = 0; i < roots.size(); ++i)
        if (roots[i]->name() == name) return static_cast<int>(i);
    return -1;
}

// The require calls state fixed demands on scene 0 by name. The addRule bodies receive the world
// and a report, for checks that need positions, order or references.
RR_LINT_RULES([](SceneLint& lint) {
    for (const char* name : {"MainMenu", "textfield", "privacyPolicy", "ConcentAndPolicy", "LockInApps",
                             "AdsManager", "MobAdsNetwork"}) {
        lint.requireUniqueName(kMenu, name);
        // The one string serves as both object name and component name: the object "textfield"
        // must carry a textfield.
        lint.requireComponent(kMenu, name, name);
    }
    // Found by name by MainMenu and textfield while the menu runs.
    for (const char* name : {"Title", "BtnPlay", "Experiment", "Quitpanel", "ok"}) {
        lint.requireObject(kMenu, name);
        lint.requireUniqueName(kMenu, name);
    }
    // Found by name by the menu's blocking check.
    lint.requireUniqueName(kMenu, "Options");
    lint.requireComponent(kMenu, "Options", "OptionsPanel");
    lint.requireComponent(kMenu, "Quitpanel", "AudioSource");
    lint.requireComponent(kMenu, "BtnPlay", "Button");
    lint.requireComponent(kMenu, "SpriteCamera", "SpritePlane");
    lint.requireTag(kMenu, "MainCamera");
    // The scene mixes two kinds of button with differently named events, so each kind and event is
    // listed separately.
    lint.requireBindings(kMenu, "Button", "onRelease");
    lint.requireBindings(kMenu, "Button", "onPress");
    lint.requireBindings(kMenu, "UiButton", "onClick");

    lint.addRule(kMenu, "vehicle cards 14 apart", [](World& world, LintReport& report) {
        Object* row = lintFind(world, "Experiment");
        // A missing row is already demanded by requireObject above, so this rule ends quietly
        // instead of reporting it twice.
        if (!row) return;
        const auto& cards = row->children();
        // The count comes first: with a wrong number of cards the spacing says little, and
        // cards[0] below needs at least one card.
        if (static_cast<int>(cards.size()) != MainMenu::kCards) {
            report.problem("Experiment holds " + std::to_string(cards.size()) + " cards, not " +
                           std::to_string(MainMenu::kCards));
            return;
        }
        float first = cards[0]->transform().localPosition().x;
        for (size_t i = 1; i < cards.size(); ++i) {
            float x = cards[i]->transform().localPosition().x;
            // Each card is measured from the first one, not from its neighbour, so one misplaced
            // card gives one problem. With a spacing of 14 and the first card at x 3, the third
            // must stand at 31. The tolerance absorbs float rounding.
            if (std::abs(x - first - MainMenu::kCardSpacing * static_cast<float>(i)) > 1e-4f)
                report.problem("Experiment/" + cards[i]->name() + " is not " + std::to_string(i * 14) +
                               " units from the first card");
        }
    });

    lint.addRule(kMenu, "play button bound", [](World& world, LintReport& report) {
        Button* play = behaviourOn<Button>(world, "BtnPlay");
        if (!play) return;
        // One matching binding is enough, and others may sit beside it. The target is tested
        // before its component is asked for, since a binding may have none.
        for (const auto& b : play->onRelease)
            if (b.operation == "PlayBtnUp" && b.target && b.target->getComponent<MainMenu>()) return;
        report.problem("BtnPlay's release is not bound to MainMenu's PlayBtnUp");
    });

    lint.addRule(kMenu, "advert objects", [](World& world, LintReport& report) {
        int wrapper = rootIndex(world, "MobAdsNetwork"), dispatcher = rootIndex(world, "AdsManager");
        // A child object gives -1 just as a missing one does, and without two real indices the
        // order test below would mean nothing.
        if (wrapper < 0 || dispatcher < 0) {
            report.problem("MobAdsNetwork and AdsManager must be top-level objects");
            return;
        }
        // The wrapper's instance must exist before the dispatcher's first frame.
        if (wrapper > dispatcher) report.problem("MobAdsNetwork must come before AdsManager");
    });

    lint.addRule(kMenu, "prompt references", [](World& world, LintReport& report) {
        // Each block runs when its component is found; an absent one is covered by
        // requireComponent above. Within a block the checks carry on after a failure, so one run
        // lists each unset reference by name.
        if (auto* p = behaviourOn<privacyPolicy>(world, "privacyPolicy")) {
            requireSet(report, "privacyPolicy.Privacy", bool(p->Privacy));
            requireSet(report, "privacyPolicy.PrivacyCollider", bool(p->PrivacyCollider));
            requireSet(report, "privacyPolicy.PrivacyBtn", bool(p->PrivacyBtn));
        }
        if (auto* c = behaviourOn<ConcentAndPolicy>(world, "ConcentAndPolicy")) {
            requireSet(report, "ConcentAndPolicy.consentPanel", bool(c->consentPanel));
            requireSet(report, "ConcentAndPolicy.privacyPanel", bool(c->privacyPanel));
        }
        if (auto* t = behaviourOn<textfield>(world, "textfield")) {
            requireSet(report, "textfield.name", bool(t->name));
            requireSet(report, "textfield.okbutton", bool(t->okbutton));
            requireSet(report, "textfield.text1", bool(t->text1));
        }
        if (auto* o = behaviourOn<OptionsPanel>(world, "Options")) {
            requireSet(report, "OptionsPanel.panel", bool(o->panel));
            requireSet(report, "OptionsPanel.resetConfirm", bool(o->resetConfirm));
            requireSet(report, "OptionsPanel.masterVolume", bool(o->masterVolume));
            requireSet(report, "OptionsPanel.musicVolume", bool(o->musicVolume));
            requireSet(report, "OptionsPanel.effectsVolume", bool(o->effectsVolume));
        }
    });
});

}  // namespace
}  // namespace rr::game
