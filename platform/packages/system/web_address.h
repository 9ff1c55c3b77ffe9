#pragma once
// The one check for addresses that leave the game (web requests, the system's browser).
#include <string>
#include <string_view>

namespace rr {

// Empty when `address` is an absolute http:// or https:// address (scheme in any case) with a host
// and without spaces or control characters; otherwise the reason it is refused.
std::string webAddressProblem(std::string_view address);

// The address made safe for a log line: control characters escaped, long addresses cut.
std::string printableAddress(std::string_view address);

}  // namespace rr
