#pragma once
// The paged level strip: eight pages of the strip "Item", 8 units apart, slid one page per arrow
// press; the play button starts the level of the page on show when it is unlocked.
#include <memory>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/scene/scene_manager.h"

namespace rr::game {

class SelectionScene : public Behaviour {
public:
    int pNum = 1;
    std::vector<Ref<Object>> locked;  // locked[n-2] is the icon of level n
    Ref<Object> loading;
    Ref<Object> back;
    Ref<Object> next;
    Ref<Object> play;
    Ref<Object> backlev;
    bool check1 = false;
    bool check2 = false;

    static constexpr int kPages = 8;
    static constexpr float kPageWidth = 8;
    static constexpr float kSlideSeconds = 2;
    // How near a page's place the strip must stand to count as resting there.
    static constexpr float kPageTolerance = 0.05f;

    void start() override;

    void nextB();
    void backb();
    void finals();
    void final();
    void LoadNextlevel();
    void backlevel();
    void finalss();
    void finalsss();

private:
    Object* strip();
    Object* animation(int k);
    void playAnimations();
    void stopAnimation(int k);
    void slide(float dx, const char* whenDone);

    Ref<Object> item_;
    std::vector<Ref<Object>> animations_;
    std::shared_ptr<AsyncSceneLoad> load_;
};

}  // namespace rr::game
