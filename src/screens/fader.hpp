#pragma once
// Fades a full-screen cover image in or out, in scaled time.
#include "platform/runtime/ref.hpp"
#include "platform/runtime/sequence.hpp"
#include "platform/runtime/ui.hpp"

class Fader : public berm::Behaviour {
public:
    berm::Ref<berm::Image> fadeImage;
    // The last fader started.
    static inline berm::Ref<Fader> _instance;

    void Start() override { _instance = ref<Fader>(); }
    // Fades the cover out of view over `Length` seconds, then disables it.
    void FadeIn(float Length);
    // Fades the cover into view over `Length` seconds.
    void FadeOut(float Length);
    void listOperations(berm::Operations& ops) override;

private:
    berm::Sequence fadeIn(float length);
    berm::Sequence fadeOut(float length);
    void setAlpha(float alpha);
};
