#pragma once
// The level map: a boat carried along a path past the stops of levels 2 to 12 halts at the stop
// of the current mission; the buttons up to that stop become usable and the current one pulses.
// The boat's path calls one operation per stop (`second` .. `fiveteen`).
#include <memory>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/scene/scene_manager.h"

namespace rr::game {

class boatmove : public Behaviour {
public:
    Ref<Object> boat;                 // carries the PathMover
    std::vector<Ref<Object>> levels;  // 0..10: buttons of levels 2..12; 11: the level-1 button
    std::vector<Ref<Object>> locked;  // locked[j-2] is the icon of level j
    // The map's own start of a level (its buttons call playLevel with the level number).
    Ref<Object> loading;
    Ref<Object> filling;  // carries the Sprite whose clip rectangle is the fill bar

    static constexpr int kFirstStop = 2;
    static constexpr int kLastStop = 12;

    // The lock icons go only when the boat reaches the current mission's stop, with the buttons
    // they cover: until then, and beyond that stop, an icon stands on every button that cannot be
    // pressed yet, so no button looks open that is not.
    void update() override;

    void second() { stopAt(2); }
    void third() { stopAt(3); }
    void four() { stopAt(4); }
    void five() { stopAt(5); }
    void six() { stopAt(6); }
    void eight() { stopAt(7); }
    void nine() { stopAt(8); }
    void ten() { stopAt(9); }
    void elaven() { stopAt(10); }
    void thirteen() { stopAt(11); }
    void fiveteen() { stopAt(12); }

    // Does nothing unless `level` is the current mission.
    void stopAt(int level);
    void playLevel(int level);

private:
    std::shared_ptr<AsyncSceneLoad> load_;
};

}  // namespace rr::game
