#pragma once
// The game's audio: every playing source, the global pause of all game audio, the master and group
// volumes and the listener, mirrored onto a sound device each frame (after the late per-frame calls, in
// real frame time).
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/core/world.h"

namespace rr {

class AudioSource;
class AudioListener;
class AudioSystem;

AudioSystem& installAudio(World& world, std::unique_ptr<AudioBackend> device, std::filesystem::path soundsDir);

class AudioSystem final : public EngineSystem {
public:
    AudioSystem(World& world, std::unique_ptr<AudioBackend> device, std::filesystem::path soundsDir);
    ~AudioSystem() override;

    // The world's audio system, or null when none is installed.
    static AudioSystem* of(World& world);

    // Pauses every source and one-shot where it is; resuming goes on from there. Sources started
    // during the pause wait silently (counted as playing) and start from their beginning when it
    // ends. The pause stays across scene loads until something resumes it.
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    void setMasterVolume(float volume);
    float masterVolume() const { return master_; }
    // Scales every source of the group (0..1); 0 silences them while they go on playing.
    void setGroupVolume(AudioGroup group, float volume);
    float groupVolume(AudioGroup group) const { return groups_[static_cast<int>(group)]; }

    ClipLibrary& clips() { return clips_; }
    AudioBackend& device() { return *device_; }
    // Sources with something playing or paused.
    const std::vector<AudioSource*>& activeSources() const { return active_; }
    // Where the game is heard from this frame: the first live AudioListener, else the enabled
    // camera tagged "MainCamera", else the enabled camera drawn last; the world origin without any.
    const Object* listenerObject() const;

    void lateFrame(World& world) override;

    // For AudioSource and AudioListener.
    std::uint64_t newVoiceId() { return ++lastVoice_; }
    void track(AudioSource& source);
    void untrack(AudioSource& source);
    void voiceStopped(std::uint64_t voice) { stopped_.push_back(voice); }
    void listenerLive(AudioListener& listener, bool live);

private:
    friend AudioSystem& installAudio(World&, std::unique_ptr<AudioBackend>, std::filesystem::path);
    World* world_;
    std::unique_ptr<AudioBackend> device_;
    ClipLibrary clips_;
    bool paused_ = false;
    bool resumed_ = false;  // the pause ended during this frame
    float master_ = 1;
    float groups_[kAudioGroups] = {1, 1};
    std::uint64_t lastVoice_ = 0;
    std::vector<AudioSource*> active_;
    std::vector<AudioListener*> listeners_;
    std::vector<std::uint64_t> stopped_;
    AudioFrame frame_;                // what lateFrame hands the device, kept for its storage
};

// Installs the audio system into the world's frame (replacing one installed before) and provides
// it as the world's service. Clips are read from soundsDir (content/sounds).
AudioSystem& installAudio(World& world, std::unique_ptr<AudioBackend> device, std::filesystem::path soundsDir);

// "Pause all game audio" / "resume all game audio"; nothing happens without an audio system.
void setAudioPaused(World& world, bool paused);

}  // namespace rr
