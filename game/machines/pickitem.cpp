/*
 * Turns contacts with the trigger into cargo pickups and deliveries, using a table of rows keyed
 * by mission and object name to decide which list entries to hide and show. A pickup sets `check`,
 * which blocks further pickups until a drop clears it and adds one to `i`. completionCheck() then
 * compares `i` with target(). At the last delivery missions 4 and 13 go through fadeOut(),
 * lifterun() and fadeIn(), while the other cargo missions set `gamewin` and finish through wait().
 */
#include "game/machines/pickitem.h"

#include <string>
#include <string_view>

#include "game/machines/machine_parts.h"
#include "game/mission/GameController.h"
#include "game/mission/mission_interface.h"
#include "game/state/GameManager.h"
#include "platform/core/events.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/packages/vehicle/vehicle_settings.h"
#include "platform/physics/collider.h"

namespace rr::game {

namespace {

using machines::entry;
using machines::hide;
using machines::show;

constexpr const char* kOwner = "pickitem";

// What a delivery does besides the usual steps.
enum class Extra {
    None,
    ShowSecondCargo,  // mission 7: `obj`[15] appears before the carried entry is hidden
    HideStandIn12,    // mission 16: `activ1`[12] goes before the delivered entry shows
    HideStandIn13,    // mission 16: likewise `activ1`[13]
};

// One cargo's whole trip: `pickup` and `drop` are object names, and the numbers are indexes into
// the waiting, carried, marker and delivered lists. An index may repeat: L2 to L5 all show carried
// entry 9, which works because one cargo is carried at a time.
struct CargoRow {
    int level;
    std::string_view pickup;
    int hidden, carried, shown;
    std::string_view drop;
    int delivered;
    Extra extra = Extra::None;
};

// Missions 4 to 9 use `obj`, `obj1`, `stops`, `activ`; 13 to 17 `obj11`, `obj12`, `stops1`, `activ1`.
constexpr CargoRow kCargo[] = {
    {4, "I1", 0, 0, 0, "C1", 0},
    {4, "I2", 1, 1, 1, "C2", 1},
    {4, "I3", 2, 2, 2, "C3", 2},
    {4, "I4", 3, 3, 3, "C4", 3},
    {4, "I5", 4, 4, 4, "C5", 4},
    {5, "Bc1", 5, 5, 8, "B1", 5},
    {5, "Bc2", 6, 6, 9, "B2", 6},
    {5, "Bc3", 7, 7, 10, "B3", 7},
    {6, "L1", 8, 8, 11, "Ld1", 8},
    {6, "L2", 9, 9, 12, "Ld2", 9},
    {6, "L3", 10, 9, 13, "Ld3", 10},
    {6, "L4", 11, 9, 14, "Ld4", 11},
    {6, "L5", 12, 9, 15, "Ld5", 12},
    {6, "L6", 13, 10, 16, "Ld6", 13},
    {7, "P1", 14, 3, 17, "Pd1", 14, Extra::ShowSecondCargo},
    {7, "P2", 15, 11, 18, "Pd2", 15},
    {8, "R1", 16, 4, 19, "Rd1", 16},
    {8, "R2", 17, 12, 20, "Rd2", 17},
    {8, "R3", 18, 13, 21, "Rd3", 18},
    {9, "S1", 19, 14, 22, "Sd1", 19},
    {9, "S2", 20, 0, 23, "Sd2", 20},
    {13, "A1", 0, 0, 0, "BB1", 0},
    {13, "A2", 1, 1, 1, "BB2", 1},
    {13, "A3", 2, 2, 2, "BB3", 2},
    {13, "A4", 3, 3, 3, "BB4", 3},
    {13, "A5", 4, 4, 4, "BB5", 4},
    {14, "PP1", 5, 5, 8, "PD1", 5},
    {14, "PP2", 6, 5, 9, "PD2", 6},
    {14, "PP3", 7, 6, 10, "PD3", 7},
    {15, "PN1", 8, 7, 11, "DN1", 8},
    {15, "PN2", 9, 7, 12, "DN2", 9},
    {16, "CHB1", 10, 8, 13, "Chd1", 10, Extra::HideStandIn12},
    {16, "CHB2", 11, 8, 14, "Chd2", 11, Extra::HideStandIn13},
    {17, "SS1", 12, 9, 15, "ssd1", 14},
    {17, "SS2", 13, 0, 16, "ssd2", 15},
};

}  // namespace

int pickitem::target(int level) {
    // Deliveries needed, by mission 4..17 (0: no cargo in that mission).
    static constexpr int kTargets[] = {5, 3, 6, 2, 3, 2, 0, 0, 0, 5, 3, 2, 2, 2};
    // The range test keeps the index inside the 14 entries. Mission 13 reads kTargets[9], which is
    // 5, the number of rows kCargo has for it. Nothing ties the two tables together, so a row
    // added or removed there needs a new count here.
    return level >= 4 && level <= 17 ? kTargets[level - 4] : 0;
}

void pickitem::onTriggerStay(Collider& other) {
    GameManager& gm = GameManager::Instance();
    const int level = gm.i_CurrentLevel;
    const bool late = level >= 13;
    auto& waiting = late ? obj11 : obj;
    auto& carried = late ? obj12 : obj1;
    auto& markers = late ? stops1 : stops;
    auto& delivered = late ? activ1 : activ;
    const std::string& name = other.object().name();

    // The first row of the mission that names the body, as its cargo or as its drop zone.
    auto firstRow = [level, &name](std::string_view CargoRow::*which) -> const CargoRow* {
        for (const CargoRow& row : kCargo)
            if (row.level == level && row.*which == name) return &row;
        return nullptr;
    };
    // Both name and tag have to match. `check` refuses a second cargo while one is on board, and
    // also keeps a contact that lasts several steps from repeating the pickup.
    if (const CargoRow* row = firstRow(&CargoRow::pickup); row && other.compareTag("Collect") && !check) {
        hide(entry(waiting, row->hidden, kOwner, late ? "obj11" : "obj"));
        show(entry(carried, row->carried, kOwner, late ? "obj12" : "obj1"));
        show(entry(markers, row->shown, kOwner, late ? "stops1" : "stops"));
        check = true;
        events::emit("cargo picked up", name);
    }
    // Mission 7 as an example: picking up P1 hid obj[14] and showed obj1[3] and stops[17]. At Pd1
    // `i` becomes 1, those two are hidden and activ[14] appears, along with obj[15], the entry
    // that P2's row hides on pickup. Pd2 then brings `i` to 2, the mission's target.
    if (const CargoRow* row = firstRow(&CargoRow::drop); row && other.compareTag("Drop")) {
        ++i;
        hide(entry(markers, row->shown, kOwner, late ? "stops1" : "stops"));
        if (row->extra == Extra::ShowSecondCargo) show(entry(obj, 15, kOwner, "obj"));
        hide(entry(carried, row->carried, kOwner, late ? "obj12" : "obj1"));
        check = false;
        if (row->extra == Extra::HideStandIn12) hide(entry(activ1, 12, kOwner, "activ1"));
        if (row->extra == Extra::HideStandIn13) hide(entry(activ1, 13, kOwner, "activ1"));
        show(entry(delivered, row->delivered, kOwner, late ? "activ1" : "activ"));
        events::emit("cargo delivered", name + " " + std::to_string(i));
    }
    completionCheck();
}

void pickitem::completionCheck() {
    GameManager& gm = GameManager::Instance();
    const int level = gm.i_CurrentLevel;
    const int needed = target(level);
    // Without the zero test a mission with no cargo would be won on first contact, because `i`
    // starts at 0 and would equal its target.
    if (needed == 0 || i != needed) return;
    if (endsInLiftPhase(level)) {
        // A loss, a timeout or a pause holds the lift phase back even with all deliveries made.
        if (!gm.gameover && !gm.timeover && !gm.pause) fadeOut();
        return;
    }
    gm.gamewin = true;
    gm.timer += 5.0f;
    hide(entry(controls, 4, kOwner, "controls"));
    wait();
}

// The stage change sits in the callback handed to the fade, so controls and markers are swapped
// behind the black screen before fadeIn() starts. In missions other than 4 and 13 it just fades
// out and back.
void pickitem::fadeOut() {
    machines::fadeToBlack(*this, fadeImg, tranparancy, 0.1f, [this] {
        GameManager& gm = GameManager::Instance();
        if (endsInLiftPhase(gm.i_CurrentLevel)) {
            vehicle::setUseSteeringWheel(false);
            // This is GameManager's `i`, not the delivery count. It has to be set before
            // lifterun(), which shows control 5 when it is 1 and control 12 otherwise.
            gm.i = 1;
            lifterun();
        }
        fadeIn();
    });
}

void pickitem::fadeIn() {
    machines::fadeToClear(*this, fadeImg, tranparancy, tranparancy1, [this] {
        if (endsInLiftPhase(GameManager::Instance().i_CurrentLevel)) machines::endStage(*this);
    });
}

void pickitem::lifterun() {
    GameManager& gm = GameManager::Instance();
    events::emit("lift phase", std::to_string(gm.i_CurrentLevel));
    auto control = [this](size_t k) { return entry(controls, k, kOwner, "controls"); };
    setScale(control(0), 1.25f);
    setScale(control(1), 1.25f);
    setScale(control(2), 1.5f);
    setScale(control(3), 1.5f);
    hide(control(4));
    show(control(gm.i == 1 ? 5 : 12));
    for (size_t k : {6, 7, 8, 9, 13}) show(control(k));
    // Marker entries 5 to 7 belong to this phase in both lists: the `shown` indexes in kCargo jump
    // from 4 to 8 in each set.
    if (gm.i_CurrentLevel == 4) {
        show(control(10));
        hide(entry(stops, 5, kOwner, "stops"));
        show(entry(stops, 6, kOwner, "stops"));
        show(entry(stops, 7, kOwner, "stops"));
    } else if (gm.i_CurrentLevel == 13) {
        show(control(11));
        hide(entry(stops1, 5, kOwner, "stops1"));
        show(entry(stops1, 6, kOwner, "stops1"));
        show(entry(stops1, 7, kOwner, "stops1"));
    }
}

void pickitem::wait() {
    showTimerAndPauseButton(world(), false);
    confirmFinish(*this);
}

RR_REGISTER(pickitem, [](auto& c) {
    c.field("obj", &pickitem::obj);
    c.field("obj1", &pickitem::obj1);
    c.field("stops", &pickitem::stops);
    c.field("activ", &pickitem::activ);
    c.field("controls", &pickitem::controls);
    c.field("obj11", &pickitem::obj11);
    c.field("obj12", &pickitem::obj12);
    c.field("stops1", &pickitem::stops1);
    c.field("activ1", &pickitem::activ1);
    c.field("check", &pickitem::check);
    c.field("fadeImg", &pickitem::fadeImg);
    c.field("tranparancy", &pickitem::tranparancy);
    c.field("tranparancy1", &pickitem::tranparancy1);
    c.field("i", &pickitem::i);
    c.field("gamewin", &pickitem::gamewin);
    c.op("fadeOut", &pickitem::fadeOut);
    c.op("fadeIn", &pickitem::fadeIn);
    c.op("lifterun", &pickitem::lifterun);
    c.op("wait", &pickitem::wait);
});

}  // namespace rr::game
