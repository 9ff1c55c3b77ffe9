#pragma once
// The advert placements of the game's flow; callers pass one to AdsManager::showAd.
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace rr::game {

enum class adLocation : std::int32_t {
    MainMenu = 0,
    ModeSelection = 1,
    LevelSelection = 2,
    Store = 3,
    Loading = 4,
    Pause = 5,
    Resume = 6,
    GamePlay = 7,
    LevelComplete = 8,
    LevelFail = 9,
    Restart = 10,
    RewardedVideo = 11,
};

inline constexpr std::array<std::string_view, 12> kAdLocationNames{
    "MainMenu", "ModeSelection", "LevelSelection", "Store",         "Loading", "Pause",
    "Resume",   "GamePlay",      "LevelComplete",  "LevelFail",     "Restart", "RewardedVideo"};

// The member's name ("GamePlay"); empty for a value outside the enumeration.
inline std::string_view adLocationName(adLocation location) {
    auto v = static_cast<std::int32_t>(location);
    return v >= 0 && v < static_cast<std::int32_t>(kAdLocationNames.size()) ? kAdLocationNames[v]
                                                                            : std::string_view{};
}

inline std::optional<adLocation> adLocationFromValue(long long value) {
    if (value < 0 || value >= static_cast<long long>(kAdLocationNames.size())) return std::nullopt;
    return static_cast<adLocation>(value);
}

// The member of that exact name, or of that value written in decimal ("7").
inline std::optional<adLocation> adLocationFromText(std::string_view text) {
    for (size_t i = 0; i < kAdLocationNames.size(); ++i)
        if (kAdLocationNames[i] == text) return static_cast<adLocation>(i);
    long long value = 0;
    auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (err != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return adLocationFromValue(value);
}

}  // namespace rr::game
