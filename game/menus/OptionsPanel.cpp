/*
 * Treats the stored settings as the one source of truth for the options. A control writes its key,
 * then applyStoredOptions reads all the keys back and passes them to the audio, vehicle and app
 * layers; showValues reads the same keys to refresh the panel. The panel and the main menu keep
 * out of each other's way: Open asks menuBlockedByPanel, and the menu asks optionsPanelUp.
 * Resetting progress takes two steps, ResetProgress and then ResetYes.
 */
#include "game/menus/OptionsPanel.h"

#include <memory>

#include "game/menus/MainMenu.h"
#include "game/menus/back_key.h"
#include "game/state/LockInApps.h"
#include "platform/audio/audio_system.h"
#include "platform/core/events.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/packages/system/app_control.h"
#include "platform/packages/vehicle/vehicle_settings.h"
#include "platform/settings/stored_settings.h"

namespace rr::game {

namespace {
// Applying, toggling and displaying share these defaults, so a key that was never stored means the
// same in all three.
constexpr bool kWheelByDefault = true;
constexpr bool kShadowsByDefault = true;
constexpr bool kFullScreenByDefault = false;

// Clamps on reading as well, so a stored 1.7 counts as 1; an absent key gives full volume.
float storedVolume(const Settings& store, const char* key) { return clamp01(store.getFloat(key, 1.f)); }

void show(Object* o, bool on) {
    if (o) o->setActive(on);
}

void setText(const Ref<UiText>& ref, const char* text) {
    if (UiText* t = ref.get()) t->setText(text);
}

// Moves the slider without raising its change event, so refreshing the panel does not count as the
// player dragging it.
void showValue(const Ref<Slider>& ref, float value) {
    if (Slider* s = ref.get()) s->setValueWithoutNotify(value);
}

bool storedSteeringWheel(const Settings& store) { return store.getBool(kSteeringWheelKey, kWheelByDefault); }

// Touches the steering alone, because that is the option missions override for themselves; the
// other options are left as they stand.
class StoredSteering final : public EngineSystem {
public:
    void sceneUnloading(World& world) override { vehicle::setUseSteeringWheel(storedSteeringWheel(storedSettings(world))); }
};
}  // namespace

// Pushes every option even when one changed, so callers need not say which. Without an audio
// system the volumes are skipped and the rest still applies.
void applyStoredOptions(World& world) {
    const Settings& store = storedSettings(world);
    if (AudioSystem* audio = AudioSystem::of(world)) {
        audio->setMasterVolume(storedVolume(store, kMasterVolumeKey));
        audio->setGroupVolume(AudioGroup::Music, storedVolume(store, kMusicVolumeKey));
        audio->setGroupVolume(AudioGroup::Effects, storedVolume(store, kEffectsVolumeKey));
    }
    vehicle::setUseSteeringWheel(storedSteeringWheel(store));
    app::setShadows(store.getBool(kShadowsKey, kShadowsByDefault));
    app::setFullScreen(store.getBool(kFullScreenKey, kFullScreenByDefault));
}

void installStoredOptions(World& world) {
    // The service doubles as the marker that the system is installed: a second call adds no
    // duplicate and only applies the options again.
    if (!world.service<StoredSteering>()) {
        auto steering = std::make_shared<StoredSteering>();
        // addSystem gets a bare pointer, so the object must outlive this function; the shared
        // pointer handed to provide is there to own it.
        world.addSystem(steering.get());
        world.provide<StoredSteering>(steering);
    }
    applyStoredOptions(world);
}

void resetProgress(Settings& store) {
    writeFirstRunDefaults(store);
    events::emit("progress reset");
}

// A world without an Options object, or one whose object lacks the component, counts as having no
// panel up.
bool optionsPanelUp(World& world) {
    Object* o = world.find("Options");
    auto* options = o ? o->getComponent<OptionsPanel>() : nullptr;
    return options && options->blocksMenu();
}

// Hides both objects whatever active state the scene gave them, since isOpen and confirmingReset
// read that state directly.
void OptionsPanel::start() {
    show(panel.get(), false);
    show(resetConfirm.get(), false);
}

void OptionsPanel::update() {
    Input& in = world().input();
    // Released only once the key is neither down nor pressed this frame, so even a press and
    // release within one frame keeps the menu blocked for that frame. With the confirmation up,
    // the first press removes it and a second one closes the panel.
    if (backKeyHeld_ && !in.key(kBackKey) && !in.keyDownThisFrame(kBackKey)) backKeyHeld_ = false;
    if (!isOpen() || !backKeyDown(world())) return;
    // The back key undoes the top-most step: the confirmation first, then the panel. Until it is
    // let go the menu does not see it, so one press never also opens the quit dialog.
    backKeyHeld_ = true;
    if (confirmingReset()) ResetNo();
    else Close();
}

bool OptionsPanel::isOpen() const {
    Object* p = panel.get();
    return p && p->activeSelf();
}

// Requires the panel to be open too, so a confirmation left active under a closed panel does not
// count.
bool OptionsPanel::confirmingReset() const {
    Object* c = resetConfirm.get();
    return isOpen() && c && c->activeSelf();
}

// An already open panel returns quietly before the blocking test, which would otherwise report the
// panel as blocking itself. That test also refuses to reopen while the back key that closed the
// panel is still held.
void OptionsPanel::Open() {
    if (isOpen()) return;
    if (menuBlockedByPanel(world())) {
        log::debug("options: another panel is up");
        return;
    }
    if (!panel) {
        log::debug("options: no panel");
        return;
    }
    // Values are refreshed and the confirmation hidden before the panel appears, so it does not
    // come up with old contents.
    showValues();
    show(resetConfirm.get(), false);
    show(panel.get(), true);
    events::emit("options opened");
}

// The early return keeps "options closed" to one event per actual closing.
void OptionsPanel::Close() {
    if (!isOpen()) return;
    show(resetConfirm.get(), false);
    show(panel.get(), false);
    events::emit("options closed");
}

// Clamped before storing, so 1.3 is saved as 1. The display is not refreshed here, unlike in
// toggle, where the label text has to change.
void OptionsPanel::setVolume(const char* key, float volume) {
    storedSettings(world()).setFloat(key, clamp01(volume));
    applyStoredOptions(world());
}

void OptionsPanel::MasterVolume(float volume) { setVolume(kMasterVolumeKey, volume); }
void OptionsPanel::MusicVolume(float volume) { setVolume(kMusicVolumeKey, volume); }
void OptionsPanel::EffectsVolume(float volume) { setVolume(kEffectsVolumeKey, volume); }

// Flips the value in force, default included: with no steering key stored, the default true
// becomes a stored false and the label reads "Steering: buttons".
void OptionsPanel::toggle(const char* key, bool def) {
    Settings& store = storedSettings(world());
    store.setBool(key, !store.getBool(key, def));
    applyStoredOptions(world());
    showValues();
}

void OptionsPanel::Steering() { toggle(kSteeringWheelKey, kWheelByDefault); }
void OptionsPanel::Shadows() { toggle(kShadowsKey, kShadowsByDefault); }
void OptionsPanel::FullScreen() { toggle(kFullScreenKey, kFullScreenByDefault); }

void OptionsPanel::ResetProgress() {
    if (isOpen()) show(resetConfirm.get(), true);
}

// Does nothing unless the confirmation is showing, so progress cannot be reset through this
// operation without the question being up.
void OptionsPanel::ResetYes() {
    if (!confirmingReset()) return;
    resetProgress(storedSettings(world()));
    show(resetConfirm.get(), false);
}

void OptionsPanel::ResetNo() { show(resetConfirm.get(), false); }

// Reads the store rather than the controls, so the panel shows what was actually saved, after
// clamping.
void OptionsPanel::showValues() {
    const Settings& store = storedSettings(world());
    showValue(masterVolume, storedVolume(store, kMasterVolumeKey));
    showValue(musicVolume, storedVolume(store, kMusicVolumeKey));
    showValue(effectsVolume, storedVolume(store, kEffectsVolumeKey));
    setText(steeringText, storedSteeringWheel(store) ? "Steering: wheel" : "Steering: buttons");
    setText(shadowsText, store.getBool(kShadowsKey, kShadowsByDefault) ? "Shadows: on" : "Shadows: off");
    setText(fullScreenText, store.getBool(kFullScreenKey, kFullScreenByDefault) ? "Full screen: on" : "Full screen: off");
}

// The three volume operations take the new value as a float; the others take no argument.
RR_REGISTER(OptionsPanel, [](auto& c) {
    c.field("panel", &OptionsPanel::panel);
    c.field("resetConfirm", &OptionsPanel::resetConfirm);
    c.field("masterVolume", &OptionsPanel::masterVolume);
    c.field("musicVolume", &OptionsPanel::musicVolume);
    c.field("effectsVolume", &OptionsPanel::effectsVolume);
    c.field("steeringText", &OptionsPanel::steeringText);
    c.field("shadowsText", &OptionsPanel::shadowsText);
    c.field("fullScreenText", &OptionsPanel::fullScreenText);
    c.op("Open", &OptionsPanel::Open);
    c.op("Close", &OptionsPanel::Close);
    c.op("MasterVolume", &OptionsPanel::MasterVolume);
    c.op("MusicVolume", &OptionsPanel::MusicVolume);
    c.op("EffectsVolume", &OptionsPanel::EffectsVolume);
    c.op("Steering", &OptionsPanel::Steering);
    c.op("Shadows", &OptionsPanel::Shadows);
    c.op("FullScreen", &OptionsPanel::FullScreen);
    c.op("ResetProgress", &OptionsPanel::ResetProgress);
    c.op("ResetYes", &OptionsPanel::ResetYes);
    c.op("ResetNo", &OptionsPanel::ResetNo);
});

}  // namespace rr::game
