/*
 * Hands the address bound on a button to screens::openAddress and registers that handler for
 * binding by name.
 */
#include "screens/open_link.hpp"

#include "platform/runtime/runtime.hpp"
#include "screens/link_address.hpp"

void openLink::openThisLink(const std::string& link) {
    screens::openAddress(runtime(), link, "openLink");
}

void openLink::listOperations(berm::Operations& ops) {
    ops.add("openThisLink", &openLink::openThisLink);
}
