#pragma once
// Sound sources and the listener, as components of scene objects. A source plays its clip (a name
// from content/sounds); one-shots play other clips on the same source without changing its own.
// Playback runs in real time: the game clock's speed does not touch it; the global pause
// (AudioSystem::setPaused) does.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/core/object.h"

namespace rr {

class AudioSystem;

class AudioSource : public Component {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& o);  // settings only: a copy starts silent

    // Scene fields.
    std::string clip;          // clip name
    float volume = 1;          // 0..1
    float pitch = 1;           // playback speed; also shortens the time a clip takes
    bool loop = false;
    bool playOnAwake = true;   // plays each time the source becomes active and enabled
    bool spatial = false;      // heard from the object's position; else at the listener
    float minDistance = 1, maxDistance = 500;
    bool mute = false;
    AudioGroup group = AudioGroup::Effects;  // whose volume setting it follows ("music" or "effects")

    // Starts the clip from its beginning (again, if it was playing). A source that is switched
    // off, or has no clip, does not start. While all audio is paused it counts as playing but is
    // not heard, and starts from its beginning when the pause ends.
    void play();
    void stop();      // also ends its one-shots
    void pause();     // holds the position; isPlaying() turns false
    void unPause();   // goes on from the held position
    // Plays a clip once on this source at volume × scale, beside (not instead of) its own clip.
    void playOneShot(std::string_view clipName, float volumeScale = 1);
    void setClip(std::string name);

    // The source's own clip is playing: started and neither stopped, paused by itself nor run out.
    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    int oneShotsPlaying() const { return static_cast<int>(oneShots_.size()); }
    // Playback position in seconds within the clip.
    float time() const { return static_cast<float>(position_); }
    void setTime(float seconds);
    // The clip's length in seconds (0 until the source has loaded it).
    float clipLength() const;

    void onEnable() override;
    void onDisable() override;

private:
    friend class AudioSystem;
    enum class State { Stopped, Playing, Paused };
    struct OneShot {
        std::uint64_t voice = 0;
        std::shared_ptr<const AudioClip> clip;
        float scale = 1;
        double position = 0;
        bool fresh = true;
    };

    AudioSystem* system() const;
    // Advances by the real frame time; returns false when nothing is left sounding. While all
    // audio is paused nothing moves; in the frame the pause ends, time starts counting.
    bool advance(double dt, bool globalPause, bool resumedThisFrame);

    State state_ = State::Stopped;
    double position_ = 0;
    bool fresh_ = false;    // started or resumed this frame: the time until the frame's end is not counted
    bool seek_ = false;
    std::uint64_t voice_ = 0;
    std::shared_ptr<const AudioClip> clipData_;
    std::vector<OneShot> oneShots_;
};

// Marks where the game is heard from. Without one the audio system listens from the main camera.
class AudioListener : public Component {
public:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace rr
