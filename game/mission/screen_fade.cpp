/*
 * Builds the two halves of a screen fade as settings for startFade, which steps an opacity the
 * caller owns. fadeToBlack runs `behind` once the screen is dark, and the caller can start the way
 * back from there. GameManager's FadeProcess, shared across behaviours, decides whether the
 * opacities are reset at the end.
 */
#include "game/mission/screen_fade.h"

#include "game/state/GameManager.h"
#include "platform/audio/audio_system.h"
#include "platform/core/world.h"
#include "platform/ui/fade.h"

namespace rr::game {

// The opacity's address and the owner are kept beyond this call, so both must live until the fade
// ends.
void fadeToBlack(Behaviour& owner, const Ref<Object>& image, float& opacity, FadeTiming timing, bool pauseAudio,
                 std::function<void()> behind) {
    startFade(owner, {.image = image,
                      .opacity = &opacity,
                      .step = timing.step,
                      .wait = timing.wait,
                      .hold = timing.hold,
                      .direction = FadeDirection::ToOpaque,
                      .beforeEach =
                          [&owner, image, pauseAudio] {
                              // Applied again before each step, so a change made elsewhere between
                              // two steps does not last.
                              setAudioPaused(owner.world(), pauseAudio);
                              if (Object* o = image.get()) o->setActive(true);
                          },
                      .atEnd = std::move(behind)});
}

void fadeToClear(Behaviour& owner, const Ref<Object>& image, float& outOpacity, float& inOpacity, FadeTiming timing,
                 std::function<void()> cleared) {
    startFade(owner, {.image = image,
                      .opacity = &inOpacity,
                      .step = timing.step,
                      .wait = timing.wait,
                      .hold = timing.hold,
                      .direction = FadeDirection::ToClear,
                      .atEnd =
                          [image, &outOpacity, &inOpacity, cleared = std::move(cleared)] {
                              // The reset comes before `cleared`, so after the mission's first
                              // fade a new one started there begins from 0 and 1.
                              GameManager& gm = GameManager::Instance();
                              // Only the mission's first completed fade resets the opacities.
                              if (!gm.FadeProcess) {
                                  gm.FadeProcess = true;
                                  outOpacity = 0;
                                  inOpacity = 1;
                              }
                              if (Object* o = image.get()) o->setActive(false);
                              if (cleared) cleared();
                          }});
}

}  // namespace rr::game
