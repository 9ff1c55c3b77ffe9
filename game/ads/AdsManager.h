#pragma once
// The advert dispatcher: the game asks it for a placement and it decides what that shows. One
// copy lives for the whole run; a later copy destroys itself when created. It never writes the
// consent answer: the consent panel does.
#include "game/ads/adLocation.h"
#include "platform/core/behaviour.h"

namespace rr::game {

class AdsManager : public Behaviour {
public:
    static Ref<AdsManager> instance;
    bool once = false;
    // The pause advert has been shown since the last resume, game-play start or loading advert.
    bool IsOnce = false;

    // The live dispatcher, or null: `if (auto* ads = AdsManager::Instance()) ads->showAd(...)`.
    static AdsManager* Instance() { return instance.get(); }

    void awake() override;
    // Initialises the wrapper when a consent answer is already stored; otherwise the consent
    // panel initialises it once the player has answered.
    void start() override;

    void showAd(adLocation Location);
    void LoadingAds();
    void ShowRewardedAd();
    // A rewarded advert asked for here grants nothing.
    void RewardSuccessfull() {}
    void RewardFailed() {}

private:
    Routine loadingSequence();
    void bannerAndInterstitial();
};

}  // namespace rr::game
