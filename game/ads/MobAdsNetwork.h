#pragma once
// The advert service wrapper: owns the banner, interstitial and rewarded adverts, initialises the
// service once a consent answer is stored, builds every request, rotates the interstitial units
// and reloads adverts after they close or fail. One copy lives for the whole run.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/packages/ads/ad_service.h"

namespace rr::game {

// The stored consent answer: 1 allows personalised adverts; its presence means it was answered.
inline constexpr const char* kConsentKey = "ConsentSet";
// The mediation adapter that takes the consent answer.
inline constexpr const char* kConsentAdapter = "second-network";
// Our advert service's test units; scene data sets the real ones.
inline constexpr const char* kTestBannerUnit = "test-banner";
inline constexpr const char* kTestRewardedUnit = "test-rewarded";

class MobAdsNetwork : public Behaviour {
public:
    std::string BannerID = kTestBannerUnit;
    std::string RewardedVideoId = kTestRewardedUnit;
    std::string PackageName;
    std::vector<std::string> InterstitialIds;
    int interstitialCounter = -1;
    static std::shared_ptr<ads::BannerView> bannerView;
    static std::shared_ptr<ads::InterstitialAd> interstitial;
    static std::shared_ptr<ads::RewardedAd> rewardedAd;
    static std::string outputMessage;
    bool initialized = false;
    bool consentSet = false;
    // Set when the service's initialisation has been asked for, so a second call while it runs
    // does not load everything twice.
    bool initializedCalled = false;
    bool bannerUsed = true;
    bool intersitialUsed = true;
    bool rewardedAdUsed = true;
    static Ref<MobAdsNetwork> instance;
    std::function<void()> successAction;
    std::function<void()> failAction;
    // The store's app-details page; "{package}" stands for PackageName.
    std::string StoreAddressFormat = "https://store.example.invalid/apps/details?id={package}";

    // The live wrapper, or null.
    static MobAdsNetwork* Instance() { return instance.get(); }

    // Failed loads wait this long (real seconds) before the retry: 1 s after the first failure,
    // doubling up to 64 s.
    static double retryDelay(int failuresInARow);

    void awake() override;
    void update() override;
    void onDestroy() override;

    // Does nothing until a consent answer is stored (the consent panel stores it and calls again),
    // while the service is initialising, or once it has initialised.
    void InitializeAds();
    void showBanner();
    void HideBanner();
    void ShowInterstitial();
    // A reward comes only from the service's earned-reward event; `fail` is called when no
    // rewarded advert can be shown.
    void ShowRewardedAd(std::function<void()> success, std::function<void()> fail);
    // Opens the app's store page built from StoreAddressFormat and PackageName.
    void RateUs();

    // Internal steps, public for scene buttons and tests.
    void LoadBanner();
    void LoadInterstitial(int k);
    void LoadInterstitial();  // the next unit in rotation
    void CreateAndLoadRewardedAd();
    ads::AdRequest CreateAdRequest();
    std::string storeAddress() const;  // empty when PackageName is unusable

    // A retry waiting after a failed load: when it is due (real time), or nullopt.
    std::optional<double> pendingInterstitialRetry() const { return interstitialRetry_.due; }
    std::optional<double> pendingRewardedRetry() const { return rewardedRetry_.due; }

private:
    struct Retry {
        int failures = 0;              // failed loads in a row
        std::optional<double> due;     // unscaled clock time of the pending retry
    };
    void onInitialized();
    void scheduleRetry(Retry& retry, const char* kind);
    void note(std::string message);
    static void dropAdverts();

    Retry interstitialRetry_;
    Retry rewardedRetry_;
    bool saidNoInterstitials_ = false;
};

}  // namespace rr::game
