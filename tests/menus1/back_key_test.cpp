// The back key on the selection screens: back to the main menu from every screen, as their MENU
// buttons go, but not while a mission is already loading.
#include "selection_fixture.h"

namespace menus1 {
namespace {

class SelectionBackKey : public SelectionFixture {
protected:
    void backKey() {
        world().input().keyDown("escape");
        frames(1);
        world().input().keyUp("escape");
        frames(1);
    }
};

TEST_F(SelectionBackKey, LeavesForTheMenuFromEveryScreen) {
    for (const char* name : {"levelselection", "levelselection1", "SelectionScene", "boatmove", "carunlocking",
                             "select"}) {
        SCOPED_TRACE(name);
        firstRun();
        openSelection();
        showScreen(name);
        backKey();
        EXPECT_EQ(engine->scenes().activeScene(), 0);
    }
}

TEST_F(SelectionBackKey, WaitsOutAMissionLoad) {
    firstRun();
    openSelection();
    auto* c = screen<rr::game::levelselection>("levelselection");
    tap("play1");
    std::shared_ptr<rr::AsyncSceneLoad> load = waitForBar(c);
    ASSERT_NE(load, nullptr);
    backKey();
    ASSERT_TRUE(finishLoad(*load));
    EXPECT_EQ(engine->scenes().activeScene(), 2) << "the mission comes, not the menu";
}

}  // namespace
}  // namespace menus1
