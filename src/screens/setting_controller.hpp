#pragma once
// The audio manager that outlives every scene: the background music of menus
// and races, the win and fail jingles, stunt sounds and the pick-up click, and
// the sound and music settings applied to them.
#include "platform/runtime/audio.hpp"
#include "platform/runtime/object.hpp"

class SettingController : public berm::Behaviour {
public:
    // The one surviving instance.
    static inline berm::Ref<SettingController> _Instance;

    // ---- editor surface ----
    berm::Ref<berm::AudioSource> BGMusic;
    berm::AudioClipHandle MainManueClip;
    berm::AudioClipHandle GamePlayClip;
    berm::AudioClipHandle FailSoundClip;
    berm::AudioClipHandle WinSoundClip;
    berm::AudioClipHandle StuntSoundClip;
    berm::AudioClipHandle Stunt_2SoundClip;
    int GamePlaye_index = 0;
    float BgMusicValume = 1;
    berm::Ref<berm::AudioSource> OnButtonPressSource;
    berm::AudioClipHandle ButtonPressClip;
    int randomnumber = 0;

    // The registered instance of `runtime`'s game, or null when there is none.
    static SettingController* live(berm::Runtime& runtime);

    void Awake() override;
    void Start() override;
    void listOperations(berm::Operations& ops) override;

    void SwitchMusic();
    void ToggleMusic();
    void SoundOn();
    void SoundOff();
    void MusicOn();
    void MusicOff();
    void WinMusicPlay();
    void FailMusicPlay();
    void StuntSound();
    void GetRandomNumber();
    void PickPoint_Sound();

private:
    void applySound();
    void applyMusic();
    void playEffect(const berm::AudioClipHandle& clip);
};

template <> struct berm::RefTypeName<SettingController> {
    static const char* name() { return "SettingController"; }
};
