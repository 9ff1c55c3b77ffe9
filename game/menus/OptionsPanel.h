#pragma once
// The options panel of the main menu: master, music and effects volume, steering with the
// on-screen wheel or with buttons, shadows, full screen, and resetting the progress behind a
// confirmation. Every change is stored at once and applied at once; applyStoredOptions() puts the
// stored values in force when a run starts.
#include "platform/core/behaviour.h"
#include "platform/ui/canvas.h"

namespace rr {
class Settings;
}

namespace rr::game {

// The stored-settings keys of the options (floats 0..1 for volumes, booleans for the rest).
inline constexpr const char* kMasterVolumeKey = "OptionMasterVolume";
inline constexpr const char* kMusicVolumeKey = "OptionMusicVolume";
inline constexpr const char* kEffectsVolumeKey = "OptionEffectsVolume";
inline constexpr const char* kSteeringWheelKey = "OptionSteeringWheel";
inline constexpr const char* kShadowsKey = "OptionShadows";
inline constexpr const char* kFullScreenKey = "OptionFullScreen";

// Puts the stored options in force: volumes on the world's audio system, the shared steering
// setting, shadows and full screen. Absent keys give the defaults (full volume, wheel, shadows
// on, windowed).
void applyStoredOptions(World& world);
// At start-up: applyStoredOptions, and from then on the stored steering comes back at every scene
// switch (missions that need the buttons switch the shared setting off for themselves).
void installStoredOptions(World& world);

// The progress back to a first run (missions 2 to 17 locked), in one commit.
void resetProgress(Settings& store);

// The options panel is up, or the back key that closed it is still held: the menu behind takes
// neither a press nor the back key.
bool optionsPanelUp(World& world);

class OptionsPanel : public Behaviour {
public:
    Ref<Object> panel;           // the panel's canvas; inactive while closed
    Ref<Object> resetConfirm;    // the confirmation of the reset, over the panel
    Ref<Slider> masterVolume;
    Ref<Slider> musicVolume;
    Ref<Slider> effectsVolume;
    Ref<UiText> steeringText;
    Ref<UiText> shadowsText;
    Ref<UiText> fullScreenText;

    void start() override;
    void update() override;

    void Open();
    void Close();
    void MasterVolume(float volume);
    void MusicVolume(float volume);
    void EffectsVolume(float volume);
    void Steering();     // wheel <-> buttons
    void Shadows();      // on <-> off
    void FullScreen();   // on <-> off
    void ResetProgress();  // asks first
    void ResetYes();
    void ResetNo();

    bool isOpen() const;
    bool confirmingReset() const;
    bool blocksMenu() const { return isOpen() || backKeyHeld_; }

private:
    void setVolume(const char* key, float volume);
    void toggle(const char* key, bool def);
    void showValues();

    bool backKeyHeld_ = false;
};

}  // namespace rr::game
