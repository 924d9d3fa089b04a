/*
 * Freezes the game by setting the time scale to 0 when the no-network panel opens and lets it run
 * again when the panel closes. Reachability is a plain query: a failed check opens nothing by
 * itself, so the caller has to ask first and then call ShowNonetworkPanel.
 */
#include "progression/connectionavailabilty_modified.hpp"

#include "platform/runtime/runtime.hpp"
#include "progression/menu_objects.hpp"
#include "progression/unsufficienct_amount_panel.hpp"

void ConnectionavailabiltyModified::Awake() {
    share = ref<ConnectionavailabiltyModified>();
}

// Static, so code that holds a runtime but no panel can ask too.
bool ConnectionavailabiltyModified::online(berm::Runtime& runtime) {
    return runtime.app().internetReachability != berm::NetworkReachability::NotReachable;
}

bool ConnectionavailabiltyModified::InternetConectionAvailable() const {
    return online(runtime());
}

void ConnectionavailabiltyModified::ShowNonetworkPanel() {
    runtime().time().setTimeScale(0);
    progression::setShown(*this, NonetworkPanel, true, "NonetworkPanel");
}

void ConnectionavailabiltyModified::CloseNonetworkPanel() {
    // Sets normal speed whatever the scale was before the panel opened.
    runtime().time().setTimeScale(1);
    progression::setShown(*this, NonetworkPanel, false, "NonetworkPanel");
    if (UnsufficienctAmountPanel* panel = UnsufficienctAmountPanel::share.get())
        panel->closeUnsuffienPanel();
}

void ConnectionavailabiltyModified::listOperations(berm::Operations& ops) {
    ops.add("ShowNonetworkPanel", &ConnectionavailabiltyModified::ShowNonetworkPanel);
    ops.add("CloseNonetworkPanel", &ConnectionavailabiltyModified::CloseNonetworkPanel);
}
