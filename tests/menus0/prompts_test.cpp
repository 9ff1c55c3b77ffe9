// The rate prompt (as the mission world holds it), and the consent question and privacy notice of
// the real main menu.
#include <string>

#include "game/ads/ConcentAndPolicy.h"
#include "game/ads/MobAdsNetwork.h"
#include "game/ads/RateUs.h"
#include "game/ads/privacyPolicy.h"
#include "menus0_support.h"

namespace {

using rr::game::MobAdsNetwork;
using rr::game::RateUs;

// ---- rate prompt ----

// Each visit of the mission world makes a new prompt object, as a scene load would.
class RatePrompt : public menus0::MenuWorld {
protected:
    rr::Object* visitMissionWorld() {
        if (prompt) world.destroy(prompt);
        world.beginBatch();
        prompt = world.createObject("RateUs");
        popup = world.createObject("RateUsPopup", prompt);
        blocker = world.createObject("SpriteCollider", prompt);
        // Both start hidden, so shown() can turn true only when RateUs opens them.
        popup->setActive(false);
        blocker->setActive(false);
        auto* rate = prompt->addComponent<RateUs>();
        // Both references are set before the batch ends and before the first frame runs, so RateUs
        // has them from that frame on.
        rate->RateUsPopup = popup;
        rate->SpriteCollider = blocker;
        world.endBatch();
        step();
        return prompt;
    }
    // What the completion dialog does: the counter by name, on the object that carries RateUs.
    void completionDialog() { EXPECT_EQ(world.callOperation(*prompt, "RateUsCounter"), 1); }
    // Needs a visit first, since the pointers are null until then. The panel without its blocker
    // does not count as shown.
    bool shown() const { return popup->activeSelf() && blocker->activeSelf(); }

    // These three point at objects of the latest visit, which the world owns. Each new visit
    // destroys the old prompt and replaces them all.
    rr::Object* prompt = nullptr;
    rr::Object* popup = nullptr;
    rr::Object* blocker = nullptr;
};

TEST_F(RatePrompt, OpensOnTheThirdCountedCompletionOnlyAndCountsOncePerVisit) {
    // Indexed by mission - 1: the prompt opens at the third completion and stays shut at the
    // fourth and fifth, although it was never answered.
    const bool expected[] = {false, false, true, false, false};
    for (int mission = 1; mission <= 5; ++mission) {
        visitMissionWorld();
        EXPECT_EQ(RateUs::Instance(), prompt->getComponent<RateUs>()) << "registered on its first frame";
        completionDialog();
        completionDialog();  // the dialog opened again in the same visit
        // Two calls were made in this visit, yet the stored count equals the number of visits, so
        // the second call added nothing.
        EXPECT_EQ(store().getInt("Rate"), mission) << "mission " << mission;
        EXPECT_EQ(shown(), expected[mission - 1]) << "mission " << mission;
        popup->setActive(false);  // left unanswered
        blocker->setActive(false);
    }
    EXPECT_EQ(store().getInt("Rated"), 0);
}

struct AnswerCase {
    const char* button;
    // How many addresses the answer hands to the opener: 1 for yes, 0 for no.
    int storePagesOpened;
};

class RateAnswer : public RatePrompt, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(RateAnswer, EndsThePromptForGood) {
    world.beginBatch();
    auto* wrapper = world.createObject("MobAdsNetwork")->addComponent<MobAdsNetwork>();
    wrapper->PackageName = "com.example.refineryrun";
    world.endBatch();
    // Three visits with one completion each bring the count to 3, where the prompt opens.
    for (int mission = 1; mission <= 3; ++mission) {
        visitMissionWorld();
        completionDialog();
    }
    ASSERT_TRUE(shown());
    world.callOperation(*prompt, GetParam().button);
    EXPECT_FALSE(shown());
    EXPECT_EQ(store().getInt("Rated"), 1);
    // Stops here on a wrong count, so opened[0] is read only when the address is there.
    ASSERT_EQ(static_cast<int>(opened.size()), GetParam().storePagesOpened);
    if (!opened.empty()) {
        EXPECT_EQ(opened[0], wrapper->storeAddress());
    }

