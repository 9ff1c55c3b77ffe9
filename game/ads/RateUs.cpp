/*
 * Counts mission completions in the stored settings and shows the rating panel when the count
 * reaches kRatePromptAt. Yes and No both end in close, which hides the panel and stores the answer
 * that stops further counting; Yes first tries to open the store page.
 */
#include "game/ads/RateUs.h"

#include <climits>

#include "game/ads/MobAdsNetwork.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/packages/system/open_address.h"
#include "platform/settings/stored_settings.h"

namespace rr::game {

Ref<RateUs> RateUs::instance;

namespace {
void show(const Ref<Object>& o, bool on, const char* what) {
    if (Object* obj = o.get()) obj->setActive(on);
    else log::debug("rate prompt: no ", what);
}
}  // namespace

void RateUs::start() { instance = this; }

bool RateUs::isOpen() const { return RateUsPopup && RateUsPopup->activeInHierarchy(); }

void RateUs::RateUsCounter() {
    Settings& store = storedSettings(world());
    if (isOnce || store.getInt(kRatedKey) != 0) return;
    int count = store.getInt(kRateCountKey);
    // Stays at INT_MAX, because going past it is undefined for a signed int.
    if (count < INT_MAX) ++count;
    store.setInt(kRateCountKey, count);
    // The test is for equality, so one count alone opens the panel: a stored 2 becomes 3 and opens
    // it, a stored 3 becomes 4 and does not.
    if (count == kRatePromptAt) {
        show(RateUsPopup, true, "panel");
        show(SpriteCollider, true, "touch blocker");
    }
    isOnce = true;
}

void RateUs::Yes() {
    std::string address = StoreAddress;
    if (address.empty())
        if (auto* wrapper = MobAdsNetwork::Instance()) address = wrapper->storeAddress();
    if (address.empty()) log::warning("rate prompt: no store page address; nothing is opened");
    else if (!openAddress(address)) log::warning("rate prompt: the store page could not be opened");
    close();
}

void RateUs::No() { close(); }

void RateUs::close() {
    show(RateUsPopup, false, "panel");
    show(SpriteCollider, false, "touch blocker");
    // Written even when the store page could not be opened, so a failed Yes also ends the prompt.
    storedSettings(world()).setInt(kRatedKey, 1);
}

RR_REGISTER(RateUs, [](auto& c) {
    c.field("IsRate", &RateUs::IsRate);
    c.field("RateUsPopup", &RateUs::RateUsPopup);
    c.field("SpriteCollider", &RateUs::SpriteCollider);
    c.field("isOnce", &RateUs::isOnce);
    c.field("StoreAddress", &RateUs::StoreAddress);
    c.op("RateUsCounter", &RateUs::RateUsCounter);
    c.op("Yes", &RateUs::Yes);
    c.op("No", &RateUs::No);
});

}  // namespace rr::game
