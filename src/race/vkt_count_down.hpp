#pragma once
// The start lights on the level's start rig: red, yellow, green, go, with a
// camera view and a beep per step. When it ends (5.9 s after its first frame)
// the player gets the controls and the race clock runs.
#include <vector>

#include "platform/runtime/audio.hpp"
#include "platform/runtime/object.hpp"
#include "platform/runtime/ui.hpp"

class VKT_TimeManager;
class VKT_GameManager;

class VKT_CountDown : public berm::Behaviour {
public:
    // ---- editor surface ----
    berm::Ref<VKT_TimeManager> _TimeM;
    berm::Ref<berm::GameObject> redlight, yellowlight, greenlight;
    std::vector<berm::SpriteHandle> countdown;
    berm::Ref<berm::GameObject> Usercontroles;
    berm::Ref<berm::Image> Nbrs;
    berm::Ref<berm::Image> go;
    berm::Ref<VKT_GameManager> _gamecontroler;
    berm::Ref<berm::GameObject> minimap;
    berm::AudioClipHandle beep, gooo;
    berm::Ref<berm::AudioSource> audioSource;
    std::vector<berm::Ref<berm::GameObject>> StartingCamera;
    berm::Ref<berm::GameObject> playercamera;

    void Awake() override;
    void Start() override;
    void listOperations(berm::Operations& ops) override;

    berm::Sequence countdowns();

private:
    void showCount(int step);
    void showCamera(int index, bool on);
};

template <> struct berm::RefTypeName<VKT_CountDown> {
    static const char* name() { return "VKT_CountDown"; }
};
