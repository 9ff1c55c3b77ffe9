#pragma once
// Standard easing curves: f(0) = 0 and f(1) = 1 exactly; back and elastic overshoot between.
#include <string_view>

namespace rr {

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    InElastic, OutElastic, InOutElastic,
};

float ease(Ease curve, float t);
// Accepts "linear", "easeInOutQuad", "inOutQuad", "easeinoutquad", ... without regard to case.
bool parseEase(std::string_view name, Ease& out);
std::string_view easeName(Ease curve);

}  // namespace rr
