/*
 * Runs the life of the three advert kinds. InitializeAds passes the stored consent to the service,
 * whose completion calls onInitialized to load each enabled kind. From then on listeners drive the
 * work: a closed interstitial or rewarded advert loads its successor at once, while a failed load
 * goes through scheduleRetry and update starts the new load when it falls due. The adverts sit in
 * static pointers that outlast a wrapper object, so awake and onDestroy clear them, and listeners
 * reach the wrapper through a Ref that they check first.
 */
#include "game/ads/MobAdsNetwork.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/packages/system/open_address.h"
#include "platform/settings/stored_settings.h"

namespace rr::game {

std::shared_ptr<ads::BannerView> MobAdsNetwork::bannerView;
std::shared_ptr<ads::InterstitialAd> MobAdsNetwork::interstitial;
std::shared_ptr<ads::RewardedAd> MobAdsNetwork::rewardedAd;
std::string MobAdsNetwork::outputMessage;
Ref<MobAdsNetwork> MobAdsNetwork::instance;

namespace {
constexpr double kFirstRetrySeconds = 1;
constexpr double kLongestRetrySeconds = 64;

// Package identifiers are dotted names; anything else would leak into the store address.
bool usablePackageName(const std::string& name) {
    // Needed as a separate test, because all_of is true for an empty range.
    if (name.empty()) return false;
    // The ASCII ranges are spelled out, so the result does not depend on the locale as isalnum
    // would.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '_' || c == '-';
    });
}
}  // namespace

double MobAdsNetwork::retryDelay(int failuresInARow) {
    if (failuresInARow <= 1) return kFirstRetrySeconds;
    if (failuresInARow > 8) return kLongestRetrySeconds;
    // ldexp(1.0, n - 1) is 2 to the power n - 1: failure 2 waits 2 s, failure 3 waits 4 s and
    // failure 7 waits 64 s. Failure 8 would give 128 s and is capped at 64 s; higher counts have
    // already returned above, which keeps the exponent small.
    return std::min(kLongestRetrySeconds, kFirstRetrySeconds * std::ldexp(1.0, failuresInARow - 1));
}

void MobAdsNetwork::dropAdverts() {
    // Reset before release: a destroyed advert calls no listener, so nothing re-enters here.
    bannerView.reset();
    interstitial.reset();
    rewardedAd.reset();
}

void MobAdsNetwork::awake() {
    // A duplicate leaves before dropAdverts, because the adverts are static and clearing them here
    // would take them from the live wrapper.
    if (instance && instance.get() != this) {
        world().destroy(&object());
        return;
    }
    world().markSurvivor(&object());
    instance = this;
    // Adverts left by a wrapper of an earlier world belong to nobody.
    dropAdverts();
}

void MobAdsNetwork::onDestroy() {
    // A duplicate destroyed by awake also ends up here; without this test it would drop the live
    // wrapper's adverts and clear its instance.
    if (instance.get() != this) return;
    dropAdverts();
    instance.reset();
}

void MobAdsNetwork::update() {
    // Real time: the game clock often stands still behind a dialog while adverts keep loading.
    double now = clock().preciseUnscaledTime();
    if (interstitialRetry_.due && now >= *interstitialRetry_.due) {
        // Cleared before loading. With an empty unit list LoadInterstitial returns before it
        // clears the time itself, so a time left set would trigger this branch on every frame.
        interstitialRetry_.due.reset();
        LoadInterstitial();
    }
    if (rewardedRetry_.due && now >= *rewardedRetry_.due) {
        rewardedRetry_.due.reset();
        CreateAndLoadRewardedAd();
    }
}

void MobAdsNetwork::note(std::string message) {
    // Logged first, because the move below leaves message with unspecified content.
    log::debug("adverts: ", message);
    outputMessage = std::move(message);
}

