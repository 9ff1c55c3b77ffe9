#include "platform/graphics/graphics.h"

namespace rr {

namespace graphics_link {
extern int camera, light, meshRenderer, particles, animation, animator, imageEffect;
}

void linkGraphicsComponents() {
    using namespace graphics_link;
    // Reading the anchors pulls their files, and with them the registrations.
    [[maybe_unused]] volatile int sum = camera + light + meshRenderer + particles + animation + animator + imageEffect;
}

}  // namespace rr
