/*
 * Keeps one audio controller per runtime and brings its music player and the global listener in
 * line with the stored settings. Awake registers the first copy, makes it persistent and calls
 * SwitchMusic, which picks the clip for the active scene and then applies sound before music.
 * Start later sets up the player and the quality level. The stored Sound and Music values use 0
 * for on, and the time scale also decides what is heard, so both have to be applied again after a
 * change.
 */
#include "screens/setting_controller.hpp"

#include <fmt/format.h>

#include "platform/runtime/runtime.hpp"
#include "race/pref_keys.hpp"

// The checks run in this order because the runtime can only be compared once the registered
// instance is known to exist and to have an object.
SettingController* SettingController::live(berm::Runtime& runtime) {
    SettingController* registered = _Instance.get();
    // An instance left registered by another game (tests run several) does not count.
    if (!registered || !registered->hasObject() || &registered->runtime() != &runtime)
        return nullptr;
    return registered;
}

void SettingController::Awake() {
    // Registration has to precede the next live() call: the first copy finds nobody and claims the
    // slot, while a later one finds the earlier copy and destroys its own object.
    if (!live(runtime())) {
        _Instance = ref<SettingController>();
        runtime().dontDestroyOnLoad(gameObject());
    } else if (live(runtime()) != this) {
        gameObject().destroy();
    }
    SwitchMusic();
}

void SettingController::Start() {
    // A copy from a later scene removes itself at the end of its first frame;
    // it must not apply the quality again, which is applied once per run.
    if (live(runtime()) != this)
        return;
    if (berm::AudioSource* music = BGMusic.get()) {
        music->playOnAwake = true;
        music->loop = true;
        music->setVolume(BgMusicValume);
    } else {
        runtime().log().error("SettingController: BGMusic is not set");
    }
    berm::AppServices& app = runtime().app();
    const int quality = runtime().prefs().GetInt(PrefKeys::Quality);
    // The stored number is used as a level index, so with three quality names only 0 to 2 pass;
    // anything else leaves the current level in force.
    if (quality < 0 || quality >= static_cast<int>(app.qualityNames.size())) {
        runtime().log().error(
            fmt::format("SettingController: stored Quality {} is not a quality level, keeping {}",
                        quality, app.qualityLevel));
        return;
    }
    app.SetQualityLevel(quality);
}

// Call this after a scene change. With GamePlaye_index 3, scene 2 takes the menu clip and scene 3
// the race clip.
void SettingController::SwitchMusic() {
    berm::Runtime& rt = runtime();
    berm::AudioSource* music = BGMusic.get();
    if (music) {
        // A race scene plays the race clip, or the menu clip when there is none;
        // a missing clip leaves the one on the player.
        const berm::AudioClipHandle& wanted =
            rt.activeSceneIndex() >= GamePlaye_index && GamePlayClip ? GamePlayClip : MainManueClip;
        // A clip that is already set is left alone, so music shared by two scenes plays on without
        // restarting.
        if (wanted && wanted != music->clip) {
            // Read before the clip is replaced, so the answer concerns the old clip.
            const bool wasPlaying = music->isClipPlaying();
            music->clip = wanted;
            if (wasPlaying)
                music->Stop(); // the new clip starts below when music is on
        }
    } else {
        rt.log().error("SettingController: BGMusic is not set");
    }
    applySound();
    applyMusic();
}

void SettingController::ToggleMusic() {
    applySound();
    applyMusic();
}

// Sound is heard only when the setting is 0 and the time scale is not 0. Otherwise the listener's
// volume drops to 0, so a stopped game is silent until this runs again with time moving.
void SettingController::applySound() {
    berm::Runtime& rt = runtime();
    berm::AudioListenerState& listener = rt.audioListener();
    if (rt.prefs().GetInt(PrefKeys::Sound) == 0 && rt.time().timeScale() != 0) {
        if (listener.volume != 1)
            listener.volume = 1;
        listener.paused = false;
    } else if (listener.volume != 0) {
        listener.volume = 0;
    }
}

