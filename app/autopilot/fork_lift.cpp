// The forklift's lift buttons: when they come up, lower the forks (hold DROP a moment) before
// driving on, as the barrel stops ask for the forks down. The driving itself is the road
// strategy's, to the stop the arrow points at.
#include "app/autopilot/obvious_button.h"
#include "app/autopilot/strategy.h"

namespace rr::app::autopilot {

namespace {
constexpr const char* kDropButton = "LoaderDownBtn";
constexpr double kHoldSeconds = 1.0;  // the forks from the top to the bottom take under this
}  // namespace

class ForkLiftStrategy : public Strategy {
public:
    bool applies(const Perception& now) override {
        if (!buttonTappable(now.world, kDropButton)) {
            lowered_ = false;  // shown again later: lowered again
            heldSince_ = -1;
            return false;
        }
        return !lowered_;
    }

    void act(const Perception& now, Controls& controls) override {
        if (heldSince_ < 0) heldSince_ = now.time;
        bool holding = now.time - heldSince_ < kHoldSeconds;
        controls.holdButton(kDropButton, holding);
        if (!holding) lowered_ = true;
    }

private:
    bool lowered_ = false;
    double heldSince_ = -1;
};

RR_AUTOPILOT_STRATEGY(ForkLiftStrategy, "fork lift", 60)

}  // namespace rr::app::autopilot
