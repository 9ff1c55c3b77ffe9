/*
 * Exercises the advert service on its own, without a game world, by handing it time through
 * `update(dt)`. The tests own their adverts and give them listeners that write into one shared
 * log, then load, show, close or destroy them. Answers arrive in an update, unless failures are
 * set to be reported inside the load call, so a request is followed by an update and a look at the
 * log, which also checks the order. `reset` starts over and makes earlier adverts inert, while
 * `configure` changes the settings under adverts that live on. The service is one shared instance,
 * reset around each test.
 */
#include "platform/packages/ads/ad_service.h"

#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "platform/core/events.h"

namespace {
using namespace rr::ads;

// Resets the service for each test and writes every listener call and "advert" event into `log`.
class AdServiceTest : public testing::Test {
protected:
    void SetUp() override {
        AdService::instance().reset();
        sink = rr::events::addSink([this](std::string_view kind, std::string_view detail) {
            // The prefix tells service events from listener calls, so their order against each
            // other can be checked in one log.
            if (kind == "advert") log.push_back("event " + std::string(detail));
        });
    }
    void TearDown() override {
        rr::events::removeSink(sink);
        AdService::instance().reset();
    }

    AdService& service() { return AdService::instance(); }
    // Starts the service over, so it has to come before the test makes its adverts. Tests that
    // must keep theirs call `service().configure()`.
    void configure(AdServiceConfig c) { service().reset(std::move(c)); }

    void listen(detail::AdObject& ad, const std::string& name) {
        // This is a reference to the advert's own set, so hooks can be added at any point. Some
        // tests call `listen` after loading or showing to leave earlier calls out of the log.
        AdListeners& l = ad.listeners();
        l.onLoaded = [this, name] { log.push_back(name + " loaded"); };
        l.onFailedToLoad = [this, name](const std::string& m) { log.push_back(name + " failed " + m); };
        l.onOpening = [this, name] { log.push_back(name + " opening"); };
        l.onClosed = [this, name] { log.push_back(name + " closed"); };
        l.onLeavingApplication = [this, name] { log.push_back(name + " leaving"); };
        // The message is left out of the log, so the tests do not depend on the reason given for a
        // refused show.
        l.onFailedToShow = [this, name](const std::string& m) { log.push_back(name + " failedToShow"); };
        l.onEarnedReward = [this, name](const Reward& r) {
            log.push_back(name + " reward " + r.type + " " + std::to_string(static_cast<int>(r.amount)));
        };
    }

    // Hands over the log and leaves it empty, so each check covers just what happened since the
    // last call.
    std::vector<std::string> take() { return std::exchange(log, {}); }

