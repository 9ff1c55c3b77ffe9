#pragma once
// The seeded random source of a run.
#include <cstdint>
#include <random>

namespace rr {

class Random {
public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}
    void seed(uint64_t s) { engine_.seed(s); }
    // Uniform in [minInclusive, maxExclusive); returns min when the range is empty.
    int range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(engine_);
    }
    // Uniform in [min, max], both ends included.
    float range(float min, float max) {
        if (max <= min) return min;
        float u = static_cast<float>(engine_() >> 40) / static_cast<float>((1u << 24) - 1);
        return min + (max - min) * u;
    }
    float value() { return range(0.f, 1.f); }

private:
    std::mt19937_64 engine_;
};

}  // namespace rr
