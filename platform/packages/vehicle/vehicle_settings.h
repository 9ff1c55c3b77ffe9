#pragma once
// Settings of the road-vehicle controls shared by every vehicle of a run.
namespace rr::vehicle {

// Steer with the on-screen steering wheel (true) or with the left and right buttons (false).
void setUseSteeringWheel(bool use);
bool useSteeringWheel();

}  // namespace rr::vehicle
