#pragma once
// Opening an address in the system's browser. Only http:// and https:// addresses are opened; the
// browser is started with the address as one argument, never through a shell. Main thread only.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rr {

// Receives an address that passed the check; true when the browser was started.
using AddressOpener = std::function<bool(const std::string& address)>;

// Opens `address` with the current opener. False when the address is refused (the reason goes to
// the log) or the opener could not start; true says only that the opener was started.
bool openAddress(std::string_view address);

// The system opener: starts `program` with the address as its only argument and does not wait.
AddressOpener programAddressOpener(std::string program = "xdg-open");

// Replaces the opener (tests). An empty function restores the system opener.
void setAddressOpenerForTesting(AddressOpener opener);
void restoreDefaultAddressOpener();

// Headless runs never start a browser: the opener records the address, emits the event
// "address opened" with the address, and reports success.
void setHeadlessAddressOpener();
// Addresses the headless opener has recorded, oldest first.
const std::vector<std::string>& headlessOpenedAddresses();
void clearHeadlessOpenedAddresses();

}  // namespace rr
