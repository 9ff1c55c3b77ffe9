// The player-name entry of scene 0: what counts as a name, what is stored, and the red prompt.
#include <optional>

#include "game/menus/textfield.h"
#include "menus0_support.h"
#include "platform/core/log.h"
#include "platform/ui/canvas.h"

namespace {

using rr::game::textfield;

struct NameCase {
    const char* what;
    std::string typed;
    // The name as it is to be stored, or nullopt when the typed text is refused as a whole.
    std::optional<std::string> stored;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's label, not its
// contents, which include control characters and broken UTF-8.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.what; }

// Repeats whole units, so a character of several bytes is never split by the helper itself.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

class AcceptableName : public ::testing::TestWithParam<NameCase> {};

TEST_P(AcceptableName, CutsAt64CharactersAndRefusesControlCharacters) {
    EXPECT_EQ(textfield::acceptableName(GetParam().typed), GetParam().stored);
}

// The limit counts characters, not bytes: 70 two-byte characters are 140 bytes and are cut to 64
// characters, 128 bytes. The NUL case passes its length of 4 explicitly, because a string built
// from a plain literal would end at the NUL. One bad character refuses the whole name; it is not
// stripped out.
INSTANTIATE_TEST_SUITE_P(
    Names, AcceptableName,
    ::testing::Values(NameCase{"empty", "", std::nullopt}, NameCase{"plain", "Ann", "Ann"},
                      NameCase{"spaces kept", " Ann Lee ", " Ann Lee "},
                      NameCase{"64 kept", repeat("x", 64), repeat("x", 64)},
                      NameCase{"65 cut", repeat("x", 65), repeat("x", 64)},
                      NameCase{"two-byte characters cut by character", repeat("\xC3\xA9", 70), repeat("\xC3\xA9", 64)},
                      NameCase{"four-byte characters", repeat("\xF0\x9F\x9A\x9A", 3), repeat("\xF0\x9F\x9A\x9A", 3)},
                      NameCase{"tab", "Ann\tLee", std::nullopt}, NameCase{"newline", "Ann\n", std::nullopt},
                      NameCase{"escape", "\x1b[2JAnn", std::nullopt}, NameCase{"delete", "Ann\x7f", std::nullopt},
                      NameCase{"C1 control", "Ann\xC2\x85", std::nullopt},
                      NameCase{"line separator", "Ann\xE2\x80\xA8", std::nullopt},
                      NameCase{"NUL inside", std::string("An\0n", 4), std::nullopt},
                      NameCase{"broken UTF-8", "Ann\xFF", std::nullopt},
                      NameCase{"overlong UTF-8", "\xC0\xAF", std::nullopt},
                      NameCase{"cut sequence", "Ann\xE2\x80", std::nullopt},
                      NameCase{"surrogate", "\xED\xA0\x80", std::nullopt}));

class NameEntry : public menus0::MenuWorld {
protected:
    void SetUp() override {
        MenuWorld::SetUp();
        answerPrompts();
    }
    // Needs the menu open: the object and its component come with scene 0, and the pointer is not
    // checked here.
    textfield& entry() { return *on<textfield>("textfield"); }
    rr::InputField& field() { return *entry().name; }
    rr::Color promptColor() { return entry().text1->getComponent<rr::UiGraphic>()->color(); }
    void confirm() {
        world.input().tap("ok");
        step();
    }
};

TEST_F(NameEntry, AConfirmedNameIsStoredAndStartsTheMissionWorld) {
    openMenu();
    ASSERT_NE(on<textfield>("textfield"), nullptr);
    EXPECT_EQ(entry().but.get(), find("ok")) << "looked up on the first frame";
    const std::string name = "Zebra Quokka";
    const rr::LogLevel before = rr::log::level();
    // The level is lowered to Debug so that detailed log lines are captured too and the search for
    // the name covers them.
    rr::log::setLevel(rr::LogLevel::Debug);
    ::testing::internal::CaptureStderr();
    // Queued ahead of the tap in confirm, so the field holds the text by the time the button is
    // pressed. One frame handles both.
    world.input().push({rr::InputEvent::Kind::TypeText, "NameField", name});
    confirm();
    std::string log = ::testing::internal::GetCapturedStderr();
    // Put back before the checks, so a failing one cannot leave the changed level to later tests.
    rr::log::setLevel(before);

    EXPECT_EQ(store().getString("USER_NAME"), name);
    EXPECT_TRUE(gm().playername);
    EXPECT_EQ(scene(), 2);
    EXPECT_EQ(log.find("Quokka"), std::string::npos) << "the name never goes to the log";
    for (const auto& e : events) EXPECT_EQ(e.find("Quokka"), std::string::npos) << e;
}

TEST_F(NameEntry, HidesTheConfirmButtonOnceANameIsAccepted) {
    openMenu();
    field().setText("Ann");
    // Called by name with no frame after it, so the check reads the state right after the call.
    world.callOperation(*find("textfield"), "Play");
    EXPECT_FALSE(active("ok"));
}

TEST_F(NameEntry, ALongNameIsStoredCutTo64Characters) {
    openMenu();
    field().characterLimit = 0;  // the field's own limit would cut it first
    field().setText(repeat("n", 100));
    confirm();
    EXPECT_EQ(store().getString("USER_NAME"), repeat("n", 64));
}

TEST_F(NameEntry, AnEmptyNameTurnsThePromptRedForFiveSecondsAndStoresNothing) {
    openMenu();
    ASSERT_EQ(promptColor(), rr::Color::black());
    confirm();
    EXPECT_EQ(promptColor(), rr::Color::red());
    // hasKey tells a name that was never stored from one stored as empty text.
    EXPECT_FALSE(store().hasKey("USER_NAME"));
    EXPECT_FALSE(gm().playername);
    EXPECT_TRUE(active("ok"));
    // With the frame inside confirm this stays just under 5 s. The next 0.2 s bring it to about
    // 5.1 s, when the prompt is black again.
    runFor(4.9f);
    EXPECT_EQ(promptColor(), rr::Color::red());
    runFor(0.2f);
    EXPECT_EQ(promptColor(), rr::Color::black());
    EXPECT_EQ(scene(), 0);
}

TEST_F(NameEntry, TheBackButtonLoadsTheMenu) {
    openMenu();
    // Leaves the menu first; otherwise scene 0 would be active already and the last check would
    // prove nothing.
    scenes->loadNow(1);
    world.createObject("Entry")->addComponent<textfield>()->menu();
    // The load asked for by menu() is complete once this frame has run.
    step();
    EXPECT_EQ(scene(), 0);
}

}  // namespace
