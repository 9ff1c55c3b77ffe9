/*
 * Drives the policy notice from one stored number. At start, 0 shows the panel with its touch
 * blocker and 1 hides both, and accepting the notice or really opening the page writes the 1 that
 * later starts find. The menu button brings the pair back without touching the stored answer. An
 * object left unset in the scene is logged and skipped, so the rest still works.
 */
#include "game/ads/privacyPolicy.h"

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/packages/system/open_address.h"
#include "platform/settings/stored_settings.h"

namespace rr::game {

Ref<privacyPolicy> privacyPolicy::instance;

namespace {
void show(const Ref<Object>& o, bool on, const char* what) {
    if (Object* obj = o.get()) obj->setActive(on);
    else log::debug("privacy prompt: no ", what);
}
}  // namespace

void privacyPolicy::start() {
    instance = this;
    int answer = storedSettings(world()).getInt(kPrivacyPolicyKey);
    // Any stored value other than 0 or 1 leaves both objects as the scene set them.
    if (answer == 0) {
        show(Privacy, true, "panel");
        show(PrivacyCollider, true, "touch blocker");
    } else if (answer == 1) {
        show(Privacy, false, "panel");
        show(PrivacyCollider, false, "touch blocker");
    }
}

bool privacyPolicy::isOpen() const { return Privacy && Privacy->activeInHierarchy(); }

void privacyPolicy::OnPressPrivacy() {
    show(Privacy, true, "panel");
    show(PrivacyCollider, true, "touch blocker");
}

void privacyPolicy::OpenUrl(const std::string& url) {
    show(PrivacyCollider, false, "touch blocker");
    const std::string& address = url.empty() ? PolicyAddress : url;
    // On failure nothing is stored, so an answer of 0 brings the notice up again at the next
    // start.
    if (!openAddress(address)) {
        // The notice stays until the page was really shown or the player accepts.
        log::info("privacy prompt: the policy page could not be opened");
        return;
    }
    storedSettings(world()).setInt(kPrivacyPolicyKey, 1);
}

void privacyPolicy::Accept() {
    storedSettings(world()).setInt(kPrivacyPolicyKey, 1);
    show(Privacy, false, "panel");
    show(PrivacyCollider, false, "touch blocker");
}

RR_REGISTER(privacyPolicy, [](auto& c) {
    c.field("Privacy", &privacyPolicy::Privacy);
    c.field("PrivacyCollider", &privacyPolicy::PrivacyCollider);
    c.field("PrivacyBtn", &privacyPolicy::PrivacyBtn);
    c.field("PolicyAddress", &privacyPolicy::PolicyAddress);
    c.op("OnPressPrivacy", &privacyPolicy::OnPressPrivacy);
    c.op("OpenUrl", &privacyPolicy::OpenUrl);
    c.op("Accept", &privacyPolicy::Accept);
});

}  // namespace rr::game
