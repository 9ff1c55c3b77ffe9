#pragma once
// A small world for the mission behaviours: silent audio with the game's sounds, a fresh
// game-state record, and frame stepping in game seconds.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "game/state/GameManager.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/world.h"

namespace mission_test {

inline const std::filesystem::path kSounds = std::filesystem::path(RR_TEST_SOURCE_DIR) / ".." / "content" / "sounds";

class MissionFixture : public ::testing::Test {
protected:
    rr::World world;
    rr::AudioSystem& audio = rr::installAudio(world, std::make_unique<rr::SilentDevice>(), kSounds);
    float step = 0.01f;

    void SetUp() override { rr::game::GameManager::recreateForTesting(); }
    rr::game::GameManager& gm() { return rr::game::GameManager::Instance(); }

    void frames(int n) {
        for (int k = 0; k < n; ++k) world.frame(step);
    }
    // Runs frames for about `seconds` of real frame time.
    void run(float seconds) { frames(static_cast<int>(seconds / step + 0.5f)); }
    // Runs frames until the condition holds; returns the game time then (or -1 after the limit).
    double runUntil(const std::function<bool()>& done, float limitSeconds) {
        for (int k = 0; k < static_cast<int>(limitSeconds / step + 0.5f); ++k) {
            world.frame(step);
            if (done()) return world.clock().preciseTime();
        }
        return -1;
    }

    rr::AudioSource* sound(rr::Object& on, const char* clip, bool loop) {
        auto* s = on.addComponent<rr::AudioSource>();
        s->clip = clip;
        s->loop = loop;
        s->playOnAwake = false;
        return s;
    }
};

}  // namespace mission_test