    std::vector<std::string> log;
    int sink = 0;
};

using Log = std::vector<std::string>;

struct LoadCase {
    const char* name;
    bool succeed;
    bool inCall;
    Log duringLoad;
    Log afterUpdate;
    bool loaded;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class InterstitialLoad : public AdServiceTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(InterstitialLoad, ReportsTheOutcomeWhereConfigured) {
    const LoadCase& c = GetParam();
    AdServiceConfig config;
    config.loadsSucceed = c.succeed;
    config.reportFailuresInLoadCall = c.inCall;
    configure(config);

    auto ad = std::make_unique<InterstitialAd>("unit-a");
    listen(*ad, "ad");
    ad->load(AdRequest{});
    EXPECT_EQ(take(), c.duringLoad);
    service().update(0.016);
    service().update(0.016);
    EXPECT_EQ(take(), c.afterUpdate);
    EXPECT_EQ(ad->isLoaded(), c.loaded);
}

// The in-call setting moves failures alone: a success still waits for the update. A failure
// reported in the call is not repeated later, so that row expects nothing from the updates.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, InterstitialLoad,
    testing::Values(LoadCase{"Success", true, false, {}, {"ad loaded"}, true},
                    LoadCase{"SuccessInCallConfig", true, true, {}, {"ad loaded"}, true},
                    LoadCase{"FailureInUpdate", false, false, {}, {"ad failed no fill"}, false},
                    LoadCase{"FailureInCall", false, true, {"ad failed no fill"}, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdServiceTest, PerUnitOutcomeOverridesTheGlobalOneAndEmptyUnitsFail) {
    AdServiceConfig config;
    config.loadsSucceed = false;
    // An entry for a unit wins over `loadsSucceed`, so "good" loads although the global setting
    // says no.
    config.loadSucceedsForUnit = {{"good", true}};
    configure(config);
    auto good = std::make_unique<InterstitialAd>("good");
    auto bad = std::make_unique<InterstitialAd>("bad");
    listen(*good, "good");
    listen(*bad, "bad");
    good->load({});
    bad->load({});
    // Loads are switched on after "bad" has asked, and it still fails: the outcome is settled at
    // the load call. "unnamed" asks after the change and fails for its empty identifier alone.
    config.loadsSucceed = true;
    service().configure(config);
    auto unnamed = std::make_unique<RewardedAd>("");
    listen(*unnamed, "unnamed");
    unnamed->load({});
    service().update(0);
    EXPECT_EQ(take(), (Log{"good loaded", "bad failed no fill", "unnamed failed no unit identifier"}));
}

TEST_F(AdServiceTest, LoadAndShowTakeTheConfiguredRealTime) {
    AdServiceConfig config;
    config.loadSeconds = 1.0;
    config.shownSeconds = 3.0;
    configure(config);
    auto ad = std::make_unique<InterstitialAd>("unit-a");
    listen(*ad, "ad");
    ad->load({});
    service().update(0.6);
    EXPECT_FALSE(ad->isLoaded());
    service().update(0.6);
    EXPECT_EQ(take(), Log{"ad loaded"});

    // The advert covers the screen and logs its event inside `show()`, but `onOpening` waits for
    // the next update.
    ad->show();
    EXPECT_TRUE(service().fullScreenAdvertShowing());
    EXPECT_FALSE(ad->isLoaded());  // a shown advert is used up
    EXPECT_EQ(take(), Log{"event interstitial shown unit=unit-a"});
    service().update(2.0);
    EXPECT_EQ(take(), Log{"ad opening"});
    EXPECT_TRUE(service().fullScreenAdvertShowing());
    // 2.0 + 1.5 = 3.5 s is past the 3 s set. The event is logged before the listener runs.
    service().update(1.5);
    EXPECT_EQ(take(), (Log{"event interstitial closed unit=unit-a", "ad closed"}));
    EXPECT_FALSE(service().fullScreenAdvertShowing());
}

TEST_F(AdServiceTest, ZeroShownTimeOpensAndClosesInTheNextUpdate) {
    AdServiceConfig config;
    config.shownSeconds = 0;
    configure(config);
    auto ad = std::make_unique<InterstitialAd>("u");
    ad->load({});
    service().update(0);
    // Listening starts after the load, so "ad loaded" is not logged. The `take()` below drops the
    // shown event.
    listen(*ad, "ad");
    ad->show();
    take();
    service().update(0);
    EXPECT_EQ(take(), (Log{"ad opening", "event interstitial closed unit=u", "ad closed"}));
}

TEST_F(AdServiceTest, ShowFailsWhenNotLoadedOrAnotherAdvertCovers) {
    AdServiceConfig config;
    config.shownSeconds = -1;
    configure(config);
    auto first = std::make_unique<InterstitialAd>("one");
    auto second = std::make_unique<RewardedAd>("two");
    listen(*first, "one");
    listen(*second, "two");
    second->show();  // not loaded
    service().update(0);
    EXPECT_EQ(take(), Log{"two failedToShow"});

    first->load({});
    second->load({});
    service().update(0);
    take();
    first->show();
    second->show();
    service().update(0);
    EXPECT_EQ(take(), (Log{"event interstitial shown unit=one", "one opening", "two failedToShow"}));
    EXPECT_TRUE(second->isLoaded());  // the refused advert stays loaded

    config.showsSucceed = false;
    service().configure(config);
    // The covering advert is closed first, so that the next refusal comes from `showsSucceed` and
    // not from the cover.
    service().closeShownAdvert();
    service().update(0);
    take();
    second->show();
    service().update(0);
    EXPECT_EQ(take(), Log{"two failedToShow"});
}

struct RewardCase {
    const char* name;
    bool granted;
    // Keeps the advert open without a time limit and ends it with `closeShownAdvert()` instead of
    // the 1 s timer.
    bool closedByPlayer;
    Log afterShow;
};

void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }

class RewardedShow : public AdServiceTest, public testing::WithParamInterface<RewardCase> {};

TEST_P(RewardedShow, EarnsTheRewardBeforeClosingOnlyWhenConfigured) {
    const RewardCase& c = GetParam();
    AdServiceConfig config;
    config.rewardGranted = c.granted;
    config.reward = {"coins", 50};
    config.shownSeconds = c.closedByPlayer ? -1 : 1;
    configure(config);
    auto ad = std::make_unique<RewardedAd>("video");
    ad->load({});
    service().update(0);
    ad->show();
    listen(*ad, "ad");
    take();
    service().update(0.5);
    if (c.closedByPlayer) {
        service().update(100);  // stays until closed
        EXPECT_TRUE(service().fullScreenAdvertShowing());
        EXPECT_TRUE(service().closeShownAdvert());
        EXPECT_FALSE(service().fullScreenAdvertShowing());
    }
    // In the timed rows this brings the shown time to 0.5 + 0.5 = 1 s, which closes the advert.
    service().update(0.5);
    EXPECT_EQ(take(), c.afterShow);
}

// In both granted rows the reward comes after the opening and before the close, also when the
// player closes the advert. Without a reward the close is reported just the same.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, RewardedShow,
    testing::Values(
        RewardCase{"Granted", true, false,
                   {"ad opening", "event reward earned unit=video type=coins amount=50", "ad reward coins 50",
                    "event rewarded closed unit=video", "ad closed"}},
        RewardCase{"NotGranted", false, false, {"ad opening", "event rewarded closed unit=video", "ad closed"}},
        RewardCase{"ClosedByPlayer", true, true,
                   {"ad opening", "event reward earned unit=video type=coins amount=50", "ad reward coins 50",
                    "event rewarded closed unit=video", "ad closed"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdServiceTest, BannerShowsWhenLoadedAndNotHidden) {
    auto banner = std::make_unique<BannerView>("top", AdSize::SmartBanner, AdPosition::Top);
    listen(*banner, "banner");
    banner->load({});
    EXPECT_FALSE(service().bannerShowing());  // nothing to show before the load answers
    service().update(0);
    EXPECT_TRUE(service().bannerShowing());
    auto shown = service().shownBanner();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->unitId, "top");
    EXPECT_EQ(shown->position, AdPosition::Top);
    EXPECT_EQ(shown->size, AdSize::SmartBanner);

    banner->hide();
    EXPECT_FALSE(service().bannerShowing());
    // Hiding a hidden banner logs nothing, which is why the list below has one hidden event before
    // the next shown one.
    banner->hide();
    banner->show();
    EXPECT_TRUE(banner->isShowing());
    // A click reports opening, leaving and closed in turn, and the banner stays up: its hidden
    // event is logged when it is destroyed.
    EXPECT_TRUE(service().clickShownAdvert());
    service().update(0);
    banner.reset();
    EXPECT_FALSE(service().bannerShowing());
    EXPECT_EQ(take(), (Log{"banner loaded", "event banner shown unit=top", "event banner hidden unit=top",
                           "event banner shown unit=top", "banner opening", "banner leaving", "banner closed",
                           "event banner hidden unit=top"}));

    AdServiceConfig failing;
    failing.loadsSucceed = false;
    service().configure(failing);
    auto other = std::make_unique<BannerView>("other", AdSize::Banner, AdPosition::Bottom);
    other->load({});
    other->show();
    service().update(0);
    EXPECT_FALSE(service().bannerShowing());
}

TEST_F(AdServiceTest, NoListenerRunsAfterDestroyOrReset) {
    AdServiceConfig config;
    config.shownSeconds = 1;
    configure(config);
    // Each advert is cut off in a different state: `loading` is deleted with its answer due,
    // `showing` is destroyed while on screen, and `dropped` outlives a service reset with its load
    // pending.
    auto loading = std::make_unique<InterstitialAd>("a");
    auto showing = std::make_unique<RewardedAd>("b");
    auto dropped = std::make_unique<InterstitialAd>("c");
    listen(*loading, "a");
    listen(*showing, "b");
    listen(*dropped, "c");
    showing->load({});
    service().update(0);
    showing->show();
    loading->load({});
    dropped->load({});
    take();
    loading.reset();
    showing->destroy();
    EXPECT_FALSE(service().fullScreenAdvertShowing());
    service().reset();
    dropped->load({});  // inert after reset
    for (int i = 0; i < 5; ++i) service().update(1);
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(dropped->isLoaded());

    // One advert's listener destroys another whose answer is due in the same update.
    auto first = std::make_unique<InterstitialAd>("first");
    auto second = std::make_unique<InterstitialAd>("second");
    listen(*second, "second");
    // `first` asked first and answers first, so `second` is gone when its turn comes in the same
    // update. The service has to cope with this while it is still working through the due answers.
    first->listeners().onLoaded = [&] { second.reset(); };
    first->load({});
    second->load({});
    service().update(0);
    EXPECT_EQ(second, nullptr);
    EXPECT_TRUE(take().empty());
}

// The way the game's wrapper uses the service: every close or failure drops the advert and
// creates the next one from inside the listener.
TEST_F(AdServiceTest, ListenersMayReplaceTheirOwnAdvert) {
    AdServiceConfig config;
    config.shownSeconds = 0;
    configure(config);
    const std::vector<std::string> units{"u0", "u1", "u2"};
    std::unique_ptr<InterstitialAd> current;
    int counter = 0;
    std::function<void(int)> loadUnit = [&](int k) {
        // The assignment destroys the previous advert, and from the second call on this happens
        // while that advert's `onClosed` is still running.
        current = std::make_unique<InterstitialAd>(units[k]);
        // `unit` is copied because `k` is gone when the closure runs. The closure reads it after
        // `clear()`, so the service must keep a running callback alive even once it is detached.
        current->listeners().onClosed = [&, unit = units[k]] {
            current->listeners().clear();  // detach first, as the wrapper does
            EXPECT_EQ(current->unitId(), unit);
            counter = (counter + 1) % 3;
            loadUnit(counter);
        };
        current->load(AdRequest{}.addKeyword("game"));
    };
    loadUnit(0);
    // The second update of a round opens and closes the advert, and the listener asks for the next
    // one before it returns. The first load and four replacements give u0, u1, u2, u0, u1.
    for (int i = 0; i < 4; ++i) {
        service().update(0);
        ASSERT_TRUE(current->isLoaded());
        current->show();
        service().update(0);
    }
    Log loads;
    for (const auto& h : service().history())
        if (h.rfind("interstitial.load ", 0) == 0) loads.push_back(h);
    EXPECT_EQ(loads, (Log{"interstitial.load unit=u0 keywords=game", "interstitial.load unit=u1 keywords=game",
                          "interstitial.load unit=u2 keywords=game", "interstitial.load unit=u0 keywords=game",
                          "interstitial.load unit=u1 keywords=game"}));
}

TEST_F(AdServiceTest, RetryingFromAnInCallFailureCannotRecurseWithoutEnd) {
    AdServiceConfig config;
    config.loadsSucceed = false;
    config.reportFailuresInLoadCall = true;
    configure(config);
    auto ad = std::make_unique<InterstitialAd>("u");
    int failures = 0;
    ad->listeners().onFailedToLoad = [&](const std::string&) {
        ++failures;
        ad->load({});  // the naive retry at once
    };
    ad->load({});
    int inCall = failures;
    EXPECT_GT(inCall, 0);
    // What matters is that the chain ends inside the call. 100 is a ceiling, not the expected
    // count.
    EXPECT_LT(inCall, 100);
    service().update(0);  // the cut-off failure arrives later, and the chain goes on one step
    EXPECT_GT(failures, inCall);
}

TEST_F(AdServiceTest, RecordsRequestsConsentOptionsAndInitialisation) {
    AdServiceConfig config;
    config.initializationSeconds = 0.5;
    configure(config);
    EXPECT_FALSE(service().mediationConsent("second-network"));
    service().setMediationConsent("second-network", false);
    int completions = 0;
    service().initialize([&] { ++completions; });
    // Two quarters make up the 0.5 s, so completion is due in the second update and not in this
    // one.
    service().update(0.25);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(service().initialized());
    service().update(0.25);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(service().initialized());
    service().setAppPausesWhileAdvertShowing(true);

    AdRequest request;
    // The value decides, not the key alone: `npa` with "1" makes a request non-personalised, and
    // with "0" it does not.
    request.addKeyword("game").addExtra("npa", "1");
    EXPECT_TRUE(request.nonPersonalised());
    EXPECT_FALSE(AdRequest{}.addExtra("npa", "0").nonPersonalised());
    auto banner = std::make_unique<BannerView>("b", AdSize::SmartBanner);
    banner->load(request);
    auto rewarded = std::make_unique<RewardedAd>("r");
    rewarded->load(AdRequest{}.addKeyword("game"));

    EXPECT_EQ(service().mediationConsent("second-network"), false);
    EXPECT_TRUE(service().appPausesWhileAdvertShowing());
    // Entries stand in call order. No update has run since the two loads, so their answers are not
    // in the list yet.
    EXPECT_EQ(service().history(),
              (Log{"mediation.consent adapter=second-network consent=0", "initialize", "initialize.complete",
                   "option.pauseAppWhileShowing=1", "banner.create unit=b size=smart position=top",
                   "banner.load unit=b keywords=game npa=1", "rewarded.create unit=r",
                   "rewarded.load unit=r keywords=game"}));

    // The pause option asks the app to pause only while a full-screen advert covers it.
    EXPECT_FALSE(service().appShouldPause());
    // Finishes the rewarded load so that `show()` is accepted. The pause is then asked for at
    // once, without another update.
    service().update(0);
    rewarded->show();
    EXPECT_TRUE(service().appShouldPause());
}

}  // namespace
