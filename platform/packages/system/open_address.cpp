/*
 * Checks an address, then hands it to a replaceable opener function and reports whether that
 * succeeded. The default opener starts a program with the address; the headless one adds it to a
 * list and emits an event instead. The opener and the list are function-local statics, built on
 * first use and kept between calls.
 */
#include "platform/packages/system/open_address.h"

#include <exception>
#include <utility>

#include "platform/core/events.h"
#include "platform/core/log.h"
#include "platform/packages/system/process.h"
#include "platform/packages/system/web_address.h"

namespace rr {
namespace {
AddressOpener& currentOpener() {
    static AddressOpener opener = programAddressOpener();
    return opener;
}

std::vector<std::string>& headlessLog() {
    static std::vector<std::string> opened;
    return opened;
}
}  // namespace

AddressOpener programAddressOpener(std::string program) {
    return [program = std::move(program)](const std::string& address) {
        std::string why;
        if (startProgram(program, {address}, &why)) return true;
        log::warning("could not start the browser: ", why);
        return false;
    };
}

bool openAddress(std::string_view address) {
    std::string problem = webAddressProblem(address);
    if (!problem.empty()) {
        // A refused address may hold control characters, so it is logged through
        // printableAddress().
        log::warning("not opening \"", printableAddress(address), "\": ", problem);
        return false;
    }
    std::string checked(address);
    // A copy, so that an opener may replace the opener while it runs.
    AddressOpener opener = currentOpener();
    bool opened = false;
    try {
        // Calling an empty std::function throws, hence the test first. An exception from the
        // opener leaves the result false, so it ends as an ordinary failure.
        opened = opener && opener(checked);
    } catch (const std::exception& e) {
        log::warning("opening ", checked, " failed: ", e.what());
    }
    if (opened) log::info("opened address ", checked);
    else log::warning("could not open ", checked);
    return opened;
}

void setAddressOpenerForTesting(AddressOpener opener) {
    currentOpener() = opener ? std::move(opener) : programAddressOpener();
}

void restoreDefaultAddressOpener() { currentOpener() = programAddressOpener(); }

void setHeadlessAddressOpener() {
    currentOpener() = [](const std::string& address) {
        // Recorded before the event is emitted, so a listener already finds the address in the
        // list.
        headlessLog().push_back(address);
        events::emit("address opened", address);
        return true;
    };
}

// Returns the live list, not a copy: later openings and a clear show through the reference.
const std::vector<std::string>& headlessOpenedAddresses() { return headlessLog(); }

void clearHeadlessOpenedAddresses() { headlessLog().clear(); }

}  // namespace rr
