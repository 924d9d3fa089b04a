#pragma once
// Switches on the finish points of the championship track that belong to the
// cup and the stage.
#include <vector>

#include "platform/runtime/object.hpp"

class VKT_stagemanget : public berm::Behaviour {
public:
    // ---- editor surface ----
    int stagenbr = 0; // the championship stage, from "stage"
    std::vector<berm::Ref<berm::GameObject>> finishpoint;

    void Start() override;
    void listOperations(berm::Operations& ops) override;

    void trackndpath();

private:
    void switchOn(int index);
};

template <> struct berm::RefTypeName<VKT_stagemanget> {
    static const char* name() { return "VKT_stagemanget"; }
};
