#pragma once
// The older family's mode screen: free mode or level mode.
#include "platform/runtime/object.hpp"

class MODE_MANAGER : public berm::Behaviour {
public:
    // ---- editor surface ----
    berm::Ref<berm::GameObject> backLoading;
    berm::Ref<berm::GameObject> levelSelectionLoading;
    berm::Ref<berm::GameObject> freeModeLoading;

    void listOperations(berm::Operations& ops) override;

    void freeMode();
    void racingMode();
    void back();
};
