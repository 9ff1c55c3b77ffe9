/*
 * Lets the player browse four vehicles, buy with coins and earn advert rewards. i is the vehicle
 * on screen; next and back move it and write the same index to carsno, so the two must change
 * together. Ownership is a stored count, read afresh on each step, and decides whether sel or the
 * controls of a locked vehicle show. watchVideo ends in unlock or unlock1, which write the same
 * stored values that Lock works with. The coin label is redrawn every frame, so code that changes
 * the balance need not touch it.
 */
#include "game/menus/carunlocking.h"

#include <array>
#include <climits>

#include "game/ads/MobAdsNetwork.h"
#include "game/menus/levelselection.h"
#include "game/state/GameManager.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/settings/stored_settings.h"
#include "platform/ui/canvas.h"

namespace rr::game {

using namespace selection;

int saturatingAdd(int a, int b) {
    // The sum is taken in long long because int overflow is undefined behaviour; INT_MAX plus 1
    // comes back as INT_MAX.
    long long sum = static_cast<long long>(a) + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

namespace {
// One row per vehicle and one column per bar, each value a fill fraction from 0 to 1. Vehicle 2
// sets its bars to 0.75, 0.8, 0.7 and 0.6.
constexpr std::array<std::array<float, 4>, 4> kStats{{
    {0.5f, 0.6f, 0.6f, 0.4f},
    {0.6f, 0.7f, 0.6f, 0.5f},
    {0.75f, 0.8f, 0.7f, 0.6f},
    {0.9f, 1.0f, 0.95f, 0.85f},
}};
constexpr int kFirstBar = 4;
}  // namespace

int carunlocking::owned() const { return storedSettings(world()).getInt(kOwnedKey); }

void carunlocking::showCoins() {
    if (dollar) dollar->setText(std::to_string(storedSettings(world()).getInt(kCoinsKey)));
}

void carunlocking::showBars(int vehicle) {
    if (vehicle < 0 || vehicle > 3) return;
    for (int b = 0; b < 4; ++b) {
        // The bars share Carno with the models, so bar b is entry 4 + b and the last is entry 7. A
        // missing bar or image is skipped.
        Object* bar = at(Carno, kFirstBar + b);
        if (auto* image = bar ? bar->getComponent<UiImage>() : nullptr)
            image->setFillAmount(kStats[static_cast<size_t>(vehicle)][static_cast<size_t>(b)]);
    }
}

void carunlocking::start() {
    showCoins();
    GameManager::Instance().carsno = 0;
    i = 0;
    // A count of 0 becomes 1, which makes vehicle 0 owned. back relies on this when it shows sel
    // for vehicle 0 without looking at the count.
    if (owned() == 0) storedSettings(world()).setInt(kOwnedKey, 1);
}

void carunlocking::update() {
    forceLandscape();
    showCoins();
}

void carunlocking::next() {
    int carno = owned();
    auto& gm = GameManager::Instance();
    // i still names the vehicle being left, so case 0 sets up vehicle 1. Vehicle v is owned when
    // carno is above v, hence the test against 2 there. sel has to be hidden for a vehicle not
    // owned, because carsno already names it.
    switch (i) {
        case 0:
            gm.carsno = 1;
            show(at(Carno, 1), true);
            show(at(Carno, 0), false);
            showBars(1);
            show(bac, true);
            if (carno < 2) {
                show(pop1, true);
                show(sel, false);
                show(unloc, true);
            } else {
                show(sel, true);
            }
            break;
        case 1:
            gm.carsno = 2;
            show(at(Carno, 2), true);
            show(at(Carno, 1), false);
            showBars(2);
            if (carno < 3) {
                show(watchvideo, true);
                show(pop2, true);
                show(pop1, false);
                show(sel, false);
                show(unloc, true);
            } else {
                show(sel, true);
                show(watchvideo, false);
            }
            break;
        case 2:
            gm.carsno = 3;
            show(at(Carno, 3), true);
            show(at(Carno, 2), false);
            showBars(3);
            if (carno < 4) {
                show(watchvideo, true);
                show(pop3, true);
                show(pop2, false);
                show(sel, false);
                show(unloc, true);
            } else {
                show(sel, true);
                show(watchvideo, false);
            }
            show(nex, false);
            break;
        default:
            // Returning here skips the increment, which keeps i within 0 to 3.
            return;  // the last vehicle is on screen
    }
    ++i;
}

void carunlocking::back() {
    int carno = owned();
    auto& gm = GameManager::Instance();
    switch (i) {
        case 1:
            gm.carsno = 0;
            show(at(Carno, 0), true);
            show(at(Carno, 1), false);
            showBars(0);
            show(bac, false);
            show(unloc, false);
            show(pop1, false);
            show(watchvideo, false);
            show(sel, true);
            break;
        case 2:
            gm.carsno = 1;
            show(at(Carno, 1), true);
            show(at(Carno, 2), false);
            showBars(1);
            // Above 1 means vehicle 1 is owned. Both branches clear pop2 and watchvideo, which
            // vehicle 2 may have left on.
            if (carno > 1) {
                show(sel, true);
                show(pop1, false);
                show(pop2, false);
                show(unloc, false);
                show(watchvideo, false);
            } else {
                show(pop1, true);
                show(unloc, true);
                show(watchvideo, false);
                show(pop2, false);
                show(sel, false);
            }
            break;
        case 3:
            gm.carsno = 2;
            show(at(Carno, 2), true);
            show(at(Carno, 3), false);
            showBars(2);
            if (carno < 3) {
                show(watchvideo, true);
                show(pop2, true);
                show(unloc, true);
                show(pop3, false);
                show(sel, false);
            } else {
                show(pop2, false);
                show(pop3, false);
                show(unloc, false);
                show(watchvideo, false);
                show(sel, true);
            }
            // next hid this arrow on reaching the last vehicle.
            show(nex, true);
            break;
        default:
            return;  // the first vehicle is on screen
    }
    --i;
}

void carunlocking::Lock() {
    Settings& store = storedSettings(world());
    int carno = owned();
    int coins = store.getInt(kCoinsKey);
    if (carno == 1 && i == 1) return;  // vehicle 1 comes through unlock, not coins
    // The coins paid and the vehicle bought commit together, so a kill cannot keep one alone.
    auto buy = [&](int price) {
        store.batch([&] {
            // Both uses of buy test the price first, so the balance cannot fall below zero: 2500
            // coins less 2000 leaves 500.
            store.setInt(kCoinsKey, coins - price);
            store.setInt(kOwnedKey, saturatingAdd(carno, 1));
        });
    };
    if (carno == 2 && coins >= kThirdPrice) {
        buy(kThirdPrice);
        show(sel, true);
        show(pop2, false);
        show(watchvideo, false);
        show(unloc, false);
        return;
    }
    if (carno == 3 && coins >= kFourthPrice) {
        buy(kFourthPrice);
        show(sel, true);
        show(unloc, false);
        show(pop3, false);
        show(watchvideo, false);
        return;
    }
    if (i == 1) {
        show(connect, true);
        invoke("connection", kPopupSeconds);
        return;
    }
    show(enough, true);
    // Runs notmoney by name after 1.5 seconds, which hides the notice again.
    invoke("notmoney", kPopupSeconds);
}

void carunlocking::unlock() {
    show(sel, true);
    show(pop1, false);
    show(unloc, false);
    Settings& store = storedSettings(world());
    store.setInt(kOwnedKey, saturatingAdd(store.getInt(kOwnedKey), 1));
}

void carunlocking::unlock1() {
    Settings& store = storedSettings(world());
    // Stops at INT_MAX instead of overflowing; 150 coins become 350, and the next update shows
    // them.
    store.setInt(kCoinsKey, saturatingAdd(store.getInt(kCoinsKey), kReward));
}

void carunlocking::selet() { loadScene(world(), kMissionScene); }
void carunlocking::mainsence() { loadScene(world(), kMenuScene); }
void carunlocking::connection() { show(connect, false); }
void carunlocking::notmoney() { show(enough, false); }

void carunlocking::watchVideo(const std::string& reward) {
    // The name is later run as an operation, so any other one is turned away before an advert is
    // asked for.
    if (reward != "unlock" && reward != "unlock1") {
        log::debug("carunlocking: no reward \"", reward, "\"");
        return;
    }
    // The store may be gone when the advert ends. Both callbacks go through this Ref and do
    // nothing if it yields null, where a raw pointer could dangle.
    Ref<carunlocking> self(this);
    // Runs at once when there is no network object, and is otherwise handed to ShowRewardedAd as
    // its second callback.
    auto noAdvert = [self] {
        if (auto* s = self.get()) {
            show(s->connect, true);
            s->invoke("connection", kPopupSeconds);
        }
    };
    auto* network = MobAdsNetwork::Instance();
    if (!network) {
        noAdvert();
        return;
    }
    // reward is captured by value, since the parameter is only a reference and the callback can
    // run after watchVideo has returned.
    network->ShowRewardedAd(
        [self, reward] {
            if (auto* s = self.get()) s->callOperation(reward);
        },
        noAdvert);
}

RR_REGISTER(carunlocking, [](auto& c) {
    c.field("Carno", &carunlocking::Carno);
    c.field("nex", &carunlocking::nex);
    c.field("bac", &carunlocking::bac);
    c.field("unloc", &carunlocking::unloc);
    c.field("sel", &carunlocking::sel);
    c.field("pop1", &carunlocking::pop1);
    c.field("pop2", &carunlocking::pop2);
    c.field("pop3", &carunlocking::pop3);
    c.field("connect", &carunlocking::connect);
    c.field("enough", &carunlocking::enough);
    c.field("watchvideo", &carunlocking::watchvideo);
    c.field("dollar", &carunlocking::dollar);
    c.field("rewarded_ad", &carunlocking::rewarded_ad);
    c.field("i", &carunlocking::i);
    c.op("next", &carunlocking::next);
    c.op("back", &carunlocking::back);
    c.op("Lock", &carunlocking::Lock);
    c.op("unlock", &carunlocking::unlock);
    c.op("unlock1", &carunlocking::unlock1);
    c.op("selet", &carunlocking::selet);
    c.op("mainsence", &carunlocking::mainsence);
    c.op("connection", &carunlocking::connection);
    c.op("notmoney", &carunlocking::notmoney);
    c.op("adfordollars", &carunlocking::adfordollars);
    c.op("ads", &carunlocking::ads);
    c.op("ads1", &carunlocking::ads1);
    c.op("watchVideo", &carunlocking::watchVideo);
});

}  // namespace rr::game
