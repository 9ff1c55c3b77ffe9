#pragma once
// Our own advert service: banner, interstitial and rewarded adverts, requests with keywords and
// extras, initialisation, a mediation adapter's consent and the pause-while-covered option. It
// never touches the network; whether loads succeed and how long things take come from
// AdServiceConfig. Time moves only through AdService::update(realSeconds), called by the engine
// every frame with unscaled time. Listeners run from update(), or from inside load() when the
// config reports failures there. Main thread only.
//
// Advert objects belong to the caller (hold them in a unique_ptr or shared_ptr); once one is
// destroyed, or the service is reset, none of its listeners is called again.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace rr::ads {

enum class AdSize { Banner, SmartBanner, LargeBanner, MediumRectangle };
enum class AdPosition { Top, Bottom };

struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;

    AdRequest& addKeyword(std::string keyword);
    AdRequest& addExtra(std::string key, std::string value);
    // The extra "npa" is "1": only non-personalised adverts are asked for.
    bool nonPersonalised() const;
};

struct Reward {
    std::string type;
    double amount = 0;
};

// One set per advert object. Banners report loaded, failed to load and, when clicked, opening,
// leaving the application and closed. Interstitials add failed to show; rewarded adverts add the
// earned reward, which comes before closed.
struct AdListeners {
    std::function<void()> onLoaded;
    std::function<void(const std::string& message)> onFailedToLoad;
    std::function<void()> onOpening;
    std::function<void()> onClosed;
    std::function<void()> onLeavingApplication;
    std::function<void(const std::string& message)> onFailedToShow;
    std::function<void(const Reward& reward)> onEarnedReward;

    void clear() { *this = AdListeners{}; }
};

struct AdServiceConfig {
    // Whether loads succeed; an entry for a unit identifier overrides the global answer.
    bool loadsSucceed = true;
    std::map<std::string, bool> loadSucceedsForUnit;
    std::string failureMessage = "no fill";
    // Failures are reported inside load() itself instead of from a later update().
    bool reportFailuresInLoadCall = false;
    // Real seconds a load takes; 0 answers in the next update().
    double loadSeconds = 0;
    // Real seconds a shown full-screen advert stays before closing itself; below 0 it stays until
    // closeShownAdvert() (the window's close control).
    double shownSeconds = 2;
    double initializationSeconds = 0;
    // Whether a loaded full-screen advert can be shown; false reports failed to show.
    bool showsSucceed = true;
    // Whether a rewarded advert grants its reward when it closes (by itself or closed).
    bool rewardGranted = true;
    Reward reward{"coins", 1};
};

// The service's behaviours by name, so that a run can try the failure paths: "fill" (the
// defaults), "no-fill" (every load fails), "fail-in-call" (every load fails inside the load call),
// "no-reward" (rewarded adverts grant nothing), "slow" (initialisation and loads take seconds).
// nullopt for any other name.
std::optional<AdServiceConfig> namedAdServiceConfig(std::string_view name);
inline constexpr const char* kAdServiceConfigNames = "fill|no-fill|fail-in-call|no-reward|slow";

struct ShownBanner {
    std::string unitId;
    AdSize size = AdSize::SmartBanner;
    AdPosition position = AdPosition::Top;
};

// Where a banner of that size and position stands on a screen of that size (pixels, origin lower
// left): its reference size (a smart banner the screen's width by 50) scaled by the screen's
// height over 720, centred at the top or the bottom edge.
Rect bannerRect(const ShownBanner& banner, Vec2 screen);

namespace detail {
struct AdSlot;
enum class AdKind { Banner, Interstitial, Rewarded };

// What every advert object can do; the three kinds below add showing.
class AdObject {
public:
    AdObject(const AdObject&) = delete;
    AdObject& operator=(const AdObject&) = delete;

    const std::string& unitId() const;
    AdListeners& listeners();
    // Starts a load; a load already running is replaced by this one.
    void load(const AdRequest& request);
    bool isLoaded() const;
    // Same as destruction for the service: no listener is called after this.
    void destroy();

protected:
    AdObject(AdKind kind, std::string unitId, AdSize size, AdPosition position);
    ~AdObject();
    std::shared_ptr<AdSlot> slot_;
};
}  // namespace detail

// A banner is on show while it has loaded content and is not hidden; it is not hidden at creation.
class BannerView : public detail::AdObject {
public:
    BannerView(std::string unitId, AdSize size, AdPosition position = AdPosition::Top);
    ~BannerView();
    void show();
    void hide();
    bool isShowing() const;
};

class InterstitialAd : public detail::AdObject {
public:
    explicit InterstitialAd(std::string unitId);
    ~InterstitialAd();
    // Shows the loaded advert; it is used up by the show. Not loaded, or another advert covering
    // the screen, reports failed to show.
    void show();
};

class RewardedAd : public detail::AdObject {
public:
    explicit RewardedAd(std::string unitId);
    ~RewardedAd();
    void show();
};

// The one service of the run (like the real services, it is process-wide).
class AdService {
public:
    static AdService& instance();

    // Drops every advert object (they stay inert), pending initialisation, options and history.
    void reset(AdServiceConfig config = {});
    // Changes the config for loads and shows that start from now on; keeps everything else.
    void configure(AdServiceConfig config);
    const AdServiceConfig& config() const;

    // The completion is called from a later update(), also when already initialised.
    void initialize(std::function<void()> onComplete);
    bool initialized() const;

    void setMediationConsent(std::string adapter, bool consent);
    std::optional<bool> mediationConsent(std::string_view adapter) const;

    void setAppPausesWhileAdvertShowing(bool pauses);
    bool appPausesWhileAdvertShowing() const;
    // The option is on and a full-screen advert covers the app.
    bool appShouldPause() const;

    // Advances the service's own clock; negative or invalid steps count as 0.
    void update(double realSeconds);

    bool fullScreenAdvertShowing() const;
    bool bannerShowing() const;
    std::optional<ShownBanner> shownBanner() const;
    // The player closed the full-screen advert; its events follow in the next update().
    // False when none was showing.
    bool closeShownAdvert();
    // The player tapped the advert on show (full-screen first, else the banner).
    bool clickShownAdvert();

    // Calls and outcomes in order, e.g. "interstitial.load unit=u1 keywords=game npa=1".
    const std::vector<std::string>& history() const;
    void clearHistory();

    ~AdService();
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    struct Impl;

private:
    AdService();
    friend class detail::AdObject;
    friend class BannerView;
    friend class InterstitialAd;
    friend class RewardedAd;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rr::ads
