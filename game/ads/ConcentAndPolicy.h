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

    void start() override;

    void Accept();
    void Decline();
    void ShowPrivacy();
    void PrivacyOkay();

private:
    void answer(int consent);
};

}  // namespace rr::game