void MobAdsNetwork::scheduleRetry(Retry& retry, const char* kind) {
    // Leaving here also keeps the failure count unchanged, so a second report during the wait does
    // not lengthen the delay. Otherwise the count rises first and then sets the wait: from 2
    // failures it becomes 3, which gives 4 s.
    if (retry.due) return;  // one pending retry per kind of advert
    ++retry.failures;
    double delay = retryDelay(retry.failures);
    retry.due = clock().preciseUnscaledTime() + delay;
    log::debug("adverts: ", kind, " retry in ", delay, " s");
}

// ---- initialisation ----

void MobAdsNetwork::InitializeAds() {
    if (destroyed() || initialized || initializedCalled) return;
    Settings& store = storedSettings(world());
    if (!store.hasKey(kConsentKey)) {
        log::debug("adverts: waiting for the consent answer before initialising");
        return;
    }
    // Any stored value other than 1 is passed on as a refusal. The adapter is told here, once,
    // before the service initialises, whereas CreateAdRequest reads the stored answer again for
    // every request.
    bool consent = store.getInt(kConsentKey) == 1;
    auto& service = ads::AdService::instance();
    service.setMediationConsent(kConsentAdapter, consent);
    // Set before the call, so the guard above already holds if the service reports back at once or
    // InitializeAds is called again meanwhile.
    initializedCalled = true;
    Ref<MobAdsNetwork> self(this);
    service.initialize([self] {
        if (auto* w = self.get()) w->onInitialized();
    });
}

void MobAdsNetwork::onInitialized() {
    initialized = true;
    note("initialised");
    if (intersitialUsed) LoadInterstitial(0);
    if (bannerUsed) LoadBanner();
    if (rewardedAdUsed) CreateAndLoadRewardedAd();
    // Matches unit 0 loaded above, so the rotation goes on with unit 1. With three units the order
    // is 0, 1, 2, 0.
    interstitialCounter = 0;
    ads::AdService::instance().setAppPausesWhileAdvertShowing(true);
}

ads::AdRequest MobAdsNetwork::CreateAdRequest() {
    ads::AdRequest request;
    request.addKeyword("game");
    // Absent or refused consent: non-personalised adverts only.
    if (storedSettings(world()).getInt(kConsentKey) != 1) request.addExtra("npa", "1");
    return request;
}

// ---- banner ----

void MobAdsNetwork::LoadBanner() {
    // The old banner is released before its successor is built; assignment alone would construct
    // the new one while the old one still existed.
    bannerView.reset();
    bannerView = std::make_shared<ads::BannerView>(BannerID, ads::AdSize::SmartBanner, ads::AdPosition::Top);
    Ref<MobAdsNetwork> self(this);
    // Each listener keeps its own copy of this helper and of the Ref inside it, so a late banner
    // event finds null once the wrapper is gone and is ignored.
    auto say = [self](std::string what) {
        if (auto* w = self.get()) w->note(std::move(what));
    };
    ads::AdListeners& l = bannerView->listeners();
    l.onLoaded = [say] { say("banner loaded"); };
    // A failed banner is only noted; unlike the other two kinds it gets no retry from here.
    l.onFailedToLoad = [say](const std::string& m) { say("banner failed to load: " + m); };
    l.onOpening = [say] { say("banner opening"); };
    l.onClosed = [say] { say("banner closed"); };
    l.onLeavingApplication = [say] { say("banner leaving the application"); };
    bannerView->load(CreateAdRequest());
}

void MobAdsNetwork::showBanner() {
    // The pointer is null until onInitialized has run LoadBanner, and stays so when bannerUsed is
    // off; the request is then dropped, not remembered.
    if (bannerView) bannerView->show();
}

void MobAdsNetwork::HideBanner() {
    if (bannerView) bannerView->hide();
}

// ---- interstitials ----

