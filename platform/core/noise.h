#pragma once
// Smooth two-dimensional gradient noise in the 0..1 form (about 0.5 on whole-number lattice
// points, drifting smoothly between them), for camera shakes and other ambient wobble.
namespace rr {

// Values lie in [0, 1]; the same (x, y) always gives the same value.
float perlinNoise(float x, float y);

}  // namespace rr
