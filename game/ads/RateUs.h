#pragma once
// The rate-the-game prompt of the mission world: counts completed missions, at most one per visit
// of the mission world, and opens on the third counted completion unless the player has answered.
#include <string>

#include "platform/core/behaviour.h"

namespace rr::game {

inline constexpr const char* kRateCountKey = "Rate";  // completions counted so far
inline constexpr const char* kRatedKey = "Rated";     // 1 once the player answered either way
inline constexpr int kRatePromptAt = 3;

class RateUs : public Behaviour {
public:
    bool IsRate = false;          // not read
    Ref<Object> RateUsPopup;      // the prompt panel with its yes and no buttons
    Ref<Object> SpriteCollider;   // touch blocker shown with the panel
    bool isOnce = false;          // this instance has counted a completion
    static Ref<RateUs> instance;
    // The store page; empty takes the advert wrapper's, built from its package identifier.
    std::string StoreAddress;

    // The prompt of the current scene, or null.
    static RateUs* Instance() { return instance.get(); }

    void start() override;

    // The prompt is on the screen.
    bool isOpen() const;

    // Called by the completion dialog each time it opens.
    void RateUsCounter();
    void Yes();
    void No();

private:
    void close();
};

}  // namespace rr::game
