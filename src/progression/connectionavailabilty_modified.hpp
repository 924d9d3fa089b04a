#pragma once
// The no-network panel: stops the game behind it while it is open.
#include "platform/runtime/object.hpp"

namespace berm {
class Runtime;
}

class ConnectionavailabiltyModified : public berm::Behaviour {
public:
    // ---- editor surface ----
    // The panel of the current scene (the last one created).
    static inline berm::Ref<ConnectionavailabiltyModified> share;
    berm::Ref<berm::GameObject> NonetworkPanel;

    void Awake() override;
    void listOperations(berm::Operations& ops) override;

    // True when the device reports any network reachability.
    bool InternetConectionAvailable() const;
    static bool online(berm::Runtime& runtime);
    void ShowNonetworkPanel();
    // Also closes the insufficient-coins panel.
    void CloseNonetworkPanel();
};

template <> struct berm::RefTypeName<ConnectionavailabiltyModified> {
    static const char* name() { return "ConnectionavailabiltyModified"; }
};
