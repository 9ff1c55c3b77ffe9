// Panels that block the main menu: the consent question, its privacy page, the privacy notice and
// the quit dialog. While one is up nothing behind it takes a press, the name bar's canvas
// included; and the back key belongs to the panel on top.
#include <string>

#include "game/menus/MainMenu.h"
#include "menus0_support.h"

namespace {

class BlockingPanels : public menus0::MenuWorld {
protected:
    rr::UiSystem& ui() { return *world.service<rr::UiSystem>(); }
    // What a press at the middle of the named element reaches.
    const rr::UiControl* pressedAt(std::string_view name) {
        auto rect = ui().screenRectOf(*find(name));
        if (!rect) return nullptr;
        return ui().buttonAt({rect->x + rect->width / 2, rect->y + rect->height / 2});
    }
    const rr::UiControl* control(std::string_view name) { return find(name)->getComponent<rr::UiControl>(); }
    bool nameBarShown() {
        rr::Object* ok = find("ok");
        return ok && ui().isShown(*control("ok"));
    }
    void tap(const char* name) {
        world.input().tap(name);
        step();
    }
    void backKey() {
        world.input().keyDown("escape");
        step();
        world.input().keyUp("escape");
        step();
    }
};

TEST_F(BlockingPanels, TheFirstRunPromptsHoldTheNameBarUntilAnswered) {
    openMenu();
    runFor(0.6f);
    ASSERT_TRUE(active("ConcentAndPolicy/ConsentPanel"));
    EXPECT_FALSE(nameBarShown()) << "not drawn over the question";
    EXPECT_NE(pressedAt("ok"), control("ok"));
    world.input().push({rr::InputEvent::Kind::TypeText, "NameField", "Driver"});
    tap("ok");
    EXPECT_EQ(scene(), 0) << "no mission without an answer";

    tap("BtnConsentAccept");
    ASSERT_TRUE(active("privacyPolicy/Privacy")) << "the privacy notice is next";
    EXPECT_FALSE(nameBarShown());
    tap("BtnPrivacyAccept");
    EXPECT_TRUE(nameBarShown());
    EXPECT_EQ(pressedAt("ok"), control("ok"));
}

TEST_F(BlockingPanels, TheQuitDialogTakesThePressesMeantForTheMenuBehindIt) {
    answerPrompts();
    openMenu();
    runFor(0.6f);
    for (const char* name : {"Car1", "RightArrow", "LeftArrow", "ok"})
        EXPECT_EQ(pressedAt(name), control(name)) << name << " before the dialog";
    tap("BtnQuit");
    runFor(3.1f);
    for (const char* name : {"Car1", "RightArrow", "LeftArrow", "ok"})
        EXPECT_NE(pressedAt(name), control(name)) << name << " behind the dialog";
    EXPECT_EQ(pressedAt("BtnNo"), control("BtnNo"));
    tap("BtnNo");
    runFor(0.6f);
    for (const char* name : {"Car1", "RightArrow", "ok"}) EXPECT_EQ(pressedAt(name), control(name)) << name;
}

TEST_F(BlockingPanels, TheBackKeyBelongsToThePromptOnTop) {
    openMenu();
    runFor(0.6f);
    auto& menu = *on<rr::game::MainMenu>("MainMenu");
    backKey();
    EXPECT_TRUE(active("ConcentAndPolicy/ConsentPanel")) << "the question is not answered for the player";
    EXPECT_FALSE(menu.quitDialogOpen()) << "nor does the quit dialog open under it";

    tap("BtnConsentPrivacy");
    ASSERT_TRUE(active("ConcentAndPolicy/ConsentPrivacyPanel"));
    backKey();
    EXPECT_FALSE(active("ConcentAndPolicy/ConsentPrivacyPanel")) << "the page's OK";
    EXPECT_TRUE(active("ConcentAndPolicy/ConsentPanel"));

    // A key held from a prompt on does not open the quit dialog once the prompts are answered.
    tap("BtnConsentDecline");
    world.input().keyDown("escape");
    step();
    tap("BtnPrivacyAccept");
    runFor(0.5f);
    EXPECT_FALSE(menu.quitDialogOpen());
    world.input().keyUp("escape");
    step();
    backKey();
    EXPECT_TRUE(menu.quitDialogOpen()) << "a fresh press on the bare menu asks to quit";
}

}  // namespace
