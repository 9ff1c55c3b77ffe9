/*
 * Keeps a list of open SDL controllers and, at each poll(), folds them into one PadState for the
 * PadMapper. The constructor starts SDL's controller subsystem and opens what is already plugged
 * in; poll() then refreshes SDL, opens or closes pads as device events arrive, reads the live
 * state and passes it on. If the subsystem did not start, initialised stays false, and poll() and
 * the virtual pad calls do nothing. The virtual pad is opened into the same list, so values set on
 * it take the same path as hardware and show at the next poll().
 */
#include "platform/gamepad/gamepads.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/events.h"
#include "platform/core/log.h"

namespace rr {

// Keeps the SDL types out of the header. The handles in pads are open ones, owned here until
// close() or the destructor closes them. virtualPad is a separate joystick handle for writing
// values; the controller handle for the same device sits in pads and reads them.
struct Gamepads::Impl {
    bool initialised = false;
    std::vector<SDL_GameController*> pads;
    SDL_Joystick* virtualPad = nullptr;
    int virtualIndex = -1;

    // Joysticks without a controller mapping are passed over and a failed open is ignored, so the
    // list never holds null.
    void open(int deviceIndex) {
        if (!SDL_IsGameController(deviceIndex)) return;
        SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
        if (!pad) return;
        if (std::find(pads.begin(), pads.end(), pad) != pads.end()) return;  // already open: same handle
        pads.push_back(pad);
        const char* name = SDL_GameControllerName(pad);
        events::emit("pad connected", name ? name : "game controller");
    }
    // An id that matches no open pad does nothing. The return right after the erase is needed,
    // because erase makes the iterator invalid.
    void close(SDL_JoystickID id) {
        for (auto it = pads.begin(); it != pads.end(); ++it) {
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != id) continue;
            SDL_GameControllerClose(*it);
            pads.erase(it);
            events::emit("pad disconnected");
            return;
        }
    }
};

Gamepads::Gamepads() : impl_(std::make_unique<Impl>()) {
    // Pads keep working while the window is not in front (a second screen, a video call).
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        log::info("game controllers: not available (", SDL_GetError(), ")");
        return;
    }
    impl_->initialised = true;
    // The standard mappings are built in; a player's own mappings come through
    // SDL_GAMECONTROLLERCONFIG or SDL_GAMECONTROLLERCONFIG_FILE, read by the library itself.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) impl_->open(i);
}

