#pragma once
// What the strategies that drive a road vehicle share: the vehicle the player drives now, its
// wheelbase, and the steering keys held towards a wanted wheel angle.
namespace rr {
class World;
class VehicleCanvas;
class VehicleController;
}  // namespace rr

namespace rr::app::autopilot {

class Controls;

struct Driven {
    VehicleCanvas* canvas = nullptr;
    VehicleController* car = nullptr;
};

// The vehicle the player drives now: the one the driving canvas feeds, while it feeds.
Driven drivenVehicle(World& world);

// Metres between the front and the rear axles (3 when the wheels do not tell).
float wheelbaseOf(const VehicleController& car);

// The keys turn the wheels at a fixed rate and let them come back when let go: hold the key
// towards the wanted steering (-1..1) until the wheels are there.
void steerTo(Controls& controls, const VehicleCanvas& canvas, float want);

}  // namespace rr::app::autopilot
