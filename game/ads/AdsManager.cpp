/*
 * Turns a placement request into calls on the advert wrapper. showAd announces the placement as an
 * event, then chooses by location: show banner and interstitial, do so through the loading
 * routine, do so once per pause, hide the banner, or nothing more. IsOnce carries the pause state
 * from one request to the next. The wrapper is looked up anew for each action, and without one no
 * advert is shown.
 */
#include "game/ads/AdsManager.h"

#include <cmath>
#include <optional>
#include <string>
#include <variant>

#include "game/ads/MobAdsNetwork.h"
#include "platform/core/events.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/settings/stored_settings.h"

namespace rr::game {

Ref<AdsManager> AdsManager::instance;

void AdsManager::awake() {
    world().markSurvivor(&object());
    // The first copy keeps the role: a later one has its object destroyed and returns before it
    // can overwrite instance.
    if (instance && instance.get() != this) {
        world().destroy(&object());
        return;
    }
    instance = this;
}

void AdsManager::start() {
    auto* wrapper = MobAdsNetwork::Instance();
    if (!wrapper) {
        log::warning("adverts: no advert service wrapper exists on the dispatcher's first frame");
        return;
    }
    // Only the presence of the key counts here. A stored refusal also starts the adverts, and the
    // wrapper then asks for non-personalised ones.
    if (!storedSettings(world()).hasKey(kConsentKey)) {
        log::debug("adverts: consent not answered yet; the consent panel starts the adverts");
        return;
    }
    wrapper->InitializeAds();
}

void AdsManager::bannerAndInterstitial() {
    auto* wrapper = MobAdsNetwork::Instance();
    if (!wrapper) return;
    wrapper->showBanner();
    wrapper->ShowInterstitial();
}

void AdsManager::showAd(adLocation Location) {
    std::string_view name = adLocationName(Location);
    // An empty name is treated as an unknown placement; leaving here means that no event goes out
    // and IsOnce stays as it was.
    if (name.empty()) {
        log::debug("adverts: no placement ", static_cast<int>(Location));
        return;
    }
    events::emit("advert placement requested", name);
    switch (Location) {
        case adLocation::MainMenu:
        case adLocation::ModeSelection:
        case adLocation::LevelSelection:
        case adLocation::LevelComplete:
        case adLocation::LevelFail:
            bannerAndInterstitial();
            break;
        case adLocation::Loading:
        case adLocation::Restart:
            LoadingAds();
            break;
        case adLocation::Pause:
            // For example, the first Pause shows adverts and sets IsOnce, a second Pause without a
            // Resume shows nothing, and after a Resume the next Pause shows them again. The flag
            // is set even when no advert was ready.
            if (!IsOnce) {
                bannerAndInterstitial();
                IsOnce = true;
            }
            break;
        case adLocation::Resume:
        case adLocation::GamePlay:
            IsOnce = false;
            if (auto* wrapper = MobAdsNetwork::Instance()) wrapper->HideBanner();
            break;
        // These two end with the event emitted above; a rewarded advert is started through
        // ShowRewardedAd instead.
        case adLocation::Store:
        case adLocation::RewardedVideo:
            break;
    }
}

Routine AdsManager::loadingSequence() {
    IsOnce = false;
    bannerAndInterstitial();
    co_await waitSeconds(0.2f);
}

void AdsManager::LoadingAds() { startRoutine(loadingSequence()); }

void AdsManager::ShowRewardedAd() {
    auto* wrapper = MobAdsNetwork::Instance();
    if (!wrapper) return;
    Ref<AdsManager> self(this);
    wrapper->ShowRewardedAd(
        [self] {
            if (auto* m = self.get()) m->RewardSuccessfull();
        },
        [self] {
            if (auto* m = self.get()) m->RewardFailed();
        });
}

namespace {
// Scene buttons pass the placement as its member name ("GamePlay") or its number.
void showAdFromArgument(AdsManager& m, const OpArg& arg) {
    std::optional<adLocation> location;
    if (const auto* number = std::get_if<double>(&arg)) {
        // The range is checked before the cast, because converting a NaN or an out-of-range double
        // to an integer is undefined. Fractions are refused, not rounded: 2.5 differs from its
        // floor 2 and leaves location empty.
        if (std::isfinite(*number) && *number >= 0 && *number < 1e6 && *number == std::floor(*number))
            location = adLocationFromValue(static_cast<long long>(*number));
    } else if (const auto* text = std::get_if<std::string>(&arg)) {
        location = adLocationFromText(*text);
    }
    if (!location) {
        log::debug("adverts: showAd needs a placement name or number");
        return;
    }
    m.showAd(*location);
}
}  // namespace

RR_REGISTER(AdsManager, [](auto& c) {
    c.field("once", &AdsManager::once);
    c.field("IsOnce", &AdsManager::IsOnce);
    c.opWith("showAd", showAdFromArgument);
    c.op("LoadingAds", &AdsManager::LoadingAds);
    c.op("ShowRewardedAd", &AdsManager::ShowRewardedAd);
    c.op("RewardSuccessfull", &AdsManager::RewardSuccessfull);
    c.op("RewardFailed", &AdsManager::RewardFailed);
});

}  // namespace rr::game
