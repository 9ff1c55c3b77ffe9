#pragma once
// A small test panel: on-screen buttons drive the advert service wrapper directly and two texts
// count the rewarded outcomes.
#include "platform/core/behaviour.h"
#include "platform/ui/toolkit2d.h"

namespace rr::game {

class AdsCallingScript : public Behaviour {
public:
    int success = 0;  // rewards earned
    int fails = 0;    // rewarded adverts that could not be shown
    Ref<TextMesh> successCount;
    Ref<TextMesh> failCOunt;

    void InitializeAds();
    void ShowIntersitial();
    void ShowBanner();
    void HideBanner();
    void ShowRewardedAd();
    void RewardSuccessfull();
    void RewardFailed();
};

}  // namespace rr::game
