#pragma once
// The level carousel of the screen canvas: twelve cards, three on show; tapping an unlocked card
// starts its level at once.
#include <memory>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/scene/scene_manager.h"

namespace rr::game {

class levelselection1 : public Behaviour {
public:
    // levels[0] is the lead-in card left of level 1; levels[k] shows level k, so the middle card
    // of the window at position i (i + 1) shows level i + 1.
    std::vector<Ref<Object>> levels;
    int i = 0;
    int a = 0;
    int level = 1;
    int levelselect = 0;
    std::vector<Ref<Object>> locked;  // locked[n-2] is the icon of level n
    std::vector<Ref<Object>> play;
    Ref<Object> loading;
    Ref<Object> bg;
    Ref<Object> sele;
    Ref<Object> filling;  // carries the UiImage whose fill amount is the fill bar
    Ref<Object> back;
    Ref<Object> next;
    Ref<Object> play1;
    std::shared_ptr<AsyncSceneLoad> bar;
    bool isok = false;

    static constexpr float kFillStep = 0.065f;  // per frame, never ahead of the load

    void start() override;
    void update() override;

    void next1();
    void back1();
    // Starts the level of the middle card when it is unlocked.
    void Play();
    // Starts level pNum at once when it is unlocked.
    void select(int pNum);
    void backlevl();
    void stop();
    void stop1();
    void stop2();
    void wait();

    // The level shown on the middle card.
    int middleLevel() const { return i + 1; }

private:
    void placeWindow(int position);
    void beginStart(int mission);
    bool starting_ = false;
};

}  // namespace rr::game
