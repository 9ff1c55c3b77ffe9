#pragma once
// Game controllers through the platform's controller interface, opened beside the window (the
// joystick side only), hot-plugged, with the standard mapping database. Each frame, poll() reads
// every connected pad and hands their union to a PadMapper. Without the controller subsystem
// (no library, no permission) it stays empty and says so once.
#include <memory>
#include <string>

#include "platform/gamepad/pad_mapper.h"

namespace rr {

class World;

class Gamepads {
public:
    Gamepads();
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    bool available() const;
    int connected() const;
    // Takes plug-in and removal events and feeds the pads' state into the world's input.
    void poll(World& world);
    const PadMapper& mapper() const { return mapper_; }

    // For tests and demonstrations without hardware: a virtual pad with the standard layout.
    // Returns false when it cannot be made.
    bool attachVirtualPad();
    enum class Axis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
    enum class PadButton { A, B, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder, Up, Down, Left, Right };
    void setVirtualAxis(Axis axis, float value);  // -1..1 (triggers 0..1)
    void setVirtualButton(PadButton button, bool pressed);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    PadMapper mapper_;
};

}  // namespace rr
