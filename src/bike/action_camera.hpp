#pragma once
// One link in the chain of intro cameras that counts a race down: each link
// shows its count with a sound and hands over to the next camera; the third
// count releases the race clock and the computer riders, then shows "go",
// the on-screen controls and finally lets the computer riders steer.
#include <vector>

#include "platform/runtime/audio.hpp"
#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"
#include "platform/runtime/ui.hpp"

class actionCamera : public berm::Behaviour {
public:
    // The countdown step, shared by every link; back to 1 once the controls
    // are handed over.
    static inline int counter = 1;

    // ---- editor surface ----
    berm::Ref<berm::GameObject> next; // the following camera, or the gameplay camera
    berm::Ref<berm::Image> counterText;
    berm::SpriteHandle myCounter;    // sprite of counterText
    berm::SpriteHandle childcounter; // sprite of counterText's first child
    berm::Ref<berm::GameObject> controls;
    std::vector<berm::Ref<berm::GameObject>> cam1; // not used
    bool activate = false;
    // [0..2] the counts, [3] the go sound.
    std::vector<berm::AudioClipHandle> countdownsound;
    berm::Ref<berm::AudioSource> soundsource;
    berm::Ref<berm::Image> gogo; // the "go" sign, with an audio source on its object

    void listOperations(berm::Operations& ops) override;

    // Shows this link's count and hands over to `next`. The scene calls it
    // when the intro shot ends.
    void nextCamera();
    // Run by name after the last count: the clock runs, the riders pedal, "go".
    void hideCount();
    // Run by name after "go": the controls are shown.
    void activecontroles();
    // Run by name after the controls: the computer riders steer.
    void activeAI();

private:
    void playSound(berm::AudioSource* source, int index);
};

template <> struct berm::RefTypeName<actionCamera> {
    static const char* name() { return "actionCamera"; }
};
