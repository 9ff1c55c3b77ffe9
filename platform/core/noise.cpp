/*
 * Computes the noise at a point by hashing the four lattice corners around it to gradients and
 * blending what they contribute. The permutation is built at compile time and nothing is modified
 * afterwards, so calls do not affect one another.
 */
#include "platform/core/noise.h"

#include <array>
#include <cmath>

namespace rr {

namespace {

// A fixed permutation, so noise is the same on every run and machine.
constexpr std::array<unsigned char, 256> kPermutation = [] {
    std::array<unsigned char, 256> p{};
    for (int i = 0; i < 256; ++i) p[i] = static_cast<unsigned char>(i);
    unsigned state = 2166136261u;
    // Shuffles by swapping each entry with one at or below it, so every value from 0 to 255 stays
    // in the table exactly once.
    for (int i = 255; i > 0; --i) {
        state = state * 1664525u + 1013904223u;
        int j = static_cast<int>(state % static_cast<unsigned>(i + 1));
        auto t = p[i];
        p[i] = p[j];
        p[j] = t;
    }
    return p;
}();

// Both masks keep the index inside the table, also for ix + 1 = 256; the pattern therefore repeats
// every 256 units along each axis.
int hash(int x, int y) { return kPermutation[(kPermutation[x & 255] + y) & 255]; }

// Runs from 0 to 1 with no slope at either end, so neighbouring cells join without a crease;
// fade(0.5) is 0.5.
float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

float gradient(int h, float x, float y) {
    // Eight directions, each of length 1 or sqrt 2: the result stays inside [-1, 1] after scaling.
    switch (h & 7) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return x;
        case 5: return -x;
        case 6: return y;
        default: return -y;
    }
}

float mix(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

float perlinNoise(float x, float y) {
    // Infinity and NaN have no integer cell to convert to, so they get the middle value.
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    float fx = std::floor(x), fy = std::floor(y);
    // The mask also wraps negative cells: x = -0.5 has floor -1, which becomes 255.
    int ix = static_cast<int>(static_cast<long long>(fx) & 255), iy = static_cast<int>(static_cast<long long>(fy) & 255);
    float dx = x - fx, dy = y - fy;
    float u = fade(dx), v = fade(dy);
    // Each corner gets the offset measured from itself, hence the -1 on the far sides.
    float n00 = gradient(hash(ix, iy), dx, dy);
    float n10 = gradient(hash(ix + 1, iy), dx - 1, dy);
    float n01 = gradient(hash(ix, iy + 1), dx, dy - 1);
    float n11 = gradient(hash(ix + 1, iy + 1), dx - 1, dy - 1);
    float n = mix(mix(n00, n10, u), mix(n01, n11, u), v);  // within about [-1, 1]
    float value = 0.5f + 0.5f * n;
    return value < 0 ? 0.f : (value > 1 ? 1.f : value);
}

}  // namespace rr
