// The vehicle store (coins, ownership count, stat bars) and the vehicle selection (advert unlocks
// in order, the connectivity probe, rewards only from the earned-reward event).
#include <chrono>
#include <climits>
#include <thread>

#include "game/menus/carunlocking.h"
#include "game/menus/select.h"
#include "platform/ui/canvas.h"
#include "selection_fixture.h"
#include "tests/support/loopback_server.h"

namespace {

using menus1::SelectionFixture;
using rr::game::carunlocking;
using Vehicles = rr::game::select;

// A loopback page that answers each request (a few at most) after a delay.
rrtest::LoopbackServer page(int delayMs = 0) {
    // The delay is captured by value, since the callback still runs after this function has
    // returned. The last argument limits how many requests are answered.
    return rrtest::LoopbackServer(
        [delayMs](const std::string&, int) {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            return rrtest::httpResponse(200, "<html>up</html>");
        },
        4);
}

// ---- the store ----

class Store : public SelectionFixture {
protected:
    carunlocking* shop = nullptr;
    void open() {
        shop = openScreen<carunlocking>("carunlocking");
        ASSERT_NE(shop, nullptr);
    }
    int coins() { return store().getInt("Dollars"); }
    int owned() { return store().getInt("carno"); }
    // Carno holds the four vehicle models at 0 to 3 and the four stat bars after them, so bar 0 is
    // element 4 and bar 3 is element 7.
    float bar(int b) { return shop->Carno[static_cast<size_t>(4 + b)]->getComponent<rr::UiImage>()->fillAmount(); }
    // Pages forward only, and next() stops at vehicle 3, so a larger number would loop for ever.
    void pageTo(int vehicle) {
        while (shop->i < vehicle) shop->next();
    }
};

TEST_F(Store, FirstOpeningOwnsVehicleZeroAndVehicleOneComesOnlyThroughUnlock) {
    open();
    EXPECT_EQ(owned(), 1);
    // The owned count starts at 1 while the chosen vehicle is an index that starts at 0: owning
    // one vehicle means owning vehicle 0.
    EXPECT_EQ(gm().carsno, 0);
    frames(1);
    EXPECT_EQ(shop->dollar->text(), "0");

    shop->next();
    EXPECT_EQ(gm().carsno, 1);
    EXPECT_TRUE(shown(shop->pop1) && shown(shop->unloc) && shown(shop->bac));
    EXPECT_FALSE(shown(shop->sel));
    // 5000 coins are more than the prices of the later vehicles, so the refusal of vehicle 1
    // cannot come from a lack of coins, and neither pop-up may appear.
    store().setInt("Dollars", 5000);
    shop->Lock();  // vehicle 1 is not for coins
    frames(1);
    EXPECT_EQ(owned(), 1);
    EXPECT_EQ(coins(), 5000);
    EXPECT_FALSE(shown(shop->enough) || shown(shop->connect));
    EXPECT_EQ(shop->dollar->text(), "5000");

    // This is the reward method called directly, without an advert. It raises the count from 1 to
    // 2 and swaps the unlock button for the select button.
    shop->unlock();
    EXPECT_EQ(owned(), 2);
    EXPECT_TRUE(shown(shop->sel));
    EXPECT_FALSE(shown(shop->pop1) || shown(shop->unloc));

    // A second opening keeps the count.
    openSelection();
    showScreen("carunlocking");
    EXPECT_EQ(owned(), 2);
}

TEST_F(Store, BuyingNeedsTheCoinsAndRaisesTheOwnedCountWhicheverVehicleIsOnScreen) {
    struct Case {
        int carno, dollars, onScreen;
        int carnoAfter, dollarsAfter;
        const char* popup;  // "enough", "connect" or nullptr
    };
    // The owned count decides both the vehicle bought and its price: 1000 at a count of 2 and 2000
    // at 3. With 2 owned and 1500 coins, 500 remain and the count becomes 3, even with vehicle 3
    // on screen. At 4 nothing is left to buy, so even 99999 coins are refused.
    const Case cases[] = {
        {2, 999, 2, 2, 999, "enough"},
        {2, 1000, 2, 3, 0, nullptr},
        {2, 1500, 3, 3, 500, nullptr},  // vehicle 3 on screen: the count unlocks vehicle 2
        {3, 1999, 3, 3, 1999, "enough"},
        {3, 2500, 3, 4, 500, nullptr},
        {2, 0, 1, 2, 0, "connect"},
        {4, 99999, 3, 4, 99999, "enough"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.carno << " owned, " << c.dollars << " coins, vehicle " << c.onScreen);
        // The values are stored before the screen opens; as a count already exists, the opening
        // keeps it and does not begin again at 1.
        store().setInt("carno", c.carno);
        store().setInt("Dollars", c.dollars);
        open();
        pageTo(c.onScreen);
        shop->Lock();
        EXPECT_EQ(owned(), c.carnoAfter);
        EXPECT_EQ(coins(), c.dollarsAfter);
        // A null popup makes both comparisons false before a string is built from it, so these
        // rows require both pop-ups to stay hidden.
        EXPECT_EQ(shown(shop->enough), c.popup && std::string(c.popup) == "enough");
        EXPECT_EQ(shown(shop->connect), c.popup && std::string(c.popup) == "connect");
        if (!c.popup) {
            EXPECT_TRUE(shown(shop->sel));
            EXPECT_FALSE(shown(shop->unloc));
        }
        run(1.6f);
        EXPECT_FALSE(shown(shop->enough) || shown(shop->connect));  // pop-ups go after 1.5 s
    }
}

TEST_F(Store, StatBarsFollowTheVehicleOnScreenAndPagingStaysInRange) {
    open();
    const float table[4][4] = {{0.5f, 0.6f, 0.6f, 0.4f}, {0.6f, 0.7f, 0.6f, 0.5f}, {0.75f, 0.8f, 0.7f, 0.6f},
                               {0.9f, 1.0f, 0.95f, 0.85f}};
    // The table is checked on the way up and again on the way down, so bars that were updated in
    // one direction only would be noticed.
    for (int v = 0; v <= 3; ++v) {
        pageTo(v);
        for (int b = 0; b < 4; ++b) EXPECT_FLOAT_EQ(bar(b), table[v][b]) << v << "/" << b;
        EXPECT_TRUE(shown(shop->Carno[static_cast<size_t>(v)]));
    }
    EXPECT_FALSE(shown(shop->nex));
    shop->next();
    EXPECT_EQ(shop->i, 3);
    for (int v = 2; v >= 0; --v) {
        shop->back();
        EXPECT_EQ(gm().carsno, v);
        for (int b = 0; b < 4; ++b) EXPECT_FLOAT_EQ(bar(b), table[v][b]);
    }
    shop->back();
    EXPECT_EQ(shop->i, 0);
    EXPECT_FALSE(shown(shop->bac));
    // The search ends after four elements because the rest of Carno are the stat bars, which are
    // not vehicles.
    EXPECT_EQ(std::count_if(shop->Carno.begin(), shop->Carno.begin() + 4, [](auto& m) { return shown(m); }), 1);
}

TEST_F(Store, CoinSumsSaturateInsteadOfOverflowing) {
    // INT_MAX - 50 plus 200 would pass the limit by 150 and is held at INT_MAX, and the negative
    // side mirrors this. Operands of opposite sign cannot overflow, so -300 and 200 give a plain
    // -100.
    EXPECT_EQ(rr::game::saturatingAdd(INT_MAX - 50, 200), INT_MAX);
    EXPECT_EQ(rr::game::saturatingAdd(INT_MIN + 5, -200), INT_MIN);
    EXPECT_EQ(rr::game::saturatingAdd(-300, 200), -100);
    open();
    store().setInt("Dollars", INT_MAX - 50);
    // The reward is 200 coins, as 100 becoming 300 shows below. At the maximum a further reward
    // leaves the balance unchanged and does not wrap it to a negative number.
    shop->unlock1();
    EXPECT_EQ(coins(), INT_MAX);
    shop->unlock1();
    EXPECT_EQ(coins(), INT_MAX);
    store().setInt("Dollars", 100);
    shop->unlock1();
    EXPECT_EQ(coins(), 300);
}

TEST_F(Store, CoinsAndTheUnlockComeOnlyFromTheEarnedRewardOfAnAdvert) {
    rr::ads::AdServiceConfig noReward;
    noReward.rewardGranted = false;
    // The advert wrapper is set up before scene 1 opens and goes on serving the shop after that
    // load.
    readyAdverts(noReward);
    open();
    shop->watchVideo("unlock1");
    EXPECT_TRUE(advertShowing());
    run(1);  // the advert closes by itself, without a reward
    EXPECT_FALSE(advertShowing());
    EXPECT_EQ(coins(), 0);

    rr::ads::AdServiceConfig config;
    // This is a new configuration that does not carry over the short display time, so it is set
    // again; otherwise the advert might still be up after the one second waited below.
    config.shownSeconds = 0.2;
    rr::ads::AdService::instance().configure(config);
    rr::game::MobAdsNetwork::Instance()->CreateAndLoadRewardedAd();  // loaded with the new config
    frames(2);
    shop->watchVideo("unlock1");
    run(1);
    EXPECT_EQ(coins(), 200);
    shop->watchVideo("unlock");
    run(1);
    EXPECT_EQ(owned(), 2);
    // Lock is a real method of the shop, but its name is not accepted as a reward, so no advert
    // may even start.
    shop->watchVideo("Lock");  // only the two rewards exist
    EXPECT_FALSE(advertShowing());
}

TEST_F(Store, WithoutAnAdvertTheNoConnectionPopUpShows) {
    open();
    shop->watchVideo("unlock1");  // no advert wrapper in this world
    EXPECT_TRUE(shown(shop->connect));
    EXPECT_EQ(coins(), 0);
    run(1.6f);
    EXPECT_FALSE(shown(shop->connect));
}

// ---- the selection ----

class Selection : public SelectionFixture {
protected:
    Vehicles* pick = nullptr;
    void open() {
        pick = openScreen<Vehicles>("select");
        ASSERT_NE(pick, nullptr);
    }
    // n is the number in the key and runs from 2 to 5; vehicle v on screen is unlocked by key v +
    // 1. Any other n falls through to the last key.
    int flag(int n) { return store().getInt(n == 2 ? "CAR2_asr" : n == 3 ? "CAR3_1246s" : n == 4 ? "CAR4_12378f" : "CAR5_1234cfv"); }
    void pageTo(int v) {
        while (pick->i < v) pick->next();
    }
    // Until the probe ends (bounded in real time).
    void awaitProbe() {
        // The answer arrives in real time while the screen notices it in frames, so the loop does
        // both: it runs a frame and then sleeps briefly. After five seconds it gives up and the
        // assertion reports a probe that never ended.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (pick->probeRunning() && std::chrono::steady_clock::now() < until) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_FALSE(pick->probeRunning());
    }
};

TEST_F(Selection, FirstOpeningWritesTheUnlockKeysOnceAndShowsVehicleZeroUnlocked) {
    open();
    EXPECT_EQ(store().getInt("ONCE"), 100);
    for (int n = 2; n <= 5; ++n) {
        // The key itself must exist, since a value of 0 alone would not prove that it was written.
        EXPECT_TRUE(store().hasKey(n == 2 ? "CAR2_asr" : n == 3 ? "CAR3_1246s" : n == 4 ? "CAR4_12378f" : "CAR5_1234cfv"));
        EXPECT_EQ(flag(n), 0);
    }
    EXPECT_TRUE(shown(pick->select1));
    EXPECT_FALSE(shown(pick->lock_main) || shown(pick->adbutt) || shown(pick->back1));

    store().setInt("CAR2_asr", 1);
    open();  // later openings leave the keys alone
    EXPECT_EQ(flag(2), 1);
    pick->next();
    // Vehicle 1 is usable because its key was set to 1 above, while vehicle 2 still has its 0 and
    // shows the lock and the advert button.
    EXPECT_EQ(gm().carsno, 1);
    EXPECT_TRUE(shown(pick->select1));
    pick->next();
    EXPECT_TRUE(shown(pick->lock_main) && shown(pick->adbutt));
    EXPECT_FALSE(shown(pick->select1));
    pageTo(4);
    EXPECT_FALSE(shown(pick->next1));
    pick->next();
    EXPECT_EQ(pick->i, 4);
    for (int k = 0; k < 6; ++k) pick->back();
    EXPECT_EQ(pick->i, 0);
    EXPECT_EQ(gm().carsno, 0);
    EXPECT_TRUE(shown(pick->car) && !shown(pick->car1) && !shown(pick->back1));
}

TEST_F(Selection, VehiclesUnlockOnlyInOrder) {
    struct Case {
        int vehicle;               // on screen
        std::vector<int> before;   // vehicles (2..5) already unlocked
        bool unlocks;              // its key becomes 1
        bool refused;              // the message shows
    };
    // A vehicle opens when all those before it are open. Vehicle 3 with key 3 alone is refused
    // although vehicle 2 is open, because vehicle 1 is not. Pressing again on an unlocked vehicle
    // never changes its key, but it brings up the message for vehicle 4 and not for vehicle 1.
    const Case cases[] = {
        {1, {}, true, false},
        {1, {2}, false, false},  // already unlocked: nothing happens
        {2, {}, false, true},
        {2, {2}, true, false},
        {3, {2}, false, true},
        {3, {3}, false, true},
        {3, {2, 3}, true, false},
        {4, {2, 3}, false, true},
        {4, {2, 3, 4}, true, false},
        {4, {2, 3, 4, 5}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "vehicle " << c.vehicle);
        store().deleteAll();
        // The screen opens first because its first opening on an empty store writes the keys as 0,
        // which would undo unlocks stored earlier.
        open();
        for (int n : c.before) store().setInt(n == 2 ? "CAR2_asr" : n == 3 ? "CAR3_1246s" : n == 4 ? "CAR4_12378f" : "CAR5_1234cfv", 1);
        pageTo(c.vehicle);
        int before = flag(c.vehicle + 1);
        pick->adbutton();
        EXPECT_EQ(flag(c.vehicle + 1), c.unlocks ? 1 : before);
        EXPECT_EQ(shown(pick->selecterroris), c.refused);
        if (c.unlocks) EXPECT_TRUE(shown(pick->select1) && !shown(pick->lock_main));
        run(3.1f);
        EXPECT_FALSE(shown(pick->selecterroris));
    }
}

TEST_F(Selection, TheProbeOffersTheAdvertWhenThePageAnswersAndOnlyTheEarnedRewardUnlocks) {
    auto up = page();
    readyAdverts();
    open();
    pick->ProbeAddress = up.url();
    pageTo(1);
    // One press passes through three stages: the probe asks the page, its answer brings up the
    // advert, and the earned reward writes the key.
    pick->adButton1();
    EXPECT_TRUE(pick->probeRunning());
    awaitProbe();
    EXPECT_EQ(up.accepted(), 1);
    EXPECT_TRUE(advertShowing());
    EXPECT_FALSE(shown(pick->adimage));
    EXPECT_EQ(flag(2), 0);  // not before the reward
    run(1);
    EXPECT_EQ(flag(2), 1);
    EXPECT_TRUE(shown(pick->select1));

    // An advert that closes without its reward unlocks nothing.
    rr::ads::AdServiceConfig noReward;
    noReward.rewardGranted = false;
    noReward.shownSeconds = 0.2;
    rr::ads::AdService::instance().configure(noReward);
    rr::game::MobAdsNetwork::Instance()->CreateAndLoadRewardedAd();
    frames(2);
    // Vehicle 2 is next in order now that vehicle 1 is open, so the press is allowed and the
    // missing reward is the one thing that keeps it locked.
    pick->next();
    pick->adButton1();
    awaitProbe();
    EXPECT_TRUE(advertShowing());
    run(1);
    EXPECT_EQ(flag(3), 0);
    EXPECT_TRUE(shown(pick->lock_main));
}

TEST_F(Selection, WithThePageDownTheAdvertNotReadyImageShowsForThreeSeconds) {
    readyAdverts();
    open();
    // An advert is loaded and ready here, so the page that does not answer is what keeps it from
    // being shown.
    pick->ProbeAddress = rrtest::loopbackUrl(rrtest::closedPort());
    pageTo(1);
    pick->adButton1();
    awaitProbe();
    EXPECT_TRUE(shown(pick->adimage));
    EXPECT_FALSE(advertShowing());
    EXPECT_EQ(flag(2), 0);
    // The first image has to be gone before the next press, or the check at the end could be met
    // by the old one.
    run(3.1f);
    EXPECT_FALSE(shown(pick->adimage));

    // Not an address the platform fetches: the same, at once.
    pick->ProbeAddress = "file:///etc/hostname";
    pick->adButton1();
    EXPECT_FALSE(pick->probeRunning());
    EXPECT_TRUE(shown(pick->adimage));
}

TEST_F(Selection, APressWhileAProbeRunsStartsNoSecondOneAndOutOfOrderPressesStartNone) {
    auto slow = page(300);
    open();
    pick->ProbeAddress = slow.url();
    // Vehicle 1 is still locked, so the order is checked before any connection is made, and this
    // press adds nothing to the count of accepted requests.
    pageTo(2);  // vehicle 2 before vehicle 1: no probe
    pick->adButton1();
    EXPECT_FALSE(pick->probeRunning());
    pick->back();
    pick->adButton1();
    EXPECT_TRUE(pick->probeRunning());
    frames(1);
    pick->adButton1();
    pick->adButton1();
    awaitProbe();
    // The server's own count proves that the two extra presses during the 300 ms wait opened no
    // further connection.
    EXPECT_EQ(slow.accepted(), 1);
    EXPECT_TRUE(shown(pick->adimage));  // the page answered, but no advert can be shown here
}

TEST_F(Selection, TheStartButtonLoadsTheMissionWorldOnce) {
    open();
    pick->nextlevel();
    // The second press comes before any frame has run, so the first must be remembered at once;
    // the event count at the end shows a single load.
    pick->nextlevel();
    EXPECT_TRUE(pick->btnpressis);
    frames(1);
    EXPECT_EQ(engine->scenes().activeScene(), 2);
    EXPECT_EQ(countEvents("scene loaded: 2"), 1);
}

}  // namespace