void MobAdsNetwork::LoadInterstitial(int k) {
    if (InterstitialIds.empty()) {
        if (!saidNoInterstitials_) log::info("adverts: no interstitial units configured; interstitials are off");
        saidNoInterstitials_ = true;
        return;
    }
    // An index outside the list falls back to the rotation. That always picks a valid index from a
    // list that is not empty, so the two overloads call each other once at most: with 3 units, k =
    // 5 goes to the next unit in turn.
    if (k < 0 || k >= static_cast<int>(InterstitialIds.size())) {
        LoadInterstitial();
        return;
    }
    interstitialRetry_.due.reset();  // this load supersedes a waiting retry
    interstitial.reset();
    interstitial = std::make_shared<ads::InterstitialAd>(InterstitialIds[k]);
    Ref<MobAdsNetwork> self(this);
    ads::AdListeners& l = interstitial->listeners();
    l.onLoaded = [self] {
        if (auto* w = self.get()) {
            // A successful load ends the run of failures, so the next failure waits 1 s again.
            w->interstitialRetry_.failures = 0;
            w->note("interstitial loaded");
        }
    };
    l.onFailedToLoad = [self](const std::string& m) {
        auto* w = self.get();
        if (!w) return;
        w->note("interstitial failed to load: " + m);
        // Cleared so that this failed advert can report nothing more; the object itself stays in
        // place until the next load replaces it.
        if (interstitial) interstitial->listeners().clear();
        // Never at once: with no network that would be a busy loop of requests.
        w->scheduleRetry(w->interstitialRetry_, "interstitial");
    };
    l.onOpening = [self] {
        if (auto* w = self.get()) w->note("interstitial opening");
    };
    l.onClosed = [self] {
        auto* w = self.get();
        if (!w) return;
        w->note("interstitial closed");
        if (interstitial) interstitial->listeners().clear();
        w->LoadInterstitial();  // a close is no failure: the next unit loads at once
    };
    l.onLeavingApplication = [self] {
        if (auto* w = self.get()) w->note("interstitial leaving the application");
    };
    interstitial->load(CreateAdRequest());
}

void MobAdsNetwork::LoadInterstitial() {
    if (InterstitialIds.empty()) {
        LoadInterstitial(0);  // says once that interstitials are off
        return;
    }
    ++interstitialCounter;
    // Wraps to the first unit after the last one. The tests also cover a counter set from scene
    // data or left beyond a shorter list.
    if (interstitialCounter >= static_cast<int>(InterstitialIds.size()) || interstitialCounter < 0)
        interstitialCounter = 0;
    LoadInterstitial(interstitialCounter);
}

void MobAdsNetwork::ShowInterstitial() {
    // An advert that is still loading is not queued: the request is lost and the caller is not
    // told.
    if (interstitial && interstitial->isLoaded()) interstitial->show();
}

// ---- rewarded adverts ----

void MobAdsNetwork::CreateAndLoadRewardedAd() {
    rewardedRetry_.due.reset();
    rewardedAd = std::make_shared<ads::RewardedAd>(RewardedVideoId);
    Ref<MobAdsNetwork> self(this);
    ads::AdListeners& l = rewardedAd->listeners();
    l.onLoaded = [self] {
        if (auto* w = self.get()) {
            w->rewardedRetry_.failures = 0;
            w->note("rewarded advert loaded");
        }
    };
    l.onFailedToLoad = [self](const std::string& m) {
        auto* w = self.get();
        if (!w) return;
        w->note("rewarded advert failed to load: " + m);
        if (rewardedAd) rewardedAd->listeners().clear();
        w->scheduleRetry(w->rewardedRetry_, "rewarded advert");
    };
    l.onOpening = [self] {
        if (auto* w = self.get()) w->note("rewarded advert opening");
    };
    l.onFailedToShow = [self](const std::string& m) {
        auto* w = self.get();
        if (!w) return;
        w->note("rewarded advert failed to show: " + m);
        if (rewardedAd) rewardedAd->listeners().clear();
        // The action is copied before the call, because the callback may call ShowRewardedAd and
        // so replace failAction while it is running. The wrapper is looked up again afterwards,
        // since game code may have destroyed it.
        if (auto fail = w->failAction) fail();
        if (auto* again = self.get()) again->CreateAndLoadRewardedAd();
    };
    l.onEarnedReward = [self](const ads::Reward& r) {
        auto* w = self.get();
        if (!w) return;
        w->note("rewarded advert earned " + r.type);
        if (auto success = w->successAction) success();
    };
    // Closing calls neither action, so a caller whose player leaves before the reward hears
    // nothing. It must not wait for one of the two callbacks.
    l.onClosed = [self] {
        auto* w = self.get();
        if (!w) return;
        w->note("rewarded advert closed");
        if (rewardedAd) rewardedAd->listeners().clear();
        w->CreateAndLoadRewardedAd();
    };
    rewardedAd->load(CreateAdRequest());
}

