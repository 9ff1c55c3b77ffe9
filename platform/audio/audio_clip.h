#pragma once
// Sound clips: 16-bit PCM samples in memory, read from RIFF WAV files. A clip that cannot be read
// is kept as an empty clip, so a source holding it plays silence instead of failing.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rr {

struct AudioClip {
    std::string name;
    int sampleRate = 22050;
    int channels = 1;
    std::vector<std::int16_t> samples;  // interleaved when stereo
    bool loaded = false;                 // false: a silent stand-in for a file that could not be read

    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    // Seconds at pitch 1.
    double length() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

struct WavParse {
    std::optional<AudioClip> clip;
    std::string error;  // why the bytes are not a clip we can play
};

// PCM 8 or 16 bit, mono or stereo (also in the extensible header). 8-bit samples are widened.
WavParse parseWav(std::span<const std::uint8_t> bytes);

// Reads a WAV file; on any problem logs a warning naming the file and the clip and returns a
// silent clip of that name (never null).
std::shared_ptr<const AudioClip> loadClipFile(const std::filesystem::path& file, std::string clipName);

// Clips by name from one folder (<dir>/<name>.wav), read on first use and kept.
class ClipLibrary {
public:
    explicit ClipLibrary(std::filesystem::path directory) : dir_(std::move(directory)) {}

    // Never null. A name that is empty, or that would leave the folder, gives a silent clip.
    std::shared_ptr<const AudioClip> get(std::string_view name);
    const std::filesystem::path& directory() const { return dir_; }
    std::size_t cachedCount() const { return cache_.size(); }

private:
    std::filesystem::path dir_;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> cache_;
};

}  // namespace rr
