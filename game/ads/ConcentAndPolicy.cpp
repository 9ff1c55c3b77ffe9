/*
 * Decides at scene start whether to ask for consent, and starts the adverts once an answer is
 * stored. If there is one already, start hides the question and goes straight to the wrapper;
 * otherwise the panel waits for Accept or Decline, which both end in answer. The privacy panel
 * opens and closes separately and stores nothing.
 */
#include "game/ads/ConcentAndPolicy.h"

#include "game/ads/MobAdsNetwork.h"
#include "game/menus/back_key.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/settings/stored_settings.h"

namespace rr::game {

Ref<ConcentAndPolicy> ConcentAndPolicy::instance;

namespace {
void show(const Ref<Object>& o, bool on, const char* what) {
    if (Object* obj = o.get()) obj->setActive(on);
    else log::debug("consent prompt: no ", what);
}

// The wrapper reads the stored answer itself and ignores a second call.
void startAdverts() {
    if (auto* wrapper = MobAdsNetwork::Instance()) wrapper->InitializeAds();
    else log::debug("consent prompt: no advert service wrapper to start");
}
}  // namespace

void ConcentAndPolicy::start() {
    // Taken without checking for an earlier prompt, so Instance follows whichever prompt started
    // last.
    instance = this;
    // Any stored value is an answer: a refusal hides the question as surely as consent.
    if (storedSettings(world()).hasKey(kConsentKey)) {
        startAdverts();
        show(consentPanel, false, "consent panel");
    } else {
        show(consentPanel, true, "consent panel");
    }
}

void ConcentAndPolicy::update() {
    if (privacyPanel && privacyPanel->activeInHierarchy() && backKeyDown(world())) PrivacyOkay();
}

bool ConcentAndPolicy::isOpen() const {
    auto up = [](const Ref<Object>& o) { return o && o->activeInHierarchy(); };
    return up(consentPanel) || up(privacyPanel);
}

void ConcentAndPolicy::answer(int consent) {
    // This must come before startAdverts: InitializeAds returns early while the key is missing, so
    // in the reverse order this answer would start nothing.
    storedSettings(world()).setInt(kConsentKey, consent);
    show(consentPanel, false, "consent panel");
    startAdverts();
}

// The wrapper treats only 1 as consent; 0 still counts as an answer, so the question does not come
// back.
void ConcentAndPolicy::Accept() { answer(1); }
void ConcentAndPolicy::Decline() { answer(0); }
void ConcentAndPolicy::ShowPrivacy() { show(privacyPanel, true, "privacy panel"); }
void ConcentAndPolicy::PrivacyOkay() { show(privacyPanel, false, "privacy panel"); }

RR_REGISTER(ConcentAndPolicy, [](auto& c) {
    c.field("consentPanel", &ConcentAndPolicy::consentPanel);
    c.field("privacyPanel", &ConcentAndPolicy::privacyPanel);
    c.op("Accept", &ConcentAndPolicy::Accept);
    c.op("Decline", &ConcentAndPolicy::Decline);
    c.op("ShowPrivacy", &ConcentAndPolicy::ShowPrivacy);
    c.op("PrivacyOkay", &ConcentAndPolicy::PrivacyOkay);
});

}  // namespace rr::game
