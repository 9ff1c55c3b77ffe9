// The excavator's joint buttons: dig at the pit's marked site (hold DIG until the bucket is
// full), swing the cab until the bucket is over the tipping zone, tip it there (LIFT), and swing
// back to the next site, until the last bucket is on the heap. It sees what a player sees: the
// bucket, the soil in it, the site's marker and the tipping zone.
#include <cmath>
#include <optional>
#include <string>

#include "app/autopilot/obvious_button.h"
#include "app/autopilot/ground_plane.h"
#include "app/autopilot/strategy.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"

namespace rr::app::autopilot {

namespace {

constexpr const char* kDig = "ExcavatorDigBtn";
constexpr const char* kLift = "ExcavatorLiftBtn";
constexpr const char* kCabRight = "ExcavatorRightBtn";
constexpr const char* kCabLeft = "ExcavatorLeftBtn";
constexpr double kDigGiveUp = 6;      // seconds of digging without soil: swing again
constexpr double kTipGiveUp = 3;      // seconds of LIFT over the heap with the soil still in
constexpr double kLearnSeconds = 0.6;  // of a swing, to see which way the button turns the cab
constexpr float kOverMargin = 0.4f;    // metres inside the target's edge


// The trigger volume of the object, seen from above.
std::optional<Bounds> volumeOf(Object* o) {
    if (!o) return std::nullopt;
    for (Collider* c : o->getComponentsInChildren<Collider>())
        if (c->isActiveAndEnabled() && c->isTrigger()) return c->bounds();
    return std::nullopt;
}

bool over(Vec3 at, const Bounds& b) {
    Vec3 lo = b.center - b.extents(), hi = b.center + b.extents();
    return at.x > lo.x + kOverMargin && at.x < hi.x - kOverMargin && at.z > lo.z + kOverMargin &&
           at.z < hi.z - kOverMargin;
}

}  // namespace

class ExcavatingStrategy : public Strategy {
public:
    bool applies(const Perception& now) override { return buttonTappable(now.world, kDig); }

    void act(const Perception& now, Controls& controls) override {
        World& world = now.world;
        Object* bucket = world.find("Bucket");
        Object* root = world.find("Excavator");
        if (!bucket || !root) return;
        const Vec3 at = bucket->transform().position();
        const bool full = world.find("Bucket Soil") != nullptr;
        // Full: to the tipping zone; empty: to the site the marker shows.
        Object* target = full ? world.find("Tipping Zone") : world.findWithTag("Dig");
        std::optional<Bounds> zone = volumeOf(target);
        if (!zone) {
            controls.letGoOfEverything();
            return;
        }
        // Tipping: LIFT stays held, and the cab still, until the soil has gone.
        if (full && tippingSince_ >= 0 && now.time - tippingSince_ < kTipGiveUp) return;
        tippingSince_ = -1;
        if (!over(at, *zone)) {
            controls.holdButton(kDig, false);
            controls.holdButton(kLift, false);
            swingTowards(now, controls, root->transform().position(), at, zone->center);
            return;
        }
        swing(controls, 0);
        if (full) {
            // Over the heap: LIFT tips the bucket; hold it until the soil has gone.
            digSince_ = -1;
            controls.holdButton(kDig, false);
            controls.holdButton(kLift, true);
            tippingSince_ = now.time;
        } else {
            controls.holdButton(kLift, false);
            if (digSince_ < 0) digSince_ = now.time;
            if (now.time - digSince_ > kDigGiveUp) {
                // Not reaching the soil: lift, and try again.
                controls.holdButton(kDig, false);
                digSince_ = -1;
                return;
            }
            controls.holdButton(kDig, true);
        }
    }

    void stop(Controls& controls) override {
        controls.letGoOfEverything();
        swinging_ = 0;
        digSince_ = -1;
        tippingSince_ = -1;
    }

private:
    // Turns the cab so that the bucket's bearing from the excavator comes round to the target's.
    void swingTowards(const Perception& now, Controls& controls, Vec3 pivot, Vec3 bucket, Vec3 target) {
        Vec3 a = flat(bucket - pivot), b = flat(target - pivot);
        float off = std::atan2(a.x * b.z - a.z * b.x, a.x * b.x + a.z * b.z);  // signed, bucket to target
        if (rightSign_ == 0) {
            // Not yet known which way CAB > turns the bucket: swing right a moment and watch.
            if (swinging_ != 1) {
                learnFrom_ = off;
                learnSince_ = now.time;
            }
            swing(controls, 1);
            float moved = wrapRadians(learnFrom_ - off);  // how far the bucket came round
            if (now.time - learnSince_ > kLearnSeconds && std::fabs(moved) > 0.02f) rightSign_ = moved > 0 ? 1 : -1;
            return;
        }
        // Holding CAB > brings the bucket round by `rightSign_` (in the sense of `off`).
        swing(controls, off * rightSign_ > 0 ? 1 : -1);
    }

    void swing(Controls& controls, int way) {
        controls.holdButton(kCabRight, way > 0);
        controls.holdButton(kCabLeft, way < 0);
        swinging_ = way;
    }

    int swinging_ = 0;
    int rightSign_ = 0;
    float learnFrom_ = 0;
    double learnSince_ = 0;
    double digSince_ = -1;
    double tippingSince_ = -1;
};

RR_AUTOPILOT_STRATEGY(ExcavatingStrategy, "excavating", 70)

}  // namespace rr::app::autopilot
