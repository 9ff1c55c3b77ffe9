/*
 * Runs the main menu as tweens on objects looked up by name, with a few flags deciding which input
 * counts. start plays the opening and books wait, which sets check so that PlayBtnUp responds.
 * Exit clears check and slides the quit dialog in; quit_No reverses the movements and books wait
 * again. update turns the back key into Exit unless a prompt, the options panel or check1 holds it
 * back. menuBlockedByPanel combines the dialog's state with the other panels' for callers such as
 * OptionsPanel::Open.
 */
#include "game/menus/MainMenu.h"

#include "game/ads/ConcentAndPolicy.h"
#include "game/ads/privacyPolicy.h"
#include "game/menus/OptionsPanel.h"
#include "game/menus/back_key.h"
#include "game/state/GameManager.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/packages/system/app_control.h"
#include "platform/scene/scene_manager.h"
#include "platform/tween/tween.h"

namespace rr::game {

namespace {
constexpr int kSelectionScene = 1;

TweenParams params(float time, Ease ease, bool local) {
    TweenParams s;
    s.time = time;
    s.ease = ease;
    s.local = local;
    return s;
}

// Sets only x as the target; a missing object is skipped, so callers can pass the result of find
// unchecked.
void moveX(World& w, Object* o, float x, float time, Ease ease, bool local, float delay = 0) {
    if (!o) return;
    TweenParams s = params(time, ease, local);
    s.x = x;
    s.delay = delay;
    w.tweens().moveTo(*o, s);
}

void moveY(World& w, Object* o, float y, float time, Ease ease) {
    if (!o) return;
    TweenParams s = params(time, ease, true);
    s.y = y;
    w.tweens().moveTo(*o, s);
}

void spinTitle(World& w, Object* title, float time) {
    if (!title) return;
    TweenParams s = params(time, Ease::InOutQuad, true);
    s.y = 1080;  // three whole turns
    w.tweens().rotateTo(*title, s);
}

// The quit dialog hides the privacy button and the closing brings it back.
void showPrivacyButton(bool on) {
    if (auto* prompt = privacyPolicy::Instance())
        if (Object* button = prompt->PrivacyBtn.get()) button->setActive(on);
}

// The consent question, its privacy page or the privacy notice is up.
bool promptOpen() {
    // Either singleton may be absent, and an absent one counts as closed.
    auto* consent = ConcentAndPolicy::Instance();
    auto* notice = privacyPolicy::Instance();
    return (consent && consent->isOpen()) || (notice && notice->isOpen());
}
}  // namespace

// Looks the menu up by object name, so in a world without a MainMenu object only the prompts and
// the options panel can block.
bool menuBlockedByPanel(World& world) {
    if (promptOpen() || optionsPanelUp(world)) return true;
    Object* o = world.find("MainMenu");
    auto* menu = o ? o->getComponent<MainMenu>() : nullptr;
    return menu && menu->quitDialogOpen();
}

// Play stays disarmed until wait runs half a second later, so a press during the first moments of
// the opening is ignored.
void MainMenu::start() {
    check = false;
    check1 = false;
    truck_num = 1;
    current_Screen = 1;
    GameManager::Instance().current_Color = 1;

    if (AudioSystem* audio = AudioSystem::of(world())) audio->setPaused(false);
    app::setVSyncCount(0);
    app::setTargetFrameRate(30);

    spinTitle(world(), find("Title"), 1.f);
    moveX(world(), find("BtnPlay"), -8.f, 3.f, Ease::InCubic, true);
    invoke("wait", 0.5f);
}

void MainMenu::update() {
    app::setOrientation(app::ScreenOrientation::LandscapeLeft);
    Input& in = world().input();
    // A press and release within one frame still counts as the key having been held.
    bool back = in.key(kBackKey) || in.keyDownThisFrame(kBackKey);
    // A prompt over the menu keeps the back key to itself.
    const bool prompt = promptOpen() || optionsPanelUp(world());
    // Example: back closes a prompt and stays held. The flag was set while the prompt was up, so
    // the next frames do not reach Exit; letting go clears it, and the next press opens the quit
    // dialog.
    if (prompt && back) backKeyTaken_ = true;
    if (!back) backKeyTaken_ = false;
    if (back && !check1 && !prompt && !backKeyTaken_) {
        // Set before Exit so that a key held over several frames opens the dialog once instead of
        // restarting its tweens and sound every frame.
        check1 = true;
        Exit();
    }
}

// The scene load is requested in the same call as the 0.25 s scale tween, without waiting for it
// to finish.
void MainMenu::PlayBtnUp() {
    if (!check) return;
    if (Object* play = find("BtnPlay")) {
        TweenParams s = params(0.25f, Ease::InOutQuad, true);
        s.x = 1.15f;
        s.y = 1.15f;
        world().tweens().scaleTo(*play, s);
    }
    loadScene(world(), kSelectionScene);
}

// The choice goes into the GameManager singleton, not into this menu object, and is written before
// the scene change is requested.
void MainMenu::chooseCar(int number) {
    GameManager::Instance().bus_Number = number;
    loadScene(world(), kSelectionScene);
}

void MainMenu::slideCarousel(float by) {
    Object* row = find("Experiment");
    if (!row) {
        log::debug("main menu: no Experiment to slide");
        return;
    }
    // From where it is now, so a press during a slide starts from the intermediate place.
    moveX(world(), row, row->transform().position().x + by, 0.2f, Ease::OutElastic, false);
}

// Counts first and clamps after: on card 4 the counter reaches 5, is put back to 4 and the row
// stays still. From card 1, three presses are accepted, each aiming the row 14 further towards
// negative x.
void MainMenu::rightArrow() {
    ++truck_num;
    if (truck_num > kCards) {
        truck_num = kCards;
        return;
    }
    slideCarousel(-kCardSpacing);
}

// Mirror of rightArrow: on card 1 the counter drops to 0, is restored to 1 and no slide starts.
void MainMenu::leftArrow() {
    --truck_num;
    if (truck_num <= 0) {
        truck_num = 1;
        return;
    }
    slideCarousel(kCardSpacing);
}

// The play button waits half a second, then takes another half second to move.
void MainMenu::backBUtton() {
    --current_Screen;
    moveX(world(), find("BtnPlay"), -10.f, 0.5f, Ease::InOutCubic, false, 0.5f);
}

// Disarms the play button first, so a press while it slides away does nothing. The title leaves
// upwards as the panel moves to its place, and quit_No has to undo each of these steps.
void MainMenu::Exit() {
    check = false;
    quitDialogOpen_ = true;
    showPrivacyButton(false);
    Object* panel = find("Quitpanel");
    if (panel)
        if (auto* sound = panel->getComponent<AudioSource>()) sound->play();
    moveX(world(), find("BtnPlay"), -16.f, 2.f, Ease::InOutQuad, true);
    moveY(world(), find("Title"), 10.f, 2.5f, Ease::InOutCubic);
    moveY(world(), panel, -0.475f, 3.f, Ease::OutBack);
}

void MainMenu::quit_Yes() { app::requestQuit(); }

// Returns the title and play button to the places start and the opening use. quitDialogOpen_ drops
// at once, but check stays false until wait runs, and after an opening by the back key check1
// stays true just as long, so neither input acts in that half second.
void MainMenu::quit_No() {
    quitDialogOpen_ = false;
    moveY(world(), find("Quitpanel"), 10.f, 0.5f, Ease::InOutQuad);
    Object* title = find("Title");
    moveY(world(), title, 0.5f, 1.f, Ease::OutBounce);
    spinTitle(world(), title, 1.5f);
    moveX(world(), find("BtnPlay"), -8.f, 3.f, Ease::InCubic, true);
    invoke("wait", 0.5f);
    showPrivacyButton(true);
}

// Booked by both start and quit_No; arms the play button and lets the back key open the quit
// dialog again.
void MainMenu::wait() {
    check = true;
    check1 = false;
}

// start and quit_No book wait by this string, so a rename here has to be made there too.
RR_REGISTER(MainMenu, [](auto& c) {
    c.field("levelpanel", &MainMenu::levelpanel);
    c.field("menuPanel", &MainMenu::menuPanel);
    c.field("busOrder", &MainMenu::busOrder);
    c.field("bgs", &MainMenu::bgs);
    c.field("quit_Panel", &MainMenu::quit_Panel);
    c.field("truck_num", &MainMenu::truck_num);
    c.field("current_Screen", &MainMenu::current_Screen);
    c.field("check", &MainMenu::check);
    c.field("check1", &MainMenu::check1);
    c.op("PlayBtnUp", &MainMenu::PlayBtnUp);
    c.op("car1", &MainMenu::car1);
    c.op("car2", &MainMenu::car2);
    c.op("car3", &MainMenu::car3);
    c.op("car4", &MainMenu::car4);
    c.op("rightArrow", &MainMenu::rightArrow);
    c.op("leftArrow", &MainMenu::leftArrow);
    c.op("backBUtton", &MainMenu::backBUtton);
    c.op("Exit", &MainMenu::Exit);
    c.op("quit_Yes", &MainMenu::quit_Yes);
    c.op("quit_No", &MainMenu::quit_No);
    c.op("wait", &MainMenu::wait);
});

}  // namespace rr::game
