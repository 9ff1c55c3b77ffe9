/*
 * Forwards button presses to the live MobAdsNetwork and tallies how rewarded adverts end.
 * ShowRewardedAd hands the wrapper two callbacks that lead back to RewardSuccessfull or
 * RewardFailed; these raise a counter and write it to its text. Without a live wrapper the advert
 * calls leave only a debug line.
 */
#include "game/ads/AdsCallingScript.h"

#include <string>

#include "game/ads/MobAdsNetwork.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"

namespace rr::game {

namespace {
MobAdsNetwork* wrapper() {
    auto* w = MobAdsNetwork::Instance();
    if (!w) log::debug("adverts: the test panel finds no advert service wrapper");
    return w;
}

// A text that is not set is skipped, so the counters keep working without their display.
void show(const Ref<TextMesh>& text, int value) {
    if (auto* t = text.get()) t->setText(std::to_string(value));
}
}  // namespace

void AdsCallingScript::InitializeAds() {
    if (auto* w = wrapper()) w->InitializeAds();
    if (auto* t = successCount.get()) t->setText("0");
    if (auto* t = failCOunt.get()) t->setText("0");
}

void AdsCallingScript::ShowIntersitial() {
    if (auto* w = wrapper()) w->ShowInterstitial();
}

void AdsCallingScript::ShowBanner() {
    if (auto* w = wrapper()) w->showBanner();
}

void AdsCallingScript::HideBanner() {
    if (auto* w = wrapper()) w->HideBanner();
}

void AdsCallingScript::ShowRewardedAd() {
    auto* w = wrapper();
    if (!w) return;
    // The callbacks hold a Ref instead of a bare this, because the advert may end after the panel
    // is gone; the lookup then gives null and the outcome is dropped.
    Ref<AdsCallingScript> self(this);
    w->ShowRewardedAd(
        [self] {
            if (auto* p = self.get()) p->RewardSuccessfull();
        },
        [self] {
            if (auto* p = self.get()) p->RewardFailed();
        });
}

void AdsCallingScript::RewardSuccessfull() {
    ++success;
    show(successCount, success);
}

void AdsCallingScript::RewardFailed() {
    ++fails;
    show(failCOunt, fails);
}

RR_REGISTER(AdsCallingScript, [](auto& c) {
    c.field("success", &AdsCallingScript::success);
    c.field("fails", &AdsCallingScript::fails);
    c.field("successCount", &AdsCallingScript::successCount);
    c.field("failCOunt", &AdsCallingScript::failCOunt);
    c.op("InitializeAds", &AdsCallingScript::InitializeAds);
    c.op("ShowIntersitial", &AdsCallingScript::ShowIntersitial);
    c.op("ShowBanner", &AdsCallingScript::ShowBanner);
    c.op("HideBanner", &AdsCallingScript::HideBanner);
    c.op("ShowRewardedAd", &AdsCallingScript::ShowRewardedAd);
    c.op("RewardSuccessfull", &AdsCallingScript::RewardSuccessfull);
    c.op("RewardFailed", &AdsCallingScript::RewardFailed);
});

}  // namespace rr::game
