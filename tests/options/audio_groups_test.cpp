// Group volumes: a volume of 0 silences that group's sources on the silent device and on OpenAL
// (its no-output driver) alike, while the other group and the play state go on as they were.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/openal_device.h"
#include "platform/core/world.h"
#include "platform/scene/scene_manager.h"

namespace {

// The clips come from the build's content folder, so the names given to source() have to exist
// there as sounds.
const std::filesystem::path kSounds = std::filesystem::path(RR_CONTENT_DIR) / "sounds";
// Set before any OpenAL call of this process, so the OpenAL path runs without a sound card.
const bool kQuietDriver = [] { return setenv("ALSOFT_DRIVERS", "null", 1) == 0; }();

// One row of the suite's parameters. The name ends the test's name and shows up in the skip
// message; make may return null, which SetUp takes as a device that cannot be opened on this
// machine.
struct Device {
    const char* name;
    // A factory instead of a finished device, because each test hands ownership of its own device
    // to the audio system it installs.
    std::function<std::unique_ptr<rr::AudioBackend>()> make;
};

class AudioGroups : public ::testing::TestWithParam<Device> {
protected:
    void SetUp() override {
        // Reading the flag here stops the test before a device is made when the variable could not
        // be set.
        ASSERT_TRUE(kQuietDriver);
        auto device = GetParam().make();
        if (!device) GTEST_SKIP() << GetParam().name << " cannot be opened here";
        audio = &rr::installAudio(world, std::move(device), kSounds);
    }
    // Starts a looping source whose object is named after its clip. heard() tells voices apart by
    // clip alone, so two sources in one test need different clips.
    rr::AudioSource* source(const char* clip, rr::AudioGroup group) {
        auto* s = world.createObject(clip)->addComponent<rr::AudioSource>();
        s->clip = clip;
        s->loop = true;
        // Playing is started by hand below, once the volume and the group are in place.
        s->playOnAwake = false;
        // Not 1, so that an expected gain shows the source's own volume multiplied by its group's.
        s->volume = 0.8f;
        s->group = group;
        s->play();
        return s;
    }
    // The gain the device holds for the source's voice (before the master volume).
    float heard(const rr::AudioSource& s) {
        // The first voice with the source's clip answers for it, whichever source started it.
        for (const rr::DeviceVoice& v : audio->device().voices())
            if (v.clip == s.clip) return v.gain;
        // The -1 returned after this failure equals none of the gains the tests expect, so the
        // caller's comparison fails as well.
        ADD_FAILURE() << "no voice of " << s.clip;
        return -1;
    }
    void frame() { world.frame(0.1f); }

