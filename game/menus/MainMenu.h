#pragma once
// The main menu of scene 0: the opening animation, the play button (armed after 0.5 s), the
// vehicle carousel, the quit dialog and the back key.
#include <vector>

#include "platform/core/behaviour.h"

namespace rr::game {

// A panel that blocks the whole menu is up: the consent question or its privacy page, the privacy
// notice, the options panel, or the quit dialog. Nothing behind it takes a press, canvas elements included.
bool menuBlockedByPanel(World& world);

class MainMenu : public Behaviour {
public:
    // Kept for the scene data; no operation reads them.
    std::vector<Ref<Object>> levelpanel;
    std::vector<Ref<Object>> menuPanel;
    std::vector<Ref<Object>> busOrder;
    std::vector<Ref<Object>> bgs;
    std::vector<Ref<Object>> quit_Panel;

    int truck_num = 1;       // carousel position, 1..4
    int current_Screen = 1;  // counted down by backBUtton; nothing reads it
    bool check = false;      // the play button is armed
    bool check1 = false;     // the quit dialog is open or opening (the back key leaves it alone)

    // The vehicle cards of "Experiment" stand this far apart along x.
    static constexpr float kCardSpacing = 14.f;
    static constexpr int kCards = 4;

    void start() override;
    void update() override;

    void PlayBtnUp();
    void car1() { chooseCar(1); }
    void car2() { chooseCar(2); }
    void car3() { chooseCar(3); }
    void car4() { chooseCar(4); }
    void rightArrow();
    void leftArrow();
    void backBUtton();
    void Exit();
    void quit_Yes();
    void quit_No();
    void wait();

    // Between the quit dialog's opening and its no button.
    bool quitDialogOpen() const { return quitDialogOpen_; }

private:
    void chooseCar(int number);
    void slideCarousel(float by);

    bool quitDialogOpen_ = false;
    // The back key went down while a prompt covered the menu: holding it on does not open the
    // quit dialog once the prompt is gone.
    bool backKeyTaken_ = false;
};

}  // namespace rr::game
