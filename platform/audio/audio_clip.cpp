/*
 * Turns WAV files into 16-bit samples in memory and keeps the clips by name. ClipLibrary::get
 * checks the name, loadClipFile reads the bytes and parseWav walks their chunks. parseWav reports
 * a problem as text, which loadClipFile logs and replaces with an empty clip, so callers further
 * up need no error path.
 */
#include "platform/audio/audio_clip.h"

#include <fstream>
#include <iterator>

#include "platform/core/log.h"

namespace rr {

namespace {

// Little-endian whatever the host's byte order: 44 AC 00 00 reads as 44100. Each byte is widened
// before its shift, because a promoted int could overflow at << 24. The caller checks that at + 3
// is inside the span.
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
bool tagIs(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
    return b[at] == tag[0] && b[at + 1] == tag[1] && b[at + 2] == tag[2] && b[at + 3] == tag[3];
}

WavParse failure(std::string why) { return {std::nullopt, std::move(why)}; }

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

WavParse parseWav(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12) return failure("too short for a WAV header");
    if (!tagIs(bytes, 0, "RIFF") || !tagIs(bytes, 8, "WAVE")) return failure("not a RIFF WAVE file");

    bool haveFormat = false;
    std::uint16_t format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    std::span<const std::uint8_t> data;
    bool haveData = false;

    std::size_t at = 12;
    // A chunk is a 4-byte tag, a 4-byte size and a body. Fewer than 8 bytes left over cannot hold
    // a header, so they end the walk without an error.
    while (at + 8 <= bytes.size()) {
        std::uint32_t size = u32(bytes, at + 4);
        std::size_t body = at + 8;
        // The loop condition guarantees body <= bytes.size(), so this subtraction cannot wrap,
        // whereas body + size could where size_t is 32 bits.
        if (size > bytes.size() - body) {
            if (tagIs(bytes, at, "data")) return failure("truncated: the sample data is cut short");
            return failure("truncated chunk");
        }
        if (tagIs(bytes, at, "fmt ")) {
            // The bit depth, the last field read from the plain header, ends at byte 16 of the
            // body.
            if (size < 16) return failure("format chunk too short");
            format = u16(bytes, body);
            channels = u16(bytes, body + 2);
            rate = u32(bytes, body + 4);
            bits = u16(bytes, body + 14);
            if (format == kFormatExtensible) {
                // The sub-format's first two bytes carry the plain format code.
                if (size < 26) return failure("extensible format chunk too short");
                format = u16(bytes, body + 24);
            }
            haveFormat = true;
        } else if (tagIs(bytes, at, "data")) {
            // Only a view into the caller's bytes. Decoding waits until the walk is over, so the
            // format chunk may also come after the data; if a chunk is repeated, the last one
            // counts.
            data = bytes.subspan(body, size);
            haveData = true;
        }
        // A 5-byte body moves on by 6. If the file ends without the pad byte, the loop condition
        // still ends the walk.
        at = body + size + (size & 1u);  // chunks are padded to even sizes
    }

    if (!haveFormat) return failure("no format chunk");
    if (!haveData) return failure("no data chunk");
    if (format != kFormatPcm) return failure("not PCM (format code " + std::to_string(format) + ")");
    if (channels != 1 && channels != 2) return failure(std::to_string(channels) + " channels (only mono or stereo)");
    if (bits != 8 && bits != 16) return failure(std::to_string(bits) + "-bit samples (only 8 or 16)");
    if (rate < 1000 || rate > 192000) return failure("sample rate " + std::to_string(rate) + " out of range");

    AudioClip clip;
    clip.sampleRate = static_cast<int>(rate);
    clip.channels = channels;
    // The checks above leave 1, 2 or 4 bytes per frame, so the division below is never by zero. An
    // incomplete last frame is dropped: 10 bytes of 16-bit stereo give 2 frames, 4 samples.
    std::size_t bytesPerFrame = static_cast<std::size_t>(bits / 8) * channels;
    std::size_t frames = data.size() / bytesPerFrame;
    clip.samples.resize(frames * channels);
    if (bits == 16) {
        for (std::size_t i = 0; i < clip.samples.size(); ++i)
            clip.samples[i] = static_cast<std::int16_t>(u16(data, i * 2));
    } else {
        // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -32768, 128 becomes 0
        // and 255 becomes 32512.
        for (std::size_t i = 0; i < clip.samples.size(); ++i)
            clip.samples[i] = static_cast<std::int16_t>((static_cast<int>(data[i]) - 128) * 256);
    }
    clip.loaded = true;
    return {std::move(clip), {}};
}

std::shared_ptr<const AudioClip> loadClipFile(const std::filesystem::path& file, std::string clipName) {
    auto silent = [&](const std::string& why) {
        log::warning("sound clip \"", clipName, "\": ", file.string(), ": ", why, "; it plays silence");
        auto clip = std::make_shared<AudioClip>();
        clip->name = clipName;
        return std::shared_ptr<const AudioClip>(std::move(clip));
    };
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) return silent("cannot read the file (" + ec.message() + ")");
    // Checked before reading, so an oversized file is never pulled into memory.
    if (size > 64u * 1024u * 1024u) return silent("file too large for a clip");
    std::ifstream in(file, std::ios::binary);
    if (!in) return silent("cannot open the file");
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    WavParse parsed = parseWav(bytes);
    if (!parsed.clip) return silent(parsed.error);
    // The name is moved out only here: silent() holds clipName by reference and would log an empty
    // name if it were moved earlier.
    parsed.clip->name = std::move(clipName);
    return std::make_shared<const AudioClip>(std::move(*parsed.clip));
}

std::shared_ptr<const AudioClip> ClipLibrary::get(std::string_view name) {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    std::shared_ptr<const AudioClip> clip;
    // Refuses names such as "../x", "ui/click" and ".hidden" before they become part of a path.
    bool safe = !name.empty() && name.find_first_of("/\\") == std::string_view::npos && name.front() != '.';
    if (!safe) {
        log::warning("sound clip \"", name, "\": not a clip name (a plain file name without folders); it plays silence");
        auto silent = std::make_shared<AudioClip>();
        silent->name = std::string(name);
        clip = std::move(silent);
    } else {
        clip = loadClipFile(dir_ / (std::string(name) + ".wav"), std::string(name));
    }
    // Silent clips are cached as well, so a bad name or file is warned about once, and a file
    // repaired later is not picked up by this library.
    cache_.emplace(std::string(name), clip);
    return clip;
}

}  // namespace rr