Gamepads::~Gamepads() {
    if (!impl_->initialised) return;
    // Handles are closed before the virtual device is detached, and the subsystem goes last
    // because the calls above it still need it.
    for (SDL_GameController* pad : impl_->pads) SDL_GameControllerClose(pad);
    if (impl_->virtualPad) SDL_JoystickClose(impl_->virtualPad);
    if (impl_->virtualIndex >= 0) SDL_JoystickDetachVirtual(impl_->virtualIndex);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Gamepads::available() const { return impl_->initialised; }
int Gamepads::connected() const { return static_cast<int>(impl_->pads.size()); }

void Gamepads::poll(World& world) {
    if (!impl_->initialised) return;
    // Has to come before the loop: it queues plug-in and removal events, and SDL_PeepEvents only
    // takes what is already queued.
    SDL_GameControllerUpdate();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_CONTROLLERDEVICEADDED, SDL_CONTROLLERDEVICEREMAPPED) > 0) {
        // The field which is a device index in an added event but an instance id in a removed one,
        // so the two values cannot be swapped between open() and close().
        if (e.type == SDL_CONTROLLERDEVICEADDED) impl_->open(e.cdevice.which);
        else if (e.type == SDL_CONTROLLERDEVICEREMOVED) impl_->close(e.cdevice.which);
    }
    // Plain joystick events are not ours to keep: drop them so the queue never fills.
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_JOYBATTERYUPDATED);
    // These two ranges step around the device events that lie between them, so a plug-in queued
    // after the loop above waits for the next poll. Dropping the others loses no input, since the
    // state is read directly below.
    SDL_FlushEvents(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERBUTTONUP);
    SDL_FlushEvents(SDL_CONTROLLERTOUCHPADDOWN, SDL_CONTROLLERSENSORUPDATE);

    // Starts neutral: when the last pad is unplugged, the mapper sees everything released and lets
    // go of the held keys.
    PadState state;
    auto axis = [](SDL_GameController* pad, SDL_GameControllerAxis a) {
        // Raw values run from -32768 to 32767, so the lowest one gives about -1.00003 and is cut
        // to -1.
        return std::max(-1.f, SDL_GameControllerGetAxis(pad, a) / 32767.f);
    };
    for (SDL_GameController* pad : impl_->pads) {
        auto button = [pad](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(pad, b) != 0; };
        float x = axis(pad, SDL_CONTROLLER_AXIS_LEFTX);
        // The stick pushed furthest wins, whichever way it points: -0.8 and 0.5 give -0.8. On a
        // tie the earlier pad stays.
        if (std::fabs(x) > std::fabs(state.leftX)) state.leftX = x;
        state.leftTrigger = std::max(state.leftTrigger, axis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
        state.rightTrigger = std::max(state.rightTrigger, axis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
        state.a |= button(SDL_CONTROLLER_BUTTON_A);
        state.b |= button(SDL_CONTROLLER_BUTTON_B);
        state.start |= button(SDL_CONTROLLER_BUTTON_START);
        state.up |= button(SDL_CONTROLLER_BUTTON_DPAD_UP);
        state.down |= button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        state.left |= button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        state.right |= button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        state.leftShoulder |= button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
        state.rightShoulder |= button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    }
    mapper_.apply(world, state);
}

bool Gamepads::attachVirtualPad() {
    if (!impl_->initialised || impl_->virtualIndex >= 0) return impl_->virtualIndex >= 0;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // With as many raw axes and buttons as the controller enums count, an enum value serves
    // directly as the raw index, which the two setters below rely on. The D-pad is made of plain
    // buttons here.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Refinery Run virtual pad";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        log::warning("game controllers: no virtual pad (", SDL_GetError(), ")");
        return false;
    }
    impl_->virtualIndex = index;
    impl_->virtualPad = SDL_JoystickOpen(index);
    // Triggers rest at their lowest value, not in the middle.
    SDL_JoystickSetVirtualAxis(impl_->virtualPad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    SDL_JoystickSetVirtualAxis(impl_->virtualPad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    impl_->open(index);
    return impl_->virtualPad != nullptr;
}

void Gamepads::setVirtualAxis(Axis axis, float value) {
    if (!impl_->virtualPad) return;
    // Indexed by the Axis value, so the order must follow that enum.
    static const SDL_GameControllerAxis axes[] = {SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY,
                                                  SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY,
                                                  SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT};
    bool trigger = axis == Axis::LeftTrigger || axis == Axis::RightTrigger;
    // A virtual trigger's raw range is the whole axis; the controller layer reads its upper half.
    float raw = trigger ? std::clamp(value, 0.f, 1.f) * 2 - 1 : std::clamp(value, -1.f, 1.f);
    // A trigger at 0.25 becomes raw -0.5 and is stored as -16384; a stick at -1 is stored as
    // -32767.
    auto v = static_cast<Sint16>(std::lround(std::clamp(raw * 32767.f, -32768.f, 32767.f)));
    SDL_JoystickSetVirtualAxis(impl_->virtualPad, axes[static_cast<int>(axis)], v);
}

void Gamepads::setVirtualButton(PadButton button, bool pressed) {
    if (!impl_->virtualPad) return;
    // PadButton has no X or Y, so its values part from SDL's after B: Back is 2 there but 4 in
    // SDL. The entries must keep the order of PadButton.
    static const SDL_GameControllerButton buttons[] = {
        SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,          SDL_CONTROLLER_BUTTON_BACK,
        SDL_CONTROLLER_BUTTON_GUIDE,     SDL_CONTROLLER_BUTTON_START,      SDL_CONTROLLER_BUTTON_LEFTSTICK,
        SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
        SDL_CONTROLLER_BUTTON_DPAD_UP,   SDL_CONTROLLER_BUTTON_DPAD_DOWN,  SDL_CONTROLLER_BUTTON_DPAD_LEFT,
        SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
    SDL_JoystickSetVirtualButton(impl_->virtualPad, buttons[static_cast<int>(button)], pressed ? 1 : 0);
}

}  // namespace rr
