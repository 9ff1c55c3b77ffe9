/*
 * Registers NavTarget and exposes its offset under the name "offset".
 */
#include "platform/packages/navigation/nav_target.h"

#include "platform/core/registry.h"

namespace rr {

RR_REGISTER(NavTarget, [](auto& c) { c.field("offset", &NavTarget::offset); });

}  // namespace rr
