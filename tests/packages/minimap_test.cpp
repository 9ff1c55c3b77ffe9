/*
 * Checks the minimap in small worlds built by hand. The view follows its target from a fixed
 * height when a frame runs, while the list of visible icons is asked for directly and needs no
 * frame.
 */
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/packages/minimap/minimap.h"

namespace {

TEST(Minimap, FollowsItsTargetAndTheTargetCanChange) {
    rr::World world;
    auto* view = world.createObject("Map");
    auto* map = view->addComponent<rr::Minimap>();
    auto* truck = world.createObject("Truck");
    auto* boat = world.createObject("Boat");
    truck->transform().setPosition({10, 2, -4});
    boat->transform().setPosition({-50, 0, 30});
    map->setTarget(truck);
    world.frame(0.02f);
    // The view sits 120 above its target: the truck's 2 gives 122, the boat's 0 gives 120.
    EXPECT_TRUE(rr::approx(view->transform().position(), {10, 122, -4}));
    map->setTarget(boat);
    world.frame(0.02f);
    EXPECT_TRUE(rr::approx(view->transform().position(), {-50, 120, 30}));
    world.destroy(boat);
    world.frame(0.02f);  // a destroyed target leaves the view where it was
    EXPECT_EQ(map->getTarget(), nullptr);
}

TEST(Minimap, ShowsActiveIconsUntilRemoved) {
    rr::World world;
    auto* map = world.createObject("Map")->addComponent<rr::Minimap>();
    auto* a = world.createObject("MarkerA")->addComponent<rr::MinimapIcon>();
    auto* b = world.createObject("MarkerB")->addComponent<rr::MinimapIcon>();
    EXPECT_EQ(map->visibleIcons().size(), 2u);
    b->object().setActive(false);
    EXPECT_EQ(map->visibleIcons(), std::vector<rr::MinimapIcon*>{a});
    a->removeIcon();
    // The object of a is still active, so only removeIcon() can have dropped it; b was merely
    // hidden and returns below.
    EXPECT_TRUE(map->visibleIcons().empty());
    b->object().setActive(true);
    EXPECT_EQ(map->visibleIcons(), std::vector<rr::MinimapIcon*>{b});
}

}  // namespace
