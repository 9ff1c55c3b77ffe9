#pragma once
// The locomotive of missions 1, 2 and 9, carried along the rail by the path mover on its own
// object. The throttle slider sets a target speed by bands, the brake pedal and the reverse
// button act through the game-state record, and short probe rays look for the wagons' coupling
// point, the station, obstacles and the speed-limit marker.
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/packages/pathmover/path_mover.h"
#include "platform/ui/canvas.h"

namespace rr {
class AudioSource;
}

namespace rr::game {

class traincontrol : public Behaviour {
public:
    Ref<Slider> slider;  // the throttle, 0..1
    Ref<Object> train;   // the locomotive shown before coupling
    Ref<Object> train2;  // the locomotive with its wagons, after coupling
    Ref<Object> particles;  // switched off at coupling
    std::vector<Ref<WaypointPath>> paths;  // 1: the forward path of mission 2
    std::vector<Ref<Object>> partic;       // arrival, crash and station-button objects; 12 the limit notice
    std::vector<Ref<Object>> controls;     // 0 driving set, 1 station button, 2 shown after it
    float speed = 0;     // path units per second, handed to the path mover
    bool check = false;  // reverse engaged
    bool check1 = false;  // coupled
    bool check2 = false;  // crashed
    bool check3 = false;  // mission-2 path switch done
    bool check4 = false;  // arrived
    bool soundcheck = false;  // the engine sound is playing
    bool limitcheck = false;  // the speed-limit notice has been shown
    Ref<UiText> sp;      // the speed display

    void awake() override;
    void fixedUpdate() override;
    void update() override;

    void ok();
    void brake();
    void reverse();
    void limit();
    void animation();
    void Animationbtn();
    void ControlsOff();
    void Gamewin();
    void Gameover();
    void jjj();
    void Rotation();

    // What the speed display shows for a speed (the integer part of twice the speed).
    static int displayedSpeed(float speed);
    // The text of the display: "R" while reverse is engaged, else the displayed speed.
    static std::string displayText(bool reverse, float speed);

    static constexpr float kOkRepeat = 10, kBrakeDelay = 2, kLimitShown = 5, kOutcomeDelay = 10;
    static constexpr float kProbeLength = 2;
    static constexpr float kBrakeSlider = 0.05f, kReverseOffSlider = 0.05f, kReverseOnSlider = 0.9f;
    static constexpr float kReverseSpeed = 2;
    static constexpr Vec3 kStationStop{-689.83f, 12.63f, 47.97f};

private:
    PathMover* mover() const;
    AudioSource* engine() const;
    float throttle() const;
    void setSlider(float v);
    void handSpeed();
    void stopEngine();
    void probeCoupling();
    void probeMission();
    Object* part(size_t k) const;
    Object* control(size_t k) const;
};

}  // namespace rr::game
