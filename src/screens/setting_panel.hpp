#pragma once
// The settings panel: music, sound and quality switches, each written to the
// preference store with its on-screen marker. The audio manager applies sound
// and music at its next switch, quality at the next start of the game.
#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"

class SettingPanel : public berm::Behaviour {
public:
    // ---- editor surface ----
    berm::Ref<berm::GameObject> GenralPanel;
    berm::Ref<berm::GameObject> mainPanel;
    berm::Ref<berm::GameObject> onbutton;
    berm::Ref<berm::GameObject> offbutton;
    berm::Ref<berm::GameObject> soundoon;
    berm::Ref<berm::GameObject> soundoff;
    berm::Ref<berm::GameObject> Qlow;
    berm::Ref<berm::GameObject> Qmedim;
    berm::Ref<berm::GameObject> QHigh;

    void Start() override;
    void listOperations(berm::Operations& ops) override;

    void mucicon();
    void musicoff();
    void Soundon();
    void Soundoff();
    void low();
    void medium();
    void High();
    void BackBtn();

private:
    void showMusicMarkers(int music);
    void showSoundMarkers(int sound);
    void showQualityMarkers(int quality);
    void mark(const berm::Ref<berm::GameObject>& marker, bool on, const char* field);
};
