#pragma once
// The level carousel of the 2D toolkit that scene 1 opens on, the switch between scene 1's
// screens, and what every selection screen shares: the lock reading and the start of a mission.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/scene/scene_manager.h"

namespace rr::game {

namespace selection {

inline constexpr int kMenuScene = 0;
inline constexpr int kMissionScene = 2;
inline constexpr int kLastMission = 17;

// Mission n is locked while its stored boolean "LEVEL_n_LOCKED" reads true; an absent key is open.
bool levelLocked(World& world, int mission);

// Writes the mission into the game-state record and starts the asynchronous load of the mission
// world. Refused (null, nothing written) for a number outside 1..17, a locked mission, or while a
// mission load started here is still running: a selection scene starts one mission at most.
std::shared_ptr<AsyncSceneLoad> startMission(World& world, int mission);
bool missionLoadRunning(World& world);
// How far a load is, 0..1: 1 once done, 0 without a load.
float loadFraction(const AsyncSceneLoad* load);

// Shows or hides by activation; a missing object is logged and skipped.
void show(Object* o, bool on);
void show(const Ref<Object>& o, bool on);
// Sets the x and y scale at once, z kept.
void scaleXY(const Ref<Object>& o, float s);
// The element of a list of references, or null when out of range or empty.
Object* at(const std::vector<Ref<Object>>& list, int index);
// Switches input on or off on the 2D toolkit button of the object.
void setButtonInput(const Ref<Object>& o, bool on);
// What every selection screen does on its first frame and every frame.
void resumeAudio(World& world);
void forceLandscape();

}  // namespace selection

// Scene 1's screens, one root each: `show` switches one on and the others off (by its root's
// name, or its index in `screens`). Ignored while a mission is loading. The back key leaves for the
// main menu from every screen, as the screens' MENU buttons do.
class SelectionScreens : public Behaviour {
public:
    std::vector<Ref<Object>> screens;

    void update() override;

    void show(const std::string& name);
    void showIndex(int index);
    // The root that is on, or null.
    Object* current() const;
};

class levelselection : public Behaviour {
public:
    Ref<Object> next;
    Ref<Object> back;
    Ref<Object> play1;
    std::vector<Ref<Object>> levels;  // levels[k] is level k+1
    std::vector<Ref<Object>> leveimg;
    int i = 0;
    int a = 0;
    int level = 1;
    int levelselect = 1;
    std::vector<Ref<Object>> locked;  // locked[n-2] is the icon of level n
    Ref<Object> loading;
    Ref<Object> bg;
    Ref<Object> sele;
    Ref<Object> filling;  // carries the Sprite whose clip rectangle is the fill bar
    std::shared_ptr<AsyncSceneLoad> bar;
    bool isok = false;
    int load = 0;
    std::vector<Ref<Object>> loadingimage;
    bool AdOnce = false;

    void start() override;
    void update() override;

    void next1();
    void back1();
    void Play();
    void select(int pNum);
    void backlevl();
    void stop();
    void stop1();
    void stop2();
    void nextfalse();
    void backfalse();
    void nexttrue();
    void backtrue();
    void wait();

private:
    bool unlocked(int n) const;
    // Previous, middle and next card around level `middle` (1..10); every other card hidden.
    void placeCards(int middle);
    bool starting_ = false;
};

}  // namespace rr::game
