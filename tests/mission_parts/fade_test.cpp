/*
 * Tests rr::startFade, which moves an opacity value in fixed steps and copies it to an image's
 * alpha until it reaches or passes the end. The probe owns the running fade and the opacity, while
 * `watch` steps the world and records the alpha changes. The cases cover step times, the
 * callbacks, the hold before the end, both directions, a destroyed image and an owner that is
 * switched off.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mission_fixture.h"
#include "platform/core/registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/fade.h"

namespace {

// The fade receives a pointer to this opacity, so the probe has to outlive it; `log` keeps the
// order of the callbacks.
struct FadeProbe : rr::Behaviour {
    float opacity = 0;
    std::vector<std::string> log;
};
RR_REGISTER(FadeProbe, [](auto&) {});

class FadeTest : public mission_test::MissionFixture {
protected:
    rr::Object* image = world.createObject("Fade");
    rr::UiImage* graphic = image->addComponent<rr::UiImage>();
    FadeProbe* probe = world.createObject("Prober")->addComponent<FadeProbe>();

    // The alpha each time it changes, with the game time of the change.
    std::vector<std::pair<double, float>> watch(float seconds) {
        std::vector<std::pair<double, float>> seen;
        // Starting from the current alpha keeps the initial value out of the record, so the
        // entries are steps only.
        float last = graphic->color().a;
        for (int k = 0; k < static_cast<int>(seconds / step + 0.5f); ++k) {
            world.frame(step);
            if (graphic->color().a != last) seen.push_back({world.clock().preciseTime(), last = graphic->color().a});
        }
        return seen;
    }
};

TEST_F(FadeTest, TenFloatStepsEachWayWithWaitsHoldAndEnd) {
    // Three different non-zero colour parts let the later comparison catch a fade that overwrites
    // more than the alpha.
    graphic->setColor({0.2f, 0.3f, 0.4f, 0});
    frames(1);
    double t0 = world.clock().preciseTime();
    rr::startFade(*probe, {.image = image,
                           .opacity = &probe->opacity,
                           .step = 0.1f,
                           .wait = 0.15f,
                           .hold = 1,
                           .direction = rr::FadeDirection::ToOpaque,
                           .beforeEach = [this] { probe->log.push_back("before"); },
                           .atEnd = [this] { probe->log.push_back("end"); }});
    auto seen = watch(3);
    ASSERT_EQ(seen.size(), 10u) << "ten steps of 0.1 summed in float pass 1";
    float sum = 0;
    for (size_t k = 0; k < seen.size(); ++k) {
        sum += 0.1f;
        // Exact equality works because the test repeats the same float additions; 0.1f * (k + 1)
        // could differ in the last bit.
        EXPECT_EQ(seen[k].second, sum);
        // A wait comes before every step, the first included: step 0 falls at 0.15 s and step 9 at
        // 1.5 s.
        EXPECT_NEAR(seen[k].first - t0, 0.15 * (k + 1), 0.011) << "step " << k;
    }
    EXPECT_GT(probe->opacity, 1.f);
    EXPECT_EQ(graphic->color(), (rr::Color{0.2f, 0.3f, 0.4f, probe->opacity})) << "only the alpha changes";
    // Ten calls before the steps and one at the end make eleven; the end falls at 1.5 + 1 = 2.5 s,
    // inside the 3 s watched.
    ASSERT_EQ(probe->log.size(), 11u);
    EXPECT_EQ(probe->log.back(), "end");
    EXPECT_EQ(std::count(probe->log.begin(), probe->log.end(), "before"), 10);

    // The hold: the end came 1 s after the last step.
    probe->log.clear();
    // Opacity and alpha both go back to 1, so that the first recorded change is the step to 0.5.
    probe->opacity = 1;
    graphic->setAlpha(1);
    t0 = world.clock().preciseTime();
    double endedAt = -1;
    rr::startFade(*probe, {.image = image, .opacity = &probe->opacity, .step = 0.5f, .wait = 0.05f, .hold = 0.2f,
                           .direction = rr::FadeDirection::ToClear,
                           .atEnd = [&] { endedAt = world.clock().preciseTime(); }});
    seen = watch(1);
    ASSERT_EQ(seen.size(), 2u) << "0.5, then 0";
    EXPECT_EQ(seen[1].second, 0.f);
    // Two waits of 0.05 s and a hold of 0.2 s put the end at 0.3 s.
    EXPECT_NEAR(endedAt - t0, 0.05 + 0.05 + 0.2, 0.011);
}

TEST_F(FadeTest, TenStepsDownFromOneEndAtOrBelowZero) {
    probe->opacity = 1;
    int ends = 0;
    rr::startFade(*probe, {.image = image, .opacity = &probe->opacity, .step = 0.1f, .wait = 0.1f,
                           .direction = rr::FadeDirection::ToClear, .atEnd = [&] { ++ends; }});
    auto seen = watch(2);
    EXPECT_EQ(seen.size(), 10u);
    // Float subtraction may land just below zero, so the test asks for zero or less instead of
    // equality.
    EXPECT_LE(probe->opacity, 0.f);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(world.scheduler().runningRoutines(), 0u);
}

TEST_F(FadeTest, StopsWithItsOwnerAndSurvivesALostImage) {
    int ends = 0;
    rr::startFade(*probe, {.image = image, .opacity = &probe->opacity, .step = 0.1f, .wait = 0.1f,
                           .direction = rr::FadeDirection::ToOpaque, .atEnd = [&] { ++ends; }});
    // Three steps are done by now, at 0.1, 0.2 and 0.3 s. The other seven need 0.7 s, well within
    // the 1.5 s run after the image is gone.
    run(0.35f);
    world.destroy(image);
    run(1.5f);
    EXPECT_EQ(ends, 1) << "the accumulator still drives the steps without an image";

    probe->opacity = 0;
    rr::startFade(*probe, {.opacity = &probe->opacity, .step = 0.1f, .wait = 0.1f,
                           .direction = rr::FadeDirection::ToOpaque, .atEnd = [&] { ++ends; }});
    run(0.35f);
    float reached = probe->opacity;
    // Switched off and on with no frame between, so even a momentary switch-off has to end the
    // fade.
    probe->object().setActive(false);
    probe->object().setActive(true);
    run(2);
    EXPECT_EQ(probe->opacity, reached) << "a switched-off owner ends the fade";
    // Still 1 from the first fade: the one cut short must not call its end callback.
    EXPECT_EQ(ends, 1);
}

}  // namespace