void MobAdsNetwork::ShowRewardedAd(std::function<void()> success, std::function<void()> fail) {
    // No rewarded advert has been created yet, so fail runs directly and the stored actions stay
    // as they were.
    if (!rewardedAd) {
        if (fail) fail();
        return;
    }
    // Stored before show, because the listeners read them only when an event arrives. Each call
    // replaces both: the registered button operation passes empty ones, so an earlier caller's
    // actions are gone after it.
    successAction = std::move(success);
    failAction = std::move(fail);
    if (rewardedAd->isLoaded()) {
        rewardedAd->show();
    } else if (auto f = failAction) {
        f();
    }
}

// ---- store page ----

std::string MobAdsNetwork::storeAddress() const {
    // The empty result tells callers to open nothing, so no address with a missing or malformed
    // identifier is built.
    if (!usablePackageName(PackageName)) return {};
    std::string address = StoreAddressFormat;
    const std::string placeholder = "{package}";
    // Replaces every placeholder: "id={package}" with the name "a.b" becomes "id=a.b". The search
    // resumes behind the inserted name, so inserted text is not scanned again, and a format
    // without the placeholder comes back unchanged.
    for (size_t at = address.find(placeholder); at != std::string::npos;
         at = address.find(placeholder, at + PackageName.size()))
        address.replace(at, placeholder.size(), PackageName);
    return address;
}

void MobAdsNetwork::RateUs() {
    std::string address = storeAddress();
    if (address.empty()) {
        log::warning("adverts: no usable package name \"", PackageName, "\"; the store page is not opened");
        return;
    }
    if (!openAddress(address)) log::warning("adverts: the store page could not be opened");
}

RR_REGISTER(MobAdsNetwork, [](auto& c) {
    c.field("BannerID", &MobAdsNetwork::BannerID);
    c.field("RewardedVideoId", &MobAdsNetwork::RewardedVideoId);
    c.field("PackageName", &MobAdsNetwork::PackageName);
    c.field("InterstitialIds", &MobAdsNetwork::InterstitialIds);
    c.field("interstitialCounter", &MobAdsNetwork::interstitialCounter);
    c.field("initialized", &MobAdsNetwork::initialized);
    c.field("consentSet", &MobAdsNetwork::consentSet);
    c.field("initializedCalled", &MobAdsNetwork::initializedCalled);
    c.field("bannerUsed", &MobAdsNetwork::bannerUsed);
    c.field("intersitialUsed", &MobAdsNetwork::intersitialUsed);
    c.field("rewardedAdUsed", &MobAdsNetwork::rewardedAdUsed);
    c.field("StoreAddressFormat", &MobAdsNetwork::StoreAddressFormat);
    c.op("InitializeAds", &MobAdsNetwork::InitializeAds);
    c.op("showBanner", &MobAdsNetwork::showBanner);
    c.op("HideBanner", &MobAdsNetwork::HideBanner);
    c.op("ShowInterstitial", &MobAdsNetwork::ShowInterstitial);
    // From a button there is nothing to reward: it only shows the advert.
    c.opWith("ShowRewardedAd", [](MobAdsNetwork& w, const OpArg&) { w.ShowRewardedAd({}, {}); });
    c.op("RateUs", &MobAdsNetwork::RateUs);
});

}  // namespace rr::game
