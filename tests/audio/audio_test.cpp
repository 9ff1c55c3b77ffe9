/*
 * Checks sound playback from the scene's audio sources down to the device, and the reading of the
 * WAV clips they play. The fixture installs an audio system with a silent device into a World, and
 * the tests start sources and move time on in fixed frames of 0.1 s. The frame in which a source
 * starts or resumes does not count, so n frames after a start give n - 1 tenths of a second.
 * Results are read on two sides: the source's own state and time, and the voices the device holds.
 * The last test runs one sequence through the silent device and through OpenAL and compares the
 * voices.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/openal_device.h"
#include "platform/core/log.h"
#include "platform/graphics/camera.h"
#include "platform/core/world.h"
#include "platform/scene/scene_manager.h"

namespace {

// These are the game's own sound files, so a clip of another length changes the frame counts and
// times expected below.
const std::filesystem::path kSounds = std::filesystem::path(RR_TEST_SOURCE_DIR) / ".." / "content" / "sounds";

// OpenAL's no-output driver, so the OpenAL path runs on machines without sound and tests stay quiet.
// Set before any OpenAL call of this process.
const bool kQuietDriver = [] { return setenv("ALSOFT_DRIVERS", "null", 1) == 0; }();

// The clips of 0.3, 0.4 and 0.9 s are whole numbers of frames long, which lets the tests name the
// frame in which each one ends.
constexpr float kFrame = 0.1f;

struct AudioFixture : ::testing::Test {
    rr::World world;
    // Not owned, and pointed at a new system by each install, so read it afresh after installing
    // another device.
    rr::AudioSystem* audio = nullptr;

    // The device is moved into the audio system, so a test that still wants to ask it something
    // must keep a raw pointer or go through audio->device().
    void install(std::unique_ptr<rr::AudioBackend> device) { audio = &rr::installAudio(world, std::move(device), kSounds); }
    void SetUp() override { install(std::make_unique<rr::SilentDevice>()); }

    // The fields are set once the component is already on its object, so a test that wants
    // playOnAwake to act switches the object off and on again.
    rr::AudioSource* source(const std::string& clip, bool loop = false, bool playOnAwake = false) {
        auto* s = world.createObject(clip + "Sound")->addComponent<rr::AudioSource>();
        s->clip = clip;
        s->loop = loop;
        s->playOnAwake = playOnAwake;
        return s;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(kFrame);
    }
};

using AudioTest = AudioFixture;

// Clip lengths: warning 0.30 s, engine 0.40 s (loop), explosion 0.90 s.
TEST_F(AudioTest, GlobalPauseHoldsEverySourceAndResumeGoesOnFromThere) {
    auto* engine = source("engine", true);
    auto* boom = source("explosion");
    engine->play();
    boom->play();
    frames(4);  // the frame of the start does not count: 0.3 s played
    EXPECT_NEAR(engine->time(), 0.3f, 1e-4);
    EXPECT_NEAR(boom->time(), 0.3f, 1e-4);

    audio->setPaused(true);
    frames(1);
    // The positions are taken one frame into the pause and must then stay exactly equal for 2 s,
    // with no tolerance.
    float engineAt = engine->time(), boomAt = boom->time();
    frames(20);  // far past the explosion's length
    EXPECT_EQ(engine->time(), engineAt);
    EXPECT_EQ(boom->time(), boomAt);
    EXPECT_TRUE(boom->isPlaying()) << "a global pause holds a source; it does not end it";
    auto held = audio->device().voices();
    ASSERT_EQ(held.size(), 2u);
    for (const auto& v : held) EXPECT_TRUE(v.paused) << v.clip;

    audio->setPaused(false);
    frames(1);  // the frame of the resume does not count
    EXPECT_EQ(boom->time(), boomAt);
    frames(2);
    // The two frames after the resume frame add 0.2 s to the held position; the 2 s spent paused
    // are not caught up.
    EXPECT_NEAR(boom->time(), boomAt + 0.2f, 1e-4);
    for (const auto& v : audio->device().voices()) EXPECT_FALSE(v.paused) << v.clip;
    // Five more frames bring the explosion to at least 0.3 + 0.2 + 0.5 = 1.0 s, past its 0.9 s.
    // The looping engine goes on, and its voice is the one left.
    frames(5);
    EXPECT_FALSE(boom->isPlaying());
    EXPECT_TRUE(engine->isPlaying());
    EXPECT_EQ(audio->device().voices().size(), 1u);
}

TEST_F(AudioTest, SourceStartedWhilePausedWaitsSilentlyThenPlaysFromItsStart) {
    audio->setPaused(true);
    auto* warn = source("warning");
    warn->play();
    frames(10);
    // A source started under a global pause already counts as playing and has a paused voice at
    // offset 0, although nothing is heard yet.
    EXPECT_TRUE(warn->isPlaying());
    EXPECT_EQ(warn->time(), 0.f);
    auto voices = audio->device().voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_TRUE(voices[0].paused);
    EXPECT_EQ(voices[0].offset, 0.0);

    audio->setPaused(false);
    frames(3);  // resume frame, then 0.2 s
    EXPECT_NEAR(warn->time(), 0.2f, 1e-4);
    // This frame brings it to 0.3 s, the whole length of the clip, so it ends here.
    frames(1);
    EXPECT_FALSE(warn->isPlaying());
}

TEST_F(AudioTest, PlaybackRunsInRealTimeWhateverTheGameClock) {
    auto* warn = source("warning");
    // A time scale of 0 stops the game clock, yet the warning must still reach 0.1 s and then its
    // end after four frames.
    world.clock().setTimeScale(0);
    warn->play();
    frames(2);
    EXPECT_NEAR(warn->time(), 0.1f, 1e-4);
    frames(2);
    EXPECT_FALSE(warn->isPlaying());
}

TEST_F(AudioTest, ClipEndsAfterItsLengthUnlessLooping) {
    struct Case {
        const char* clip;
        bool loop;
        float pitch;
        int frames;  // after the frame of the start
        bool playing;
        // Each row's position is frames * 0.1 * pitch, wrapped at the clip's length when it loops.
        // The warning at pitch 2 has covered 0.4 s after two frames, past its 0.3 s, while the
        // explosion at pitch 0.5 has covered only 1.7 * 0.5 = 0.85 s of 0.9.
        float time;
    } cases[] = {
        {"warning", false, 1, 2, true, 0.2f},
        {"warning", false, 1, 3, false, 0.f},   // 0.3 s: the whole clip
        {"warning", false, 2, 2, false, 0.f},   // twice as fast: 0.15 s
        {"engine", true, 1, 6, true, 0.2f},     // 0.6 s wraps to 0.2
        {"engine", true, 1, 40, true, 0.f},     // 4 s: ten whole turns
        {"explosion", false, 0.5f, 17, true, 0.85f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " loop " + std::to_string(c.loop) + " pitch " + std::to_string(c.pitch) +
                     " frames " + std::to_string(c.frames));
        auto* s = source(c.clip, c.loop);
        s->pitch = c.pitch;
        s->play();
        // One frame is added because the frame of the start does not count.
        frames(1 + c.frames);
        EXPECT_EQ(s->isPlaying(), c.playing);
        // A loop that has come round may read 0 or a hair under 0.4 through rounding. Adding 1 ms
        // before the remainder and taking it off after turns 0.3999 into -0.0001, close to the
        // wanted 0. Both sides are reduced by 0.4, so the explosion's 0.85 is compared as 0.05.
        EXPECT_NEAR(std::fmod(s->time() + 1e-3f, 0.4f) - 1e-3f, std::fmod(c.time, 0.4f), 2e-3) << s->time();
        world.destroy(&s->object());
    }
}

TEST_F(AudioTest, SourcePauseStopAndSwitchingOff) {
    auto* warn = source("warning");
    warn->play();
    frames(2);
    warn->pause();
    // Pausing one source makes isPlaying false, unlike the global pause, under which a held source
    // still counts as playing.
    EXPECT_FALSE(warn->isPlaying());
    EXPECT_TRUE(warn->isPaused());
    frames(5);
    EXPECT_NEAR(warn->time(), 0.1f, 1e-4);
    warn->unPause();
    frames(2);  // resume frame, then 0.1 s
    EXPECT_NEAR(warn->time(), 0.2f, 1e-4);
    warn->stop();
    EXPECT_FALSE(warn->isPlaying());
    // Stopping goes back to the start of the clip, where pausing keeps the position.
    EXPECT_EQ(warn->time(), 0.f);
    // The device's voices are looked at after a frame has run, not straight after the stop.
    frames(1);
    EXPECT_TRUE(audio->device().voices().empty());

    // Switched on with playOnAwake a source starts; switched off it stops and cannot be started.
    auto* hum = source("engine", true, true);
    hum->object().setActive(false);
    hum->object().setActive(true);
    EXPECT_TRUE(hum->isPlaying());
    hum->object().setActive(false);
    EXPECT_FALSE(hum->isPlaying());
    hum->play();
    EXPECT_FALSE(hum->isPlaying());
    hum->object().setActive(true);
    EXPECT_TRUE(hum->isPlaying());
    // A destroyed source leaves nothing sounding.
    world.destroy(&hum->object());
    frames(1);
    EXPECT_TRUE(audio->activeSources().empty());
    EXPECT_TRUE(audio->device().voices().empty());
}

TEST_F(AudioTest, OneShotsPlayBesideTheSourcesClip) {
    auto* gun = source("engine", true);
    gun->play();
    gun->playOneShot("cannon", 1.5f);
    gun->playOneShot("click");
    frames(1);
    EXPECT_EQ(gun->oneShotsPlaying(), 2);
    // The looping clip and the two one-shots each have a voice of their own.
    EXPECT_EQ(audio->device().voices().size(), 3u);
    // The click is shorter than a single frame, yet it was still there one frame ago because the
    // frame of the start does not count.
    frames(1);  // the click (0.04 s) is over
    EXPECT_EQ(gun->oneShotsPlaying(), 1);
    frames(6);
    EXPECT_EQ(gun->oneShotsPlaying(), 0);
    // The end of the one-shots does not touch the state of the source's own clip.
    EXPECT_TRUE(gun->isPlaying());
}

// The choice goes from an enabled listener, to the camera tagged MainCamera, to the camera with
// the greatest depth, to null when there is none. The test adds them from the weakest up, so each
// step must overrule the one before.
TEST_F(AudioTest, HeardFromTheListenerElseTheMainCamera) {
    EXPECT_EQ(audio->listenerObject(), nullptr);
    auto* far = world.createObject("Overview")->addComponent<rr::Camera>();
    auto* near = world.createObject("Cab")->addComponent<rr::Camera>();
    far->depth = 5;
    EXPECT_EQ(audio->listenerObject(), &far->object()) << "the camera drawn last";
    near->object().setTag("MainCamera");
    EXPECT_EQ(audio->listenerObject(), &near->object());
    auto* ears = world.createObject("Driver")->addComponent<rr::AudioListener>();
    EXPECT_EQ(audio->listenerObject(), &ears->object());
    ears->setEnabled(false);
    // Disabling the listener hands the choice back to the tagged camera at once, with no frame run
    // in between.
    EXPECT_EQ(audio->listenerObject(), &near->object());
}

TEST_F(AudioTest, SceneDataSetsFieldsAndButtonsCallOperations) {
    auto loaded = rr::SceneLoader::loadText(world, R"({"scene": 0, "objects": [
        {"name": "Timer", "components": [{"type": "AudioSource", "clip": "warning", "volume": 0.5,
                                          "loop": true, "playOnAwake": false}]}]})", "test");
    // The message guards against an empty error list, since it indexes the first error.
    ASSERT_TRUE(loaded.ok) << (loaded.errors.empty() ? "" : loaded.errors[0].text());
    auto* timer = world.find("Timer");
    auto* s = timer->getComponent<rr::AudioSource>();
    EXPECT_EQ(s->volume, 0.5f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(world.callOperation(*timer, "Play"), 1);
    EXPECT_TRUE(s->isPlaying());
    world.callOperation(*timer, "Stop");
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, MissingClipWarnsAndPlaysSilence) {
    // Capturing starts before play, as the warnings are expected while the clips are being fetched
    // and not in a later frame.
    testing::internal::CaptureStderr();
    auto* s = source("no-such-clip");
    s->play();
    // A name that leads out of the sounds folder ends like a missing one: a warning that quotes
    // the name, and silence.
    auto* sneaky = source("../scenes/scene0");
    sneaky->play();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("no-such-clip.wav"), std::string::npos) << log;
    EXPECT_NE(log.find("\"no-such-clip\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"../scenes/scene0\""), std::string::npos) << log;
    EXPECT_EQ(s->clipLength(), 0.f);
    frames(2);
    // A clip of length 0 is over at once, so a missing sound does not leave its source playing for
    // ever.
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FALSE(sneaky->isPlaying());
}

TEST(AudioClips, EveryGeneratedClipLoads) {
    rr::ClipLibrary clips(kSounds);
    for (const char* name : {"warning", "click", "engine", "horn", "explosion", "cannon", "splash", "coin", "win",
                             "fail", "typing"}) {
        SCOPED_TRACE(name);
        auto clip = clips.get(name);
        // A clip object by itself proves nothing, because loadClipFile returns one even for a file
        // it cannot read; loaded tells them apart.
        EXPECT_TRUE(clip->loaded);
        EXPECT_EQ(clip->channels, 1);
        EXPECT_GT(clip->length(), 0.03);
        EXPECT_LT(clip->length(), 1.5);
        EXPECT_LT(std::filesystem::file_size(kSounds / (std::string(name) + ".wav")), 30u * 1024u);
        EXPECT_EQ(clips.get(name), clip) << "read once, then kept";
    }
}

// Builds a WAV file in memory. A declaredData of 0xFFFFFFFF means the true size of data; another
// value makes the header claim that many bytes whatever follows.
std::vector<std::uint8_t> wav(std::uint16_t format, std::uint16_t channels, std::uint16_t bits, std::uint32_t rate,
                              std::vector<std::uint8_t> data, std::uint32_t declaredData = 0xFFFFFFFF) {
    std::vector<std::uint8_t> b;
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    // RIFF numbers are little-endian, so the lowest byte goes first.
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i))); };
    auto u16 = [&](std::uint16_t v) { b.push_back(v & 0xFF); b.push_back(v >> 8); };
    std::uint32_t dataSize = declaredData == 0xFFFFFFFF ? static_cast<std::uint32_t>(data.size()) : declaredData;
    tag("RIFF"); u32(36 + dataSize); tag("WAVE");
    tag("fmt "); u32(16); u16(format); u16(channels); u32(rate);
    // Bytes per second and bytes per frame follow from the other fields: 8000 Hz, 2 channels and 8
    // bits give 16000 and 2.
    u32(rate * channels * bits / 8); u16(static_cast<std::uint16_t>(channels * bits / 8)); u16(bits);
    // The parser has to skip four bytes here and not the three declared, or it would take the pad
    // byte for the start of the next tag and miss the data chunk.
    tag("LIST"); u32(3); b.insert(b.end(), {'a', 'b', 'c', 0});  // odd chunk with its pad byte
    tag("data"); u32(dataSize);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

TEST(WavLoader, ReadsPcmAndRejectsWhatItCannotPlay) {
    // 8-bit stereo: 0x80 is silence, 0xFF near full scale.
    auto ok = rr::parseWav(wav(1, 2, 8, 8000, {0x80, 0xFF, 0x00, 0x80}));
    ASSERT_TRUE(ok.clip) << ok.error;
    EXPECT_EQ(ok.clip->channels, 2);
    EXPECT_EQ(ok.clip->frames(), 2u);
    // 8-bit samples are unsigned around 0x80 and are widened by (value - 128) * 256, so 0xFF
    // becomes 127 * 256 and 0x00 becomes -128 * 256. Four bytes in two channels make two frames.
    EXPECT_EQ(ok.clip->samples, (std::vector<std::int16_t>{0, 127 * 256, -128 * 256, 0}));

    // Here what only labels a failure, and error is a piece of text that the parser's message must
    // contain.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* error;
    } cases[] = {
        {"empty", {}, "too short"},
        {"garbage", std::vector<std::uint8_t>(64, 0x5A), "not a RIFF WAVE"},
        {"data cut short", wav(1, 1, 16, 22050, {1, 2, 3, 4}, 4000), "truncated"},
        {"compressed", wav(2, 1, 16, 22050, {0, 0}), "not PCM"},
        {"24-bit", wav(1, 1, 24, 22050, {0, 0, 0}), "24-bit"},
        {"six channels", wav(1, 6, 16, 22050, {0, 0}), "channels"},
        {"no rate", wav(1, 1, 16, 0, {0, 0}), "sample rate"},
    };
    for (const auto& c : cases) {
        auto r = rr::parseWav(c.bytes);
        EXPECT_FALSE(r.clip) << c.what;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.what << ": " << r.error;
    }
    auto header = wav(1, 1, 16, 22050, {1, 2, 3, 4});
    // The file is 60 bytes long: 12 for RIFF, 24 for fmt, 12 for LIST, 8 for the data header and 4
    // of samples. Cuts of 0 to 59 bytes are tried, and the last few fail because the declared 4
    // bytes of data are not all there.
    for (size_t cut = 0; cut < header.size(); ++cut)  // every truncation: an error, never a crash
        EXPECT_FALSE(rr::parseWav(std::span(header.data(), cut)).clip) << cut;

    // The process id keeps test processes running at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("rr-wav-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before it is loaded.
        std::ofstream(dir / "broken.wav", std::ios::binary) << "RIFF\x10\x00\x00\x00WAVEfmt ";
    }
    testing::internal::CaptureStderr();
    auto broken = rr::loadClipFile(dir / "broken.wav", "broken");
    std::string log = testing::internal::GetCapturedStderr();
    // A broken file gives a clip marked as not loaded, with length 0, and not a null pointer, so
    // callers can go on with it.
    EXPECT_FALSE(broken->loaded);
    EXPECT_EQ(broken->length(), 0.0);
    EXPECT_NE(log.find("broken.wav"), std::string::npos) << log;
    EXPECT_NE(log.find("\"broken\""), std::string::npos) << log;
    std::filesystem::remove_all(dir);
}

TEST(AudioDevice, WithoutASoundDeviceTheGameGoesOnSilently) {
    rr::LogLevel level = rr::log::level();
    // The line looked for below is an info message, so the level is set to Info and put back
    // afterwards for the tests that follow.
    rr::log::setLevel(rr::LogLevel::Info);
    testing::internal::CaptureStderr();
    // Asking for a device name that does not exist makes opening fail even on a machine with
    // sound.
    auto none = rr::makeAudioDevice(true, "no such device");
    std::string log = testing::internal::GetCapturedStderr();
    rr::log::setLevel(level);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->audible());
    EXPECT_NE(log.find("[info] audio: no sound device"), std::string::npos) << log;
    // The first and the last match are the same place only when the text occurs once.
    EXPECT_EQ(log.find("[info]"), log.rfind("[info]")) << "one line, not one per attempt: " << log;

    // Whatever this machine has, asking for sound gives a device that works.
    for (bool wantSound : {true, false}) {
        rr::World world;
        auto& audio = rr::installAudio(world, rr::makeAudioDevice(wantSound), kSounds);
        // Written to hold with and without sound: a device is audible when sound was asked for and
        // the silent one did not have to take its place.
        EXPECT_EQ(audio.device().audible(), wantSound && audio.device().name() != "silent");
        auto* s = world.createObject("S")->addComponent<rr::AudioSource>();
        s->clip = "warning";
        s->play();
        // Five frames count as 0.4 s, enough for the 0.3 s warning to end on either device.
        for (int i = 0; i < 5; ++i) world.frame(kFrame);
        EXPECT_FALSE(s->isPlaying());
    }
}

// The same play, pause and stop sequence through the silent device and through OpenAL (on its
// no-output driver): both hold the same voices in the same states.
TEST_F(AudioTest, OpenAlDeviceMirrorsTheSameStateAsTheSilentOne) {
    ASSERT_TRUE(kQuietDriver);
    std::string why;
    auto al = rr::OpenAlDevice::open({}, &why);
    // A machine without a usable OpenAL skips the comparison instead of failing it.
    if (!al) GTEST_SKIP() << "OpenAL cannot open its no-output driver here: " << why;
    // Kept because the unique_ptr is moved into the audio system below; the pointer is good as
    // long as that system keeps the device.
    auto* openal = al.get();

    // Plays one fixed sequence and returns the device's voices after each of its four steps. The
    // sources are made in the fixture's world, so sys has to be the system installed there at the
    // time.
    auto script = [&](rr::AudioSystem& sys) {
        std::vector<std::vector<rr::DeviceVoice>> seen;
        auto* hum = source("engine", true);
        auto* warn = source("warning");
        auto* boom = source("explosion");
        hum->play();
        warn->play();
        frames(1);
        seen.push_back(sys.device().voices());
        sys.setPaused(true);
        boom->play();  // started during the pause
        frames(1);
        seen.push_back(sys.device().voices());
        sys.setPaused(false);
        warn->stop();
        hum->pause();
        frames(1);
        seen.push_back(sys.device().voices());
        // Destroying the sources leaves the world without voices, so the second run starts from
        // the same state as the first.
        for (auto* s : {hum, warn, boom}) world.destroy(&s->object());
        frames(1);
        seen.push_back(sys.device().voices());
        return seen;
    };
    auto silent = script(*audio);
    install(std::move(al));
    // By now audio points at the newly installed system, so the same expression runs the sequence
    // on OpenAL.
    auto real = script(*audio);
    EXPECT_EQ(openal->bufferCount(), 3u) << "each clip is uploaded once";

    ASSERT_EQ(silent.size(), real.size());
    for (size_t step = 0; step < silent.size(); ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        ASSERT_EQ(silent[step].size(), real[step].size());
        // Clip, paused and playing are compared for each voice in order; the offsets are not.
        for (size_t i = 0; i < silent[step].size(); ++i) {
            EXPECT_EQ(silent[step][i].clip, real[step][i].clip);
            EXPECT_EQ(silent[step][i].paused, real[step][i].paused) << silent[step][i].clip;
            EXPECT_EQ(silent[step][i].playing, real[step][i].playing) << silent[step][i].clip;
        }
    }
    // Two empty histories would also compare equal, so these checks make sure that voices were
    // really there: two at first, three once the explosion joins during the pause, and none after
    // the sources are destroyed.
    EXPECT_EQ(silent[0].size(), 2u);
    EXPECT_TRUE(real[0][0].playing && real[0][1].playing);
    EXPECT_EQ(silent[1].size(), 3u);
    EXPECT_TRUE(real.back().empty());
}

}  // namespace
