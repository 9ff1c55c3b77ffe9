/*
 * Keeps one steering choice for all vehicles, starting with the steering wheel on.
 */
#include "platform/packages/vehicle/vehicle_settings.h"

namespace rr::vehicle {

namespace {
bool steeringWheel = true;
}

void setUseSteeringWheel(bool use) { steeringWheel = use; }
bool useSteeringWheel() { return steeringWheel; }

}  // namespace rr::vehicle