    rr::World world;
    rr::AudioSystem* audio = nullptr;
};

TEST_P(AudioGroups, AVolumeOfZeroSilencesThatGroupOnly) {
    auto* music = source("engine", rr::AudioGroup::Music);
    auto* effect = source("warning", rr::AudioGroup::Effects);
    frame();
    EXPECT_FLOAT_EQ(heard(*music), 0.8f);
    EXPECT_FLOAT_EQ(heard(*effect), 0.8f);

    // The first two numbers are the group volumes to set, the last two the gains expected of the
    // two voices.
    struct Case {
        float music, effects, heardMusic, heardEffect;
    };
    // The gain is 0.8 times the group volume: 0.5 gives 0.4 and 0.25 gives 0.2. The last row goes
    // out of range, where -1 counts as 0 and 3 counts as 1, so the effect stays at 0.8. Each row
    // sets both groups and so does not lean on the row before.
    for (const Case& c : {Case{0, 1, 0, 0.8f}, Case{1, 0, 0.8f, 0}, Case{0.5f, 0.25f, 0.4f, 0.2f}, Case{-1, 3, 0, 0.8f}}) {
        audio->setGroupVolume(rr::AudioGroup::Music, c.music);
        audio->setGroupVolume(rr::AudioGroup::Effects, c.effects);
        frame();
        EXPECT_FLOAT_EQ(heard(*music), c.heardMusic) << "music " << c.music;
        EXPECT_FLOAT_EQ(heard(*effect), c.heardEffect) << "effects " << c.effects;
    }
    // The last row left the music at 0, so this looks at a source that is silent and still
    // playing.
    EXPECT_TRUE(music->isPlaying()) << "silenced, not stopped: it is heard again when turned up";
    EXPECT_TRUE(effect->isPlaying());
}

// The volumes are set on the first system and read from a second one over a fresh device, so they
// have to be carried across the installation.
TEST_P(AudioGroups, TheVolumesOutliveAnAudioSystemInstalledAgain) {
    audio->setGroupVolume(rr::AudioGroup::Effects, 0);
    audio->setMasterVolume(0.5f);
    // The new system's address replaces the old one in the fixture, since heard() goes through it.
    audio = &rr::installAudio(world, std::make_unique<rr::SilentDevice>(), kSounds);
    auto* effect = source("warning", rr::AudioGroup::Effects);
    frame();
    EXPECT_FLOAT_EQ(heard(*effect), 0.f);
    // The cast holds for both rows of the suite, as the system installed above has a SilentDevice
    // whatever the parameter was.
    auto& silent = static_cast<rr::SilentDevice&>(audio->device());
    EXPECT_FLOAT_EQ(silent.groupVolume(rr::AudioGroup::Effects), 0.f);
    EXPECT_FLOAT_EQ(silent.groupVolume(rr::AudioGroup::Music), 1.f);
    EXPECT_FLOAT_EQ(silent.masterVolume(), 0.5f);
}

// Every test of the fixture runs once for each device. GoogleTest needs the generated suffixes to
// be unique and made of letters, digits or underscores, which limits what Device::name may be.
INSTANTIATE_TEST_SUITE_P(Devices, AudioGroups,
                         ::testing::Values(Device{"silent", [] { return std::make_unique<rr::SilentDevice>(); }},
                                           Device{"openal", []() -> std::unique_ptr<rr::AudioBackend> {
                                                      return rr::OpenAlDevice::open({}, nullptr);
                                                  }}),
                         [](const auto& info) { return std::string(info.param.name); });

// A scene names a source's group; without one it is an effect; a group of another name is an
// error that names the field.
TEST(AudioGroupField, ScenesNameTheGroupAndSourcesWithoutOneAreEffects) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path content = fs::temp_directory_path() / ("rr-options-groups-" + std::to_string(getpid()));
    fs::create_directories(content / "scenes");
    // Writes the scene anew with the given group for Music, while Click never names one. The
    // stream is a temporary, so the file is flushed and closed when the statement ends, before a
    // load reads it.
    auto write = [&](const char* musicGroup) {
        std::ofstream(content / "scenes" / "scene0.json")
            << R"({"scene": 0, "name": "sounds", "objects": [
                 {"name": "Music", "components": [{"type": "AudioSource", "clip": "engine", "group": ")"
            << musicGroup << R"("}]},
                 {"name": "Click", "components": [{"type": "AudioSource", "clip": "click"}]}]})";
    };
    rr::World world;
    auto scenes = rr::installSceneManager(world, content);

    write("music");
    std::vector<rr::SceneError> errors;
    ASSERT_TRUE(scenes->loadNow(0, &errors)) << (errors.empty() ? "" : errors[0].text());
    EXPECT_EQ(world.find("Music")->getComponent<rr::AudioSource>()->group, rr::AudioGroup::Music);
    EXPECT_EQ(world.find("Click")->getComponent<rr::AudioSource>()->group, rr::AudioGroup::Effects);

    write("loud");
    // Emptied so that errors[0] below can only come from the second load.
    errors.clear();
    EXPECT_FALSE(scenes->loadNow(0, &errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].object, "Music");
    EXPECT_EQ(errors[0].field, "AudioSource.group");
    fs::remove_all(content);
}

}  // namespace
