/*
 * Turns a progress t into an eased progress with one formula per curve, and translates between
 * curve names and Ease values. Tween options parse a name once, and a non-linear curve is then
 * evaluated as the tween moves. No state is kept between calls; both name functions search one
 * constant table, so a name from easeName parses back to the same curve.
 */
#include "platform/tween/easing.h"

#include <array>
#include <cctype>
#include <cmath>
#include <string>

namespace rr {

namespace {
constexpr float kPiF = 3.14159265358979323846f;

// Four arcs of one parabola, each shifted to its own centre and raised so that neighbours meet at
// 1. For t = 0.5 the second arc applies: 0.5 - 1.5 / 2.75 is about -0.0455, and its square times
// 7.5625 plus 0.75 is about 0.766.
float bounceOut(float t) {
    const float n1 = 7.5625f, d1 = 2.75f;
    if (t < 1 / d1) return n1 * t * t;
    if (t < 2 / d1) { t -= 1.5f / d1; return n1 * t * t + 0.75f; }
    if (t < 2.5f / d1) { t -= 2.25f / d1; return n1 * t * t + 0.9375f; }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

struct Named {
    const char* name;
    Ease curve;
};
// Names must be lower case without separators or the ease prefix, as parseEase compares them in
// that form. The size must match the entries: a missing one would leave a null name.
constexpr std::array<Named, 31> kNames{{
    {"linear", Ease::Linear},
    {"inquad", Ease::InQuad}, {"outquad", Ease::OutQuad}, {"inoutquad", Ease::InOutQuad},
    {"incubic", Ease::InCubic}, {"outcubic", Ease::OutCubic}, {"inoutcubic", Ease::InOutCubic},
    {"inquart", Ease::InQuart}, {"outquart", Ease::OutQuart}, {"inoutquart", Ease::InOutQuart},
    {"inquint", Ease::InQuint}, {"outquint", Ease::OutQuint}, {"inoutquint", Ease::InOutQuint},
    {"insine", Ease::InSine}, {"outsine", Ease::OutSine}, {"inoutsine", Ease::InOutSine},
    {"inexpo", Ease::InExpo}, {"outexpo", Ease::OutExpo}, {"inoutexpo", Ease::InOutExpo},
    {"incirc", Ease::InCirc}, {"outcirc", Ease::OutCirc}, {"inoutcirc", Ease::InOutCirc},
    {"inback", Ease::InBack}, {"outback", Ease::OutBack}, {"inoutback", Ease::InOutBack},
    {"inbounce", Ease::InBounce}, {"outbounce", Ease::OutBounce}, {"inoutbounce", Ease::InOutBounce},
    {"inelastic", Ease::InElastic}, {"outelastic", Ease::OutElastic}, {"inoutelastic", Ease::InOutElastic},
}};
}  // namespace

float ease(Ease c, float t) {
    // The ends are fixed here because some formulas miss them: InExpo at 0 would give 2^-10, about
    // 0.001. It also keeps the square roots of the Circ curves real.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const float back = 1.70158f, back2 = back * 1.525f;
    switch (c) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        // The second half mirrors the first: 0.25 gives 0.125 and 0.75 gives 1 - 0.25 / 2 = 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3.f);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: return 1 - std::pow(1 - t, 4.f);
        case Ease::InOutQuart: return t < 0.5f ? 8 * std::pow(t, 4.f) : 1 - std::pow(-2 * t + 2, 4.f) / 2;
        case Ease::InQuint: return std::pow(t, 5.f);
        case Ease::OutQuint: return 1 - std::pow(1 - t, 5.f);
        case Ease::InOutQuint: return t < 0.5f ? 16 * std::pow(t, 5.f) : 1 - std::pow(-2 * t + 2, 5.f) / 2;
        case Ease::InSine: return 1 - std::cos(t * kPiF / 2);
        case Ease::OutSine: return std::sin(t * kPiF / 2);
        case Ease::InOutSine: return -(std::cos(kPiF * t) - 1) / 2;
        case Ease::InExpo: return std::pow(2.f, 10 * t - 10);
        case Ease::OutExpo: return 1 - std::pow(2.f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2 : (2 - std::pow(2.f, -20 * t + 10)) / 2;
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - std::pow(-2 * t + 2, 2.f)) + 1) / 2;
        // Dips below 0 first: at 0.5 it is 2.70158 * 0.125 - 1.70158 * 0.25, about -0.088.
        case Ease::InBack: return (back + 1) * t * t * t - back * t * t;
        case Ease::OutBack: return 1 + (back + 1) * std::pow(t - 1, 3.f) + back * std::pow(t - 1, 2.f);
        case Ease::InOutBack:
            return t < 0.5f ? (std::pow(2 * t, 2.f) * ((back2 + 1) * 2 * t - back2)) / 2
                            : (std::pow(2 * t - 2, 2.f) * ((back2 + 1) * (t * 2 - 2) + back2) + 2) / 2;
        case Ease::InBounce: return 1 - bounceOut(1 - t);
        case Ease::OutBounce: return bounceOut(t);
        case Ease::InOutBounce: return t < 0.5f ? (1 - bounceOut(1 - 2 * t)) / 2 : (1 + bounceOut(2 * t - 1)) / 2;
        case Ease::InElastic: {
            const float c4 = 2 * kPiF / 3;
            return -std::pow(2.f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c4);
        }
        // A sine around 1 whose swing shrinks with t: at 0.15 it peaks at 2^-1.5 + 1, about 1.354.
        case Ease::OutElastic: {
            const float c4 = 2 * kPiF / 3;
            return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
        }
        case Ease::InOutElastic: {
            const float c5 = 2 * kPiF / 4.5f;
            return t < 0.5f ? -(std::pow(2.f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2
                            : (std::pow(2.f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c5)) / 2 + 1;
        }
    }
    return t;
}

bool parseEase(std::string_view name, Ease& out) {
    std::string key;
    // The unsigned char cast matters: tolower is undefined for negative char values.
    for (char ch : name)
        if (ch != '_' && ch != '-' && ch != ' ') key += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // Stripped after the separators, so "Ease_In-Out Quad" becomes "inoutquad".
    if (key.rfind("ease", 0) == 0) key = key.substr(4);
    for (const auto& n : kNames)
        if (key == n.name) {
            out = n.curve;
            return true;
        }
    // An unknown name leaves out as it was.
    return false;
}

std::string_view easeName(Ease c) {
    for (const auto& n : kNames)
        if (n.curve == c) return n.name;
    return "linear";
}

}  // namespace rr
