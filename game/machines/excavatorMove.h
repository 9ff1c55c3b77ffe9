#pragma once
// The excavator's joint buttons: each press starts a turn of one joint (the cab, the arm, the
// hand, the fingers) towards an absolute angle, each release stops it where it stands.
#include <vector>

#include "platform/core/behaviour.h"

namespace rr::game {

class excavatorMove : public Behaviour {
public:
    Ref<Object> fingers, turn, hand, arm;
    Ref<Object> colliderFinger;  // the fingers' collision object, on while they move
    Ref<Object> map;             // the minimap view, kept hidden

    void start() override { hideMap(); }
    void update() override { hideMap(); }

    void fingersUp();
    void fingersDown();
    void rightTurn();
    void leftTurn();
    void armDown();
    void armUp();
    void handUp();
    void handDown();
    void pauseFingers();
    void pauseTurn();
    void pauseArm();
    void pauseHand();
    void disableControls() {}

private:
    void hideMap();
};

// The bucket's trigger volume: lowering it into a numbered dig site fills it, raising it over the
// tipping zone empties it onto the heap; the last tip wins the mission.
class digobj : public Behaviour {
public:
    std::vector<Ref<Object>> obje;      // 0 soil in the bucket, 3 the heap, 1, 2, 4..7 shown by digs
    std::vector<Ref<Object>> stops;     // 0, 2..5 dig-site markers, 1 the tipping zone's
    std::vector<Ref<Object>> controls;  // hidden at the finish
    Ref<Object> part;                   // the tipping dust

    void onTriggerStay(Collider& other) override;
    void wait();
    void wait1();
    void hide();
    void win();

    // Tips that finish the mission.
    static int tipsToFinish(int level) { return level == 1 ? 3 : 5; }
};

}  // namespace rr::game