    for (int mission = 4; mission <= 6; ++mission) {
        visitMissionWorld();
        completionDialog();
        EXPECT_FALSE(shown());
    }
    // An unanswered prompt also stays shut after the third completion, so the count is what shows
    // the difference: without an answer it would have gone on to 6.
    EXPECT_EQ(store().getInt("Rate"), 3) << "an answered prompt counts no more";
    EXPECT_EQ(static_cast<int>(opened.size()), GetParam().storePagesOpened);
}

INSTANTIATE_TEST_SUITE_P(Buttons, RateAnswer, ::testing::Values(AnswerCase{"Yes", 1}, AnswerCase{"No", 0}));

// No MobAdsNetwork object exists here and StoreAddress is not set at first, so yes has no page to
// open but still stores the answer.
TEST_F(RatePrompt, YesWithoutAnyStorePageStillCountsAsAnswered) {
    visitMissionWorld();
    world.callOperation(*prompt, "Yes");
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(store().getInt("Rated"), 1);
    visitMissionWorld();
    // With an address of its own the prompt needs no MobAdsNetwork. Rated is already 1 here, and
    // yes opens the page all the same.
    prompt->getComponent<RateUs>()->StoreAddress = "https://store.example.invalid/app";
    world.callOperation(*prompt, "Yes");
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example.invalid/app"});
}

// ---- consent question ----

struct ConsentCase {
    const char* what;
    int stored;  // -1: no answer stored
    // Also decides the advert checks: while the panel is up nothing may be initialized or loaded,
    // and once it is not needed both are expected.
    bool panelShown;
};

void PrintTo(const ConsentCase& c, std::ostream* os) { *os << c.what; }

class ConsentWorld : public menus0::MenuWorld {
protected:
    MobAdsNetwork* wrapper() { return MobAdsNetwork::Instance(); }
    // Searches the advert service's history for an initialize or a load entry; either one counts
    // as a request.
    bool requested() const {
        for (const auto& e : rr::ads::AdService::instance().history())
            if (e.find("initialize") != std::string::npos || e.find(".load ") != std::string::npos) return true;
        return false;
    }
};

class Consent : public ConsentWorld, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(Consent, TheAdvertsStartOnlyOnceAnAnswerIsStored) {
    // The -1 case writes nothing, so the key stays absent. 0 is written like any other value,
    // because a refusal is an answer too.
    if (GetParam().stored >= 0) store().setInt("ConsentSet", GetParam().stored);
    openMenu();
    runFor(0.5f);
    ASSERT_NE(wrapper(), nullptr);
    EXPECT_EQ(active("ConsentPanel"), GetParam().panelShown);
    // A stored refusal starts the adverts just as consent does; only a missing answer holds them
    // back.
    EXPECT_EQ(wrapper()->initialized, !GetParam().panelShown);
    EXPECT_EQ(requested(), !GetParam().panelShown) << "no advert request before an answer";
    // Checked with hasKey because a refusal is stored as 0, and opening the menu must not turn a
    // missing answer into one.
    if (GetParam().stored < 0) EXPECT_FALSE(store().hasKey("ConsentSet")) << "the dispatcher never answers";
    else EXPECT_EQ(store().getInt("ConsentSet"), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Stored, Consent,
                         ::testing::Values(ConsentCase{"absent", -1, true}, ConsentCase{"refused", 0, false},
                                           ConsentCase{"given", 1, false}));

struct AnswerButton {
    const char* button;
    int stored;
    // Whether the mediation consent is to be true and the load requests are to go out without
    // npa=1.
    bool personalised;
};

class ConsentAnswer : public ConsentWorld, public ::testing::WithParamInterface<AnswerButton> {
protected:
    const AnswerButton& answer() { return GetParam(); }
};

TEST_P(ConsentAnswer, StoresTheAnswerHidesThePanelAndStartsTheAdverts) {
    openMenu();
    runFor(0.2f);
    ASSERT_TRUE(active("ConsentPanel"));
    world.input().tap(answer().button);
    runFor(0.2f);
    EXPECT_EQ(store().getInt("ConsentSet"), answer().stored);
    EXPECT_FALSE(active("ConsentPanel"));
    EXPECT_TRUE(wrapper()->initialized);
    auto& service = rr::ads::AdService::instance();
    EXPECT_EQ(service.mediationConsent(rr::game::kConsentAdapter), answer().personalised);
    bool sawLoad = false;
    for (const auto& e : service.history())
        if (e.find(".load ") != std::string::npos) {
            sawLoad = true;
            // Compares two truth values: after accept no load may carry npa=1, and after decline
            // each load must carry it.
            EXPECT_EQ(e.find("npa=1") == std::string::npos, answer().personalised) << e;
        }
    // Without a single load in the history the loop above would have checked nothing and passed.
    EXPECT_TRUE(sawLoad);

    // The next visit of the menu asks no more.
    scenes->loadScene(0);
    runFor(0.2f);
    EXPECT_FALSE(active("ConsentPanel"));
}

INSTANTIATE_TEST_SUITE_P(Buttons, ConsentAnswer,
                         ::testing::Values(AnswerButton{"BtnConsentAccept", 1, true},
                                           AnswerButton{"BtnConsentDecline", 0, false}));

// No answer is stored beforehand, so the consent question is up and its privacy button can be
// tapped.
TEST_F(ConsentWorld, ThePrivacyPanelOfTheQuestionOpensAndCloses) {
    openMenu();
    EXPECT_FALSE(active("ConsentPrivacyPanel"));
    world.input().tap("BtnConsentPrivacy");
    step();
    EXPECT_TRUE(active("ConsentPrivacyPanel"));
    world.input().tap("BtnPrivacyOkay");
    step();
    EXPECT_FALSE(active("ConsentPrivacyPanel"));
    EXPECT_TRUE(active("ConsentPanel")) << "the question is still to be answered";
}

// ---- privacy notice ----

class PrivacyNotice : public menus0::MenuWorld {
protected:
    // The panel and its collider are separate objects that can be hidden separately, so both must
    // be active.
    bool noticeShown() const { return active("Privacy") && active("PrivacyCollider"); }
    void reopenMenu() {
        scenes->loadScene(0);
        // Two frames follow loadScene here, where openMenu runs one after loadNow.
        step();
        step();
    }
};

TEST_F(PrivacyNotice, ShowsAtEveryMenuStartUntilAccepted) {
    openMenu();
    EXPECT_NE(rr::game::privacyPolicy::Instance(), nullptr);
    EXPECT_TRUE(noticeShown());
    reopenMenu();
    EXPECT_TRUE(noticeShown()) << "not accepted yet";
    world.input().tap("BtnPrivacyAccept");
    step();
    EXPECT_FALSE(noticeShown());
    EXPECT_EQ(store().getInt("PrivacyPolicy"), 1);
    reopenMenu();
    EXPECT_FALSE(noticeShown());

    // Works although 1 is already stored: the stored answer only stops the notice from opening by
    // itself at the menu's start.
    world.input().tap("PrivacyBtn");  // the menu button brings it back
    step();
    EXPECT_TRUE(noticeShown());
}

TEST_F(PrivacyNotice, OpeningThePageCountsOnlyWhenItReallyOpened) {
    openMenu();
    // From here the opener still records each address but reports failure.
    openerWorks = false;
    world.input().tap("BtnPrivacyLink");
    step();
    // The opener was called, and its false result is what keeps the key from being stored.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], rr::game::kDefaultPolicyAddress);
    EXPECT_FALSE(store().hasKey("PrivacyPolicy"));
    EXPECT_TRUE(active("Privacy")) << "the panel waits for accept";
    // The collider goes away even though opening failed, while the panel stays, so noticeShown()
    // is false until the menu is opened again.
    EXPECT_FALSE(active("PrivacyCollider"));
    reopenMenu();
    EXPECT_TRUE(noticeShown());

    openerWorks = true;
    world.input().tap("BtnPrivacyLink");
    step();
    // The same tap with a working opener counts as acceptance. The panel stays up for now, but the
    // next menu start no longer shows it.
    EXPECT_EQ(store().getInt("PrivacyPolicy"), 1);
    EXPECT_TRUE(active("Privacy"));
    reopenMenu();
    EXPECT_FALSE(noticeShown());
}

TEST_F(PrivacyNotice, ARefusedAddressIsNotOpenedAndNotCounted) {
    openMenu();
    // A file address is turned down before it reaches the opener, which would otherwise have
    // recorded it in opened.
    world.callOperation(*find("privacyPolicy"), "OpenUrl", std::string("file:///etc/passwd"));
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(store().hasKey("PrivacyPolicy"));
}

TEST_F(PrivacyNotice, AnyOtherStoredValueLeavesThePanelsAsTheSceneHasThem) {
    // Stored before the menu opens, because the notice decides at the start of the menu. With 2 in
    // place of 1 it opens nothing, and both objects stay hidden.
    store().setInt("PrivacyPolicy", 2);
    openMenu();
    EXPECT_FALSE(active("Privacy"));
    EXPECT_FALSE(active("PrivacyCollider"));
}

}  // namespace
