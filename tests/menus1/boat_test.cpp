// The level map: the boat halts at the current mission's stop.
#include "game/menus/ScaleBtnEffect.h"
#include "game/menus/boatmove.h"
#include "platform/packages/pathmover/path_mover.h"
#include "platform/tween/tween.h"
#include "platform/ui/toolkit2d.h"
#include "selection_fixture.h"

namespace {

using menus1::SelectionFixture;
using rr::game::boatmove;

class Map : public SelectionFixture {
protected:
    boatmove* map = nullptr;
    rr::PathMover* mover = nullptr;

    void open(int current, const std::function<void()>& locks) {
        gm().i_CurrentLevel = current;
        store().deleteAll();  // a fresh install each time
        firstRun();
        locks();
        map = openScreen<boatmove>("boatmove");
        ASSERT_NE(map, nullptr);
        mover = map->boat->getComponent<rr::PathMover>();
        ASSERT_NE(mover, nullptr);
    }
    // Until the boat halts or its path ends (bounded); game seconds taken.
    float sail() {
        float t = 0;
        while (t < 30 && !mover->paused() && !mover->atEnd()) {
            frames(1, 0.1f);
            t += 0.1f;
        }
        return t;
    }
    bool usable(int index) {
        auto* b = map->levels[static_cast<size_t>(index)]->getComponent<rr::Button>();
        return b && b->enabled();
    }
    bool pulsing(int index) {
        auto* p = map->levels[static_cast<size_t>(index)]->getComponent<rr::game::ScaleBtnEffect>();
        return p && p->enabled();
    }
};

TEST_F(Map, TheBoatHaltsAtTheStopOfTheCurrentMissionOnly) {
    struct Case {
        int current;
        int unlockedUpTo;
        bool halts;
    };
    for (const Case& c : {Case{2, 2, true}, Case{5, 6, true}, Case{12, 12, true}, Case{1, 1, false},
                          Case{13, 13, false}}) {
        SCOPED_TRACE(c.current);
        open(c.current, [&] { unlockUpTo(c.unlockedUpTo); });
        float took = sail();
        EXPECT_LT(took, 30.f);
        EXPECT_EQ(mover->paused(), c.halts);
        int stop = c.halts ? c.current - 2 : -1;  // index into levels
        if (c.halts) {
            EXPECT_EQ(mover->currentWaypoint(), c.current - 1);
            EXPECT_TRUE(rr::approx(map->boat->transform().position(),
                                   mover->path->point(c.current - 1)));
            run(3);  // it stays
            EXPECT_EQ(mover->currentWaypoint(), c.current - 1);
        }
        for (int k = 0; k <= 10; ++k) {
            EXPECT_EQ(usable(k), k <= stop) << "button of level " << k + 2;
            EXPECT_EQ(pulsing(k), k == stop) << "button of level " << k + 2;
        }
        EXPECT_TRUE(usable(11));  // level 1
        if (c.halts) EXPECT_TRUE(world().tweens().isTweening(*map->levels[static_cast<size_t>(stop)]));
        // The stop opens the locks up to itself; an unlocked level beyond it keeps its icon, as
        // its button stays unusable.
        const int openUpTo = c.halts ? std::min(c.current, c.unlockedUpTo) : 1;
        for (int j = 2; j <= 12; ++j)
            EXPECT_EQ(map->locked[static_cast<size_t>(j - 2)]->activeSelf(), j > openUpTo) << "lock of " << j;
    }
}

TEST_F(Map, TheLockIconsStandUntilTheBoatReachesTheStop) {
    open(5, [&] { unlockUpTo(5); });
    frames(2);
    for (int j = 2; j <= 12; ++j) EXPECT_TRUE(map->locked[static_cast<size_t>(j - 2)]->activeSelf()) << j;
    sail();
    ASSERT_TRUE(mover->paused());
    for (int j = 2; j <= 12; ++j) EXPECT_EQ(map->locked[static_cast<size_t>(j - 2)]->activeSelf(), j > 5) << j;
}

TEST_F(Map, AStopOfAnotherLevelLeavesTheBoatMovingAndAnAbsentKeyReadsOpen) {
    open(4, [&] {
        unlockUpTo(4);
        store().deleteKey(rr::game::levelLockKey(3));
    });
    map->second();
    map->fiveteen();
    frames(1);
    EXPECT_FALSE(mover->paused());
    EXPECT_FALSE(usable(0));

    // Locked in the store until now: the stop reads the keys when the boat arrives.
    store().setBool(rr::game::levelLockKey(2), true);
    map->locked[0]->setActive(true);
    sail();
    EXPECT_TRUE(mover->paused());
    EXPECT_TRUE(map->locked[0]->activeSelf());   // level 2 locked again: its icon stays
    EXPECT_FALSE(map->locked[1]->activeSelf());  // level 3, no key: open
    EXPECT_FALSE(map->locked[2]->activeSelf());
    EXPECT_TRUE(map->locked[3]->activeSelf());   // level 5
}

TEST_F(Map, TheButtonsStartLevelsOnlyOnceTheBoatHasMadeThemUsable) {
    open(3, [&] { unlockUpTo(3); });
    tap("Stop3");  // not usable before the boat arrives
    EXPECT_FALSE(rr::game::selection::missionLoadRunning(world()));
    sail();
    ASSERT_TRUE(mover->paused());
    tap("Stop2");
    EXPECT_EQ(gm().i_CurrentLevel, 2);
    EXPECT_TRUE(shown(map->loading));
    EXPECT_TRUE(rr::game::selection::missionLoadRunning(world()));
    map->playLevel(3);  // one start only
    EXPECT_EQ(gm().i_CurrentLevel, 2);
}

}  // namespace
