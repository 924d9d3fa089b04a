#pragma once
// The flashing light bar of a police bike. While `activeLight` is set its two
// groups of lights take turns every `flashInterval` seconds; otherwise all are off.
#include <vector>

#include "platform/runtime/effects.hpp"
#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"

class PoliceLightBar : public berm::Behaviour {
public:
    // ---- editor surface ----
    bool activeLight = false;
    std::vector<berm::Ref<berm::Light>> leftLights;
    std::vector<berm::Ref<berm::Light>> rightLights;
    float flashInterval = 0.25f;

    void Update() override;

    // True while the left group is the lit one.
    bool leftLit() const { return leftLit_; }

private:
    void light(std::vector<berm::Ref<berm::Light>>& group, bool on);
    float clock_ = 0;
    bool leftLit_ = true;
};

template <> struct berm::RefTypeName<PoliceLightBar> {
    static const char* name() { return "PoliceLightBar"; }
};
