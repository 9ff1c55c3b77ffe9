/*
 * Runs the game's advert dispatcher and network wrapper against the in-process advert service and
 * checks what reaches the service's history. A test stores a consent answer, builds both
 * components in one batch, then steps frames in which the world runs first and the service answers
 * after it. `ready()` goes as far as loaded adverts and clears the history, so later entries can
 * be compared line by line. The service is one shared instance, so the fixture resets it before
 * and after each test. Resetting makes existing adverts inert, so tests that reset do it before
 * they build the pair.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/ads/AdsCallingScript.h"
#include "game/ads/AdsManager.h"
#include "game/ads/MobAdsNetwork.h"
#include "platform/core/events.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/packages/ads/ad_service.h"
#include "platform/packages/system/open_address.h"
#include "platform/settings/stored_settings.h"
#include "platform/ui/toolkit2d.h"

namespace {

using rr::ads::AdService;
using rr::ads::AdServiceConfig;
using rr::game::adLocation;
using rr::game::AdsCallingScript;
using rr::game::AdsManager;
using rr::game::MobAdsNetwork;
using Log = std::vector<std::string>;

const Log kThreeUnits{"i0", "i1", "i2"};

// A world with stored settings in memory and a fresh advert service; the dispatcher and wrapper
// are built as a scene would build them (fields set before they wake).
class Ads : public testing::Test {
protected:
    void SetUp() override {
        rr::installSettings(world, std::shared_ptr<rr::Settings>(rr::Settings::inMemory().release()));
        service().reset();
        // The sink captures `this`, so TearDown has to remove it before the fixture goes away. It
        // records placement requests apart from the service history, so a placement that shows no
        // advert can still be seen.
        sink = rr::events::addSink([this](std::string_view kind, std::string_view detail) {
            if (kind == "advert placement requested") placements.emplace_back(detail);
        });
    }
    void TearDown() override {
        rr::events::removeSink(sink);
        service().reset();
    }

    static AdService& service() { return AdService::instance(); }
    rr::Settings& store() { return rr::storedSettings(world); }

    struct Pair {
        MobAdsNetwork* wrapper;
        AdsManager* manager;
    };
    Pair build(const Log& units = kThreeUnits) {
        world.beginBatch();
        auto* w = world.createObject("MobAdsNetwork")->addComponent<MobAdsNetwork>();
        w->InterstitialIds = units;
        w->PackageName = "com.example.refineryrun";
        auto* m = world.createObject("AdsManager")->addComponent<AdsManager>();
        // Waking happens here and not in a later frame: a second copy already reads as destroyed
        // when `build()` returns.
        world.endBatch();
        return {w, m};
    }
    // Consent 1, built, initialised, every advert loaded, history cleared.
    Pair ready(const Log& units = kThreeUnits) {
        // The answer must be stored before the first frame, because the dispatcher asks for
        // initialisation then and the wrapper requests nothing without one.
        store().setInt("ConsentSet", 1);
        Pair p = build(units);
        steps(3);
        EXPECT_TRUE(p.wrapper->initialized);
        service().clearHistory();
        return p;
    }

    // One frame as the app runs it: the world, then the advert service in real time.
    void step(float dt = 0.05f) {
        // The world goes first so that a request made in the frame can be answered by the service
        // update of the same step.
        world.frame(dt);
        service().update(dt);
    }
    void steps(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i) step(dt);
    }
    double now() const { return world.clock().preciseUnscaledTime(); }

    static Log matching(const std::string& prefix) {
        Log out;
        // `rfind(prefix, 0)` can match at position 0 alone, so it is a starts-with test.
        // "interstitial.load " with its trailing space leaves out "interstitial.loaded", while
        // "initialize" also counts "initialize.complete".
        for (const auto& e : service().history())
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }
    static int count(const std::string& prefix) { return static_cast<int>(matching(prefix).size()); }
    // Only the calls the game made (shows, hides, loads, creations), not the service's outcomes.
    static Log calls() {
        Log out;
        // The trailing spaces keep ".load " from matching ".loaded". The `break` stops an entry
        // that contains two of the patterns from being added twice.
        for (const auto& e : service().history())
            for (const char* what : {".show ", ".hide ", ".load ", ".create ", "initialize", "mediation."})
                if (e.find(what) != std::string::npos && e.find("initialize.complete") == std::string::npos) {
                    out.push_back(e);
                    break;
                }
        return out;
    }

    rr::World world;
    Log placements;
    int sink = 0;
};

// ---- placements ----

struct PlacementCase {
    adLocation placement;
    bool isOnceBefore;
    Log history;
    bool isOnceAfter;
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << rr::game::adLocationName(c.placement); }

const Log kBoth{"banner.show unit=test-banner", "interstitial.show unit=i0"};
const Log kHide{"banner.hide unit=test-banner"};

class Placements : public Ads, public testing::WithParamInterface<PlacementCase> {};

// The history is compared whole, so an extra call or a swapped order fails too. The placement
// event is expected in every row, including `Store` and `RewardedVideo`, which ask the service for
// nothing.
TEST_P(Placements, ShowWhatTheTableSays) {
    const PlacementCase& c = GetParam();
    AdsManager* m = ready().manager;
    m->IsOnce = c.isOnceBefore;
    AdsManager::Instance()->showAd(c.placement);
    EXPECT_EQ(service().history(), c.history);
    EXPECT_EQ(m->IsOnce, c.isOnceAfter);
    EXPECT_EQ(placements, Log{std::string(rr::game::adLocationName(c.placement))});
}

// Thirteen rows cover twelve placements, `Pause` twice: from false it shows both adverts and sets
// `IsOnce`, from true it shows nothing. `Loading`, `Restart`, `Resume` and `GamePlay` clear the
// flag; the other rows leave it as it was.
INSTANTIATE_TEST_SUITE_P(
    Table, Placements,
    testing::Values(PlacementCase{adLocation::MainMenu, true, kBoth, true},
                    PlacementCase{adLocation::ModeSelection, false, kBoth, false},
                    PlacementCase{adLocation::LevelSelection, false, kBoth, false},
                    PlacementCase{adLocation::LevelComplete, true, kBoth, true},
                    PlacementCase{adLocation::LevelFail, false, kBoth, false},
                    PlacementCase{adLocation::Store, false, {}, false},
                    PlacementCase{adLocation::RewardedVideo, true, {}, true},
                    PlacementCase{adLocation::Loading, true, kBoth, false},
                    PlacementCase{adLocation::Restart, true, kBoth, false},
                    PlacementCase{adLocation::Pause, false, kBoth, true},
                    PlacementCase{adLocation::Pause, true, {}, true},
                    PlacementCase{adLocation::Resume, true, kHide, false},
                    PlacementCase{adLocation::GamePlay, true, kHide, false}));

// The first `Pause` sets `IsOnce`, so the second shows nothing. `Resume` clears the flag and the
// next `Pause` shows both adverts again, now with i1 because closing i0 moved the rotation on.
TEST_F(Ads, OnePauseAdvertPerPauseResumeCycle) {
    AdsManager* m = ready().manager;
    m->showAd(adLocation::Pause);
    steps(2);
    m->showAd(adLocation::Pause);
    EXPECT_EQ(count("banner.show"), 1);
    EXPECT_EQ(count("interstitial.show"), 1);

    service().closeShownAdvert();
    steps(3);  // closed, the next unit loads
    m->showAd(adLocation::Resume);
    m->showAd(adLocation::Pause);
    EXPECT_EQ(count("banner.show"), 2);
    EXPECT_EQ(matching("interstitial.show"), (Log{"interstitial.show unit=i0", "interstitial.show unit=i1"}));
}

TEST_F(Ads, ShowsBeforeInitialisationCompletesDoNothing) {
    store().setInt("ConsentSet", 1);
    Pair p = build();
    world.frame(0.05f);  // the dispatcher asks for initialisation; the service has not answered
    // Goes through all twelve placements by number, then calls the wrapper directly: the wrapper
    // has to ignore early calls too, whoever makes them.
    for (int v = 0; v < 12; ++v) p.manager->showAd(static_cast<adLocation>(v));
    p.manager->ShowRewardedAd();
    p.wrapper->showBanner();
    p.wrapper->HideBanner();
    p.wrapper->ShowInterstitial();
    EXPECT_EQ(service().history(), (Log{"mediation.consent adapter=second-network consent=1", "initialize"}));
    EXPECT_FALSE(p.wrapper->initialized);
}

TEST_F(Ads, PlacementsByNameOrNumberFromSceneButtons) {
    AdsManager* m = ready().manager;
    EXPECT_TRUE(m->callOperation("showAd", std::string("GamePlay")));
    EXPECT_TRUE(m->callOperation("showAd", 5.0));
    EXPECT_TRUE(m->callOperation("showAd", std::string("4")));
    // Numbers are positions in `adLocation`, so 5.0 above gave `Pause` and "4" gave `Loading`.
    // Refused here are no value, one past the last position (11), a negative, a fraction and a
    // name in the wrong case. None may add a placement event.
    for (rr::OpArg bad : {rr::OpArg{}, rr::OpArg{12.0}, rr::OpArg{-1.0}, rr::OpArg{2.5}, rr::OpArg{std::string("pause")}})
        m->callOperation("showAd", bad);
    EXPECT_EQ(placements, (Log{"GamePlay", "Pause", "Loading"}));

    // These lookups go by text, so changing a registered name fails here even when the C++ callers
    // still compile.
    const auto& wc = rr::classOf<MobAdsNetwork>();
    for (const char* f : {"BannerID", "RewardedVideoId", "PackageName", "InterstitialIds", "StoreAddressFormat"})
        EXPECT_TRUE(wc.findField(f)) << f;
    for (const char* op : {"InitializeAds", "showBanner", "HideBanner", "ShowInterstitial", "ShowRewardedAd", "RateUs"})
        EXPECT_TRUE(wc.findOperation(op)) << op;
    const auto& mc = rr::classOf<AdsManager>();
    for (const char* op : {"showAd", "LoadingAds", "ShowRewardedAd"}) EXPECT_TRUE(mc.findOperation(op)) << op;
}

// ---- one copy for the run ----

TEST_F(Ads, LaterCopiesDestroyThemselvesAndTheFirstKeepsWorking) {
    Pair first = ready();
    world.unloadSceneObjects();
    step();
    ASSERT_EQ(AdsManager::Instance(), first.manager) << "both survive a scene load";
    ASSERT_EQ(MobAdsNetwork::Instance(), first.wrapper);

    Pair second = build();  // the reloaded scene brings its own copies
    EXPECT_TRUE(second.manager->object().destroyed());
    EXPECT_TRUE(second.wrapper->object().destroyed());
    steps(3);
    EXPECT_EQ(AdsManager::Instance(), first.manager);
    EXPECT_EQ(MobAdsNetwork::Instance(), first.wrapper);
    // `ready()` cleared the history, so an "initialize" entry at this point could come from the
    // second copies alone.
    EXPECT_EQ(count("initialize"), 0) << "a copy that destroyed itself never gets its first frame";

    first.manager->showAd(adLocation::MainMenu);
    EXPECT_EQ(calls(), kBoth);

    world.destroy(&first.manager->object());
    EXPECT_EQ(AdsManager::Instance(), nullptr) << "the shared instance reads missing once destroyed";
}

// ---- consent ----

TEST_F(Ads, WithoutAConsentAnswerNothingIsInitialisedOrRequested) {
    // A missing key is not the same as 0. With no key, neither the dispatcher nor a direct
    // `InitializeAds()` leaves an entry in the history, whereas the stored 0 below initialises and
    // requests adverts.
    Pair p = build();
    steps(5);
    p.manager->showAd(adLocation::MainMenu);
    p.wrapper->InitializeAds();
    steps(5);
    EXPECT_TRUE(service().history().empty());
    EXPECT_FALSE(store().hasKey("ConsentSet")) << "the dispatcher never answers for the player";
    EXPECT_FALSE(service().mediationConsent("second-network"));

    // What the consent panel does on decline.
    store().setInt("ConsentSet", 0);
    p.wrapper->InitializeAds();
    p.wrapper->InitializeAds();  // a second call while initialising changes nothing
    steps(3);
    EXPECT_TRUE(p.wrapper->initialized);
    EXPECT_EQ(count("initialize.complete"), 1);
    EXPECT_EQ(count("interstitial.load "), 1);
}

// In the table the stored value 1 alone allows personalised adverts. 2 is handled like 0:
// initialisation goes ahead, but the requests carry `npa=1`.
struct ConsentCase {
    int stored;
    bool personalised;
};

class Consent : public Ads, public testing::WithParamInterface<ConsentCase> {};

TEST_P(Consent, DecidesPersonalisationOfEveryRequest) {
    const ConsentCase& c = GetParam();
    store().setInt("ConsentSet", c.stored);
    Pair p = build();
    steps(3);
    ASSERT_TRUE(p.wrapper->initialized);
    // Each kind once more: a close brings a new interstitial and a new rewarded advert.
    service().configure([] {
        // `configure` keeps the adverts already loaded, which `reset` would make inert. With
        // `shownSeconds` 0 a shown advert closes in the next service update, with no call to close
        // it.
        AdServiceConfig cfg;
        cfg.shownSeconds = 0;
        return cfg;
    }());
    p.wrapper->ShowInterstitial();
    steps(3);
    p.wrapper->ShowRewardedAd({}, {});
    steps(3);

    Log loads = matching("interstitial.load ");
    for (const auto& e : matching("banner.load ")) loads.push_back(e);
    for (const auto& e : matching("rewarded.load ")) loads.push_back(e);
    // The history was not cleared, so the first loads count: two interstitials, two rewarded
    // adverts and one banner make five.
    ASSERT_EQ(loads.size(), 5u);
    for (const auto& e : loads) {
        EXPECT_NE(e.find("keywords=game"), std::string::npos) << e;
        EXPECT_EQ(e.find("npa=1") == std::string::npos, c.personalised) << e;
    }
    EXPECT_EQ(service().mediationConsent("second-network"), c.personalised);
    EXPECT_EQ(store().getInt("ConsentSet"), c.stored) << "the stored answer is left as it was";
    EXPECT_TRUE(service().appPausesWhileAdvertShowing());
}

INSTANTIATE_TEST_SUITE_P(StoredAnswer, Consent,
                         testing::Values(ConsentCase{0, false}, ConsentCase{1, true}, ConsentCase{2, false}));

// ---- interstitial rotation and retries ----

TEST_F(Ads, ClosesLoadTheUnitsInRotation) {
    service().reset([] {
        AdServiceConfig cfg;
        cfg.shownSeconds = -1;  // stays until closed
        return cfg;
    }());
    Pair p = ready();
    // i0 was loaded inside `ready()` and its entry cleared, so the four closes are seen to load
    // i1, i2, i0 and i1: the rotation wraps after the third unit.
    for (int i = 0; i < 4; ++i) {
        p.wrapper->ShowInterstitial();
        step();
        ASSERT_TRUE(service().closeShownAdvert());
        step();  // closed: the next unit starts loading in the same update
        step();
    }
    EXPECT_EQ(matching("interstitial.load "), (Log{"interstitial.load unit=i1 keywords=game",
                                                  "interstitial.load unit=i2 keywords=game",
                                                  "interstitial.load unit=i0 keywords=game",
                                                  "interstitial.load unit=i1 keywords=game"}));
}

// Real seconds from each failed load of `kind` to the next load of it, and the units loaded.
struct Retries {
    std::vector<double> waits;
    Log units;
};

class Backoff : public Ads {
protected:
    // Runs frames of 0.25 s with the game clock stopped, noting when loads and failures happen.
    void run(double seconds) {
        world.clock().setTimeScale(0);
        // `seen` is an index into the history, which must not be cleared while this runs. It
        // starts at the current length, so entries made before the run or between two runs are not
        // noted.
        size_t seen = service().history().size();
        // 0.25 is exact in binary floating point, so the summed times carry no rounding error and
        // the waits can be compared with `==`.
        for (double t = 0; t < seconds; t += 0.25) {
            step(0.25f);
            const auto& h = service().history();
            for (; seen < h.size(); ++seen) note(h[seen]);
        }
    }
    // Pairs a failure with the next load of the same kind. Both are stamped with the clock at the
    // end of their step, so a failure at 0.25 s and a load at 1.25 s give a wait of 1. A load with
    // no failure before it adds a unit but no wait.
    void note(const std::string& e) {
        for (auto* kind : {&interstitials, &rewarded}) {
            const std::string prefix = kind == &interstitials ? "interstitial." : "rewarded.";
            if (e.rfind(prefix + "failedToLoad", 0) == 0) failedAt[kind] = now();
            if (e.rfind(prefix + "load ", 0) == 0) {
                if (failedAt.count(kind)) kind->waits.push_back(now() - failedAt[kind]);
                failedAt.erase(kind);
                // Cuts out the text between "unit=" and the next space. In "interstitial.load
                // unit=i0 keywords=game" these stand at 18 and 25, so 25 - 18 - 5 = 2 characters
                // are taken, "i0".
                kind->units.push_back(e.substr(e.find("unit=") + 5, e.find(' ', e.find("unit=")) - e.find("unit=") - 5));
            }
        }
    }
    Retries interstitials, rewarded;
    std::map<Retries*, double> failedAt;
};

TEST_F(Backoff, FailedLoadsWaitDoublingUpTo64RealSecondsWhileTheGameClockStands) {
    service().reset([] {
        AdServiceConfig cfg;
        cfg.loadsSucceed = false;
        return cfg;
    }());
    store().setInt("ConsentSet", 1);
    Pair p = build();
    // The eight waits add up to 191 s. The last 10 s leave the ninth failure's 64 s retry pending,
    // so nine loads with eight waits between them are seen.
    run(1 + 2 + 4 + 8 + 16 + 32 + 64 + 64 + 10);

    const std::vector<double> expected{1, 2, 4, 8, 16, 32, 64, 64};
    EXPECT_EQ(interstitials.waits, expected);
    EXPECT_EQ(rewarded.waits, expected);
    EXPECT_EQ(interstitials.units, (Log{"i0", "i1", "i2", "i0", "i1", "i2", "i0", "i1", "i2"}))
        << "retries keep the rotation";
    EXPECT_EQ(count("banner.load "), 1) << "a failed banner is not retried";
    EXPECT_EQ(world.clock().preciseTime(), 0.0);

    // Placements while a retry waits start no second one.
    ASSERT_TRUE(p.wrapper->pendingInterstitialRetry());
    int loads = count("interstitial.load ");
    // About 54 s of the current wait remain, so a load within the next 5 s could come only from
    // these placements.
    for (int i = 0; i < 5; ++i) p.manager->showAd(adLocation::LevelFail);
    run(5);
    EXPECT_EQ(count("interstitial.load "), loads);
}

TEST_F(Backoff, ASuccessResetsTheWaitAndACloseIsNoFailure) {
    AdServiceConfig failing;
    failing.loadsSucceed = false;
    failing.shownSeconds = -1;
    AdServiceConfig working = failing;
    working.loadsSucceed = true;
    service().reset(failing);
    store().setInt("ConsentSet", 1);
    Pair p = build();
    run(1 + 2 + 0.5);  // failures 1, 2 and 3; the retry after the third waits 4 s
    ASSERT_EQ(interstitials.waits, (std::vector<double>{1, 2}));

    // `configure` leaves the waiting retry in place. About 3.5 s of its 4 s remain, well inside
    // this 5 s run, and the load it makes now succeeds.
    service().configure(working);
    run(5);
    ASSERT_EQ(interstitials.waits.size(), 3u);
    EXPECT_EQ(interstitials.waits[2], 4);
    ASSERT_TRUE(matching("interstitial.loaded").size() == 1);

    // Closing straight away loads the next unit with no wait.
    p.wrapper->ShowInterstitial();
    step(0.25f);
    service().closeShownAdvert();
    size_t before = interstitials.units.size();
    run(0.25);
    EXPECT_EQ(interstitials.units.size(), before + 1) << "the close loads the next unit in the same frame";

    // That load fails: after a success the wait starts again at 1 s.
    service().configure(failing);
    run(0.25);
    ASSERT_EQ(count("interstitial.loaded"), 2) << "a load that started before the change still succeeds";
    p.wrapper->ShowInterstitial();
    step(0.25f);
    service().closeShownAdvert();
    run(4);
    // The earlier waits were 1, 2 and 4, so without a reset this one would be 8 s and could not
    // have ended within the 4 s run.
    ASSERT_GE(interstitials.waits.size(), 4u);
    EXPECT_EQ(interstitials.waits[3], 1);
}

// The failure arrives while the load call is still on the stack, so a retry made at once would
// nest inside it. One load of each kind after two steps, and a second after 1 s, show that the
// retry waits for a later frame.
TEST_F(Backoff, AFailureReportedInsideTheLoadCallDoesNotRecurse) {
    service().reset([] {
        AdServiceConfig cfg;
        cfg.loadsSucceed = false;
        cfg.reportFailuresInLoadCall = true;
        return cfg;
    }());
    store().setInt("ConsentSet", 1);
    build();
    steps(2);
    EXPECT_EQ(count("interstitial.load "), 1);
    EXPECT_EQ(count("rewarded.load "), 1);
    run(1);
    EXPECT_EQ(count("interstitial.load "), 2);
    EXPECT_EQ(count("rewarded.load "), 2);
}

// `{}` is an empty list here, not the default of three units. The banner still shows at
// `LevelComplete`, and no interstitial entry appears in the 20 steps after it.
TEST_F(Ads, AnEmptyUnitListTurnsInterstitialsOff) {
    Pair p = ready({});
    EXPECT_EQ(MobAdsNetwork::interstitial, nullptr);
    p.manager->showAd(adLocation::LevelComplete);
    steps(20);
    EXPECT_EQ(calls(), Log{"banner.show unit=test-banner"});
    EXPECT_EQ(count("interstitial"), 0);
}

// ---- rewarded adverts ----

struct RewardCase {
    const char* name;
    bool loads;
    bool showsSucceed;
    bool rewardGranted;
    int success;
    int fails;
};

void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }

class Rewards : public Ads, public testing::WithParamInterface<RewardCase> {};

TEST_P(Rewards, AreGrantedOnlyFromTheEarnedEvent) {
    const RewardCase& c = GetParam();
    AdServiceConfig cfg;
    cfg.loadsSucceed = c.loads;
    cfg.showsSucceed = c.showsSucceed;
    cfg.rewardGranted = c.rewardGranted;
    cfg.shownSeconds = -1;
    service().reset(cfg);
    store().setInt("ConsentSet", 1);
    build();
    world.beginBatch();
    auto* panel = world.createObject("AdsCallingScript")->addComponent<AdsCallingScript>();
    auto* successText = world.createObject("success")->addComponent<rr::TextMesh>();
    auto* failText = world.createObject("fails")->addComponent<rr::TextMesh>();
    panel->successCount = successText;
    panel->failCOunt = failText;
    world.endBatch();
    panel->InitializeAds();
    EXPECT_EQ(successText->text(), "0");
    steps(3);

    panel->ShowRewardedAd();
    steps(2);
    // The result is not checked, because in the rows that expect a failure no advert is on screen
    // and there is nothing to close.
    service().closeShownAdvert();
    steps(3);
    EXPECT_EQ(panel->success, c.success);
    EXPECT_EQ(panel->fails, c.fails);
    EXPECT_EQ(successText->text(), c.success ? std::to_string(c.success) : "0");
    EXPECT_EQ(failText->text(), c.fails ? std::to_string(c.fails) : "0");
    // The history was not cleared, so the creation at initialisation counts as the first. A failed
    // show brings a replacement as well.
    if (c.loads) EXPECT_EQ(count("rewarded.create"), 2) << "a new rewarded advert after the show";
}

// A close without a reward counts neither as a success nor as a failure. An advert that is not
// loaded or cannot be shown counts as one failure.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, Rewards,
    testing::Values(RewardCase{"earned", true, true, true, 1, 0},
                    RewardCase{"closed_without_reward", true, true, false, 0, 0},
                    RewardCase{"failed_to_show", true, false, true, 0, 1},
                    RewardCase{"not_loaded", false, true, true, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Ads, TheDispatcherShowsARewardedAdvertAndReloadsAfterIt) {
    service().reset([] {
        AdServiceConfig cfg;
        cfg.shownSeconds = 0;
        return cfg;
    }());
    Pair p = ready();
    p.manager->ShowRewardedAd();
    steps(3);
    EXPECT_EQ(count("rewarded.show"), 1);
    EXPECT_EQ(count("rewarded.earnedReward"), 1);
    EXPECT_EQ(count("rewarded.create"), 1) << "a new one after the close";
}

// ---- store page ----

TEST_F(Ads, RateUsOpensTheStorePageOfThePackage) {
    // The opener holds a reference to this local list, so the default has to be put back before
    // the test ends.
    Log opened;
    rr::setAddressOpenerForTesting([&](const std::string& a) {
        opened.push_back(a);
        return true;
    });
    Pair p = build();
    p.wrapper->RateUs();
    EXPECT_EQ(opened, Log{"https://store.example.invalid/apps/details?id=com.example.refineryrun"});

    p.wrapper->StoreAddressFormat = "https://shop.example.invalid/{package}?from={package}";
    p.wrapper->RateUs();
    EXPECT_EQ(opened.back(), "https://shop.example.invalid/com.example.refineryrun?from=com.example.refineryrun");

    // An empty name, one whose `&` would add a query parameter and one with a space are refused
    // before the opener is called, so `opened` stays at two entries.
    for (const char* bad : {"", "com.example&x=1", "a b"}) {
        p.wrapper->PackageName = bad;
        p.wrapper->RateUs();
    }
    p.wrapper->PackageName = "com.example.app";
    p.wrapper->StoreAddressFormat = "file:///etc/{package}";
    p.wrapper->RateUs();  // refused by the opener's check
    EXPECT_EQ(opened.size(), 2u);
    rr::restoreDefaultAddressOpener();
}

}  // namespace
