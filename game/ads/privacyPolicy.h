#pragma once
// The privacy-policy notice of the main menu: shown at every menu start until the player accepts
// it or really opens the policy page; a menu button brings it back.
#include <string>

#include "platform/core/behaviour.h"

namespace rr::game {

// The stored answer: 1 once the notice was accepted or its page opened.
inline constexpr const char* kPrivacyPolicyKey = "PrivacyPolicy";
// Where the policy lives unless the scene data says otherwise.
inline constexpr const char* kDefaultPolicyAddress = "https://privacy.example.invalid/refinery-run";

class privacyPolicy : public Behaviour {
public:
    Ref<Object> Privacy;          // the panel
    Ref<Object> PrivacyCollider;  // the touch blocker behind it
    Ref<Object> PrivacyBtn;       // the menu button that reopens it
    static Ref<privacyPolicy> instance;
    // The policy page, used when OpenUrl is called without an address.
    std::string PolicyAddress = kDefaultPolicyAddress;

    // The prompt of the current scene, or null.
    static privacyPolicy* Instance() { return instance.get(); }

    void start() override;
    // The notice is on the screen.
    bool isOpen() const;

    void OnPressPrivacy();
    // Hides the blocker and opens the page; only a page that really opened counts as read.
    void OpenUrl(const std::string& url);
    void Accept();
};

}  // namespace rr::game