void SettingController::applyMusic() {
    berm::Runtime& rt = runtime();
    const int musicSetting = rt.prefs().GetInt(PrefKeys::Music);
    berm::AudioSource* music = BGMusic.get();
    // With music on and the time scale at 0 neither branch runs, so the player keeps its state
    // through a stopped game. Turning music off works at any time scale.
    if (musicSetting == 0 && rt.time().timeScale() != 0) {
        if (music && !music->isPlaying())
            music->Play();
        // applySound leaves the pause flag alone when Sound is off, so it is cleared here as well.
        rt.audioListener().paused = false;
    } else if (musicSetting != 0) {
        if (music && music->isPlaying())
            music->Stop();
    }
}

// SoundOn and SoundOff change only the listener, not the stored setting; the next applySound goes
// by the setting again.
void SettingController::SoundOn() {
    berm::AudioListenerState& listener = runtime().audioListener();
    if (listener.volume != 1)
        listener.volume = 1;
}

void SettingController::SoundOff() {
    berm::AudioListenerState& listener = runtime().audioListener();
    if (listener.volume != 0)
        listener.volume = 0;
}

void SettingController::MusicOn() {
    berm::AudioSource* music = BGMusic.get();
    if (!music) {
        runtime().log().error("SettingController: BGMusic is not set");
        return;
    }
    // Play is skipped while the music runs, so repeated calls do not ask for a restart.
    if (!music->isPlaying())
        music->Play();
}

void SettingController::MusicOff() {
    berm::AudioSource* music = BGMusic.get();
    if (!music) {
        runtime().log().error("SettingController: BGMusic is not set");
        return;
    }
    if (music->isPlaying())
        music->Stop();
}

// Shared by the win, fail and stunt sounds, which therefore replace one another's clip on one
// player. The Sound setting is not checked here, so silence depends on the listener's volume.
void SettingController::playEffect(const berm::AudioClipHandle& clip) {
    berm::AudioSource* player = OnButtonPressSource.get();
    if (!player) {
        runtime().log().error("SettingController: OnButtonPressSource is not set");
        return;
    }
    // An unset clip keeps the one already on the player, and that one is played instead.
    if (clip)
        player->clip = clip;
    player->Play();
}

void SettingController::WinMusicPlay() {
    playEffect(WinSoundClip);
}

void SettingController::FailMusicPlay() {
    playEffect(FailSoundClip);
}

void SettingController::GetRandomNumber() {
    randomnumber = runtime().random().range(0, 2);
}

void SettingController::StuntSound() {
    GetRandomNumber();
    // 0 picks the first stunt clip and any other number the second.
    playEffect(randomnumber == 0 ? StuntSoundClip : Stunt_2SoundClip);
}

void SettingController::PickPoint_Sound() {
    // This checks the stored setting itself, so the click stays off even if SoundOn has raised the
    // listener's volume.
    if (runtime().prefs().GetInt(PrefKeys::Sound) != 0)
        return;
    berm::AudioSource* player = OnButtonPressSource.get();
    if (!player) {
        runtime().log().error("SettingController: OnButtonPressSource is not set");
        return;
    }
    // The clip is passed with the call, so the one assigned by playEffect is not replaced here.
    player->PlayOneShot(ButtonPressClip);
}

void SettingController::listOperations(berm::Operations& ops) {
    ops.add("SwitchMusic", &SettingController::SwitchMusic);
    ops.add("ToggleMusic", &SettingController::ToggleMusic);
    ops.add("SoundOn", &SettingController::SoundOn);
    ops.add("SoundOff", &SettingController::SoundOff);
    ops.add("MusicOn", &SettingController::MusicOn);
    ops.add("MusicOff", &SettingController::MusicOff);
    ops.add("WinMusicPlay", &SettingController::WinMusicPlay);
    ops.add("FailMusicPlay", &SettingController::FailMusicPlay);
    ops.add("StuntSound", &SettingController::StuntSound);
    ops.add("GetRandomNumber", &SettingController::GetRandomNumber);
    ops.add("PickPoint_Sound", &SettingController::PickPoint_Sound);
}
