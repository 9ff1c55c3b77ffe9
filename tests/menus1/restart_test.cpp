// Progress across a restart of the program: a mission unlocked in one run reads open on every
// selection screen of the next run with the same data folder.
#include <unistd.h>

#include "game/menus/SelectionScene.h"
#include "game/menus/boatmove.h"
#include "game/menus/levelselection1.h"
#include "platform/packages/pathmover/path_mover.h"
#include "selection_fixture.h"

namespace {

using menus1::SelectionFixture;

class Restart : public SelectionFixture {
protected:
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("rr-menus1-restart-" + std::to_string(getpid()));
    void TearDown() override {
        SelectionFixture::TearDown();
        std::filesystem::remove_all(folder);
    }

    // The lock icons of levels 2 and 3 on each screen, as (level 2 shown, level 3 shown).
    std::vector<std::pair<bool, bool>> locksOnEveryScreen() {
        std::vector<std::pair<bool, bool>> out;
        auto pair = [](const std::vector<rr::Ref<rr::Object>>& locks) {
            return std::make_pair(locks.at(0)->activeSelf(), locks.at(1)->activeSelf());
        };
        out.push_back(pair(screen<rr::game::levelselection>("levelselection")->locked));
        showScreen("levelselection1");
        out.push_back(pair(screen<rr::game::levelselection1>("levelselection1")->locked));
        showScreen("SelectionScene");
        out.push_back(pair(screen<rr::game::SelectionScene>("SelectionScene")->locked));
        // The map opens its locks when the boat reaches the current mission's stop.
        showScreen("boatmove");
        auto* map = screen<rr::game::boatmove>("boatmove");
        auto* mover = map->boat->getComponent<rr::PathMover>();
        for (int k = 0; k < 300 && !mover->paused() && !mover->atEnd(); ++k) frames(1, 0.1f);
        out.push_back(pair(map->locked));
        return out;
    }
};

TEST_F(Restart, AMissionUnlockedInOneRunReadsOpenOnEverySelectionScreenOfTheNext) {
    std::filesystem::remove_all(folder);
    startEngine(folder / "settings.db");
    ASSERT_TRUE(store().persistent());
    firstRun();
    openSelection();
    for (auto [two, three] : locksOnEveryScreen()) EXPECT_TRUE(two && three);
    // As the completion dialog of mission 1 stores it.
    store().setBool(rr::game::levelLockKey(2), false);
    frames(1);

    engine.reset();
    rr::game::GameManager::recreateForTesting();  // a new program starts from the creation values
    startEngine(folder / "settings.db");
    firstRun();  // the main menu's first-run routine runs again and changes nothing
    rr::game::GameManager::Instance().i_CurrentLevel = 2;  // as mission 1's next button leaves it
    openSelection();
    for (auto [two, three] : locksOnEveryScreen()) {
        EXPECT_FALSE(two);
        EXPECT_TRUE(three);
    }
}

}  // namespace
