#pragma once
// The consent question for personalised adverts: asked until it is answered, the answer stored
// under "ConsentSet"; once an answer exists the advert service wrapper is initialised. Also shows
// and hides a privacy panel on request.
#include "platform/core/behaviour.h"

namespace rr::game {

class ConcentAndPolicy : public Behaviour {
public:
    Ref<Object> consentPanel;  // the question with its accept and decline buttons
    Ref<Object> privacyPanel;
    static Ref<ConcentAndPolicy> instance;

    // The prompt of the current scene, or null.
    static ConcentAndPolicy* Instance() { return instance.get(); }

    void start() override;
    // The back key on the privacy page is its OK. The question itself waits for an answer: the
    // back key answers nothing for the player.
    void update() override;
    // The question or its privacy page is on the screen.
    bool isOpen() const;

    void Accept();
    void Decline();
    void ShowPrivacy();
    void PrivacyOkay();

private:
    void answer(int consent);
};

}  // namespace rr::game
