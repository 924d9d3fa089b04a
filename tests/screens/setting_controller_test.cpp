// The audio manager: one instance for the whole game, the music of menus and
// races, the sound and music settings, jingles, stunt sounds and the click.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "platform/runtime/headless.hpp"
#include "race/pref_keys.hpp"
#include "screens/setting_controller.hpp"

using namespace berm;

namespace {

// Checks how SettingController picks and plays music, applies stored settings and plays short
// sounds. Audio registers a menu and a race scene that each create a manager, so loading the
// second brings a copy that has to give way to the first. The fixture's pointers stay on the first
// manager, which lets a test follow the survivor across scenes. For the sound and music settings a
// stored 0 means on and 1 means off. Sound and music are applied by SwitchMusic, the quality on
// the manager's first frame.
constexpr int kMenuScene = 1;
constexpr int kRaceScene = 3;

struct Audio {
    Runtime rt;
    HeadlessRunner run{rt};
    SettingController* sound = nullptr;
    AudioSource* music = nullptr;
    AudioSource* effects = nullptr;
    AudioClipHandle menuClip = makeAudioClip("menu", 90);
    AudioClipHandle raceClip = makeAudioClip("race", 90);
    bool withRaceClip = true;
    bool withMenuClip = true;

    // Scene 1 is a menu, scene 3 a race; the manager is made in the scene first loaded.
    explicit Audio(int sound = 0, int musicSetting = 0, const char* first = "Menu",
                   bool raceClip = true, bool menuClip = true)
        : withRaceClip(raceClip), withMenuClip(menuClip) {
        // In this constructor sound is the int parameter, which hides the member pointer of the
        // same name; raceClip and menuClip hide the clip handles likewise. The settings are
        // written before the load, since the manager reads them while the scene starts.
        rt.prefs().SetInt(PrefKeys::Sound, sound);
        rt.prefs().SetInt(PrefKeys::Music, musicSetting);
        rt.registerScene("Menu", kMenuScene, [this](Runtime& r) { addManager(r); });
        rt.registerScene("Race", kRaceScene, [this](Runtime& r) { addManager(r); });
        rt.loadSceneNow(first);
    }

    SettingController& addManager(Runtime& r) {
        auto& o = r.createObject("AudioManager");
        auto& bg = o.addComponent<AudioSource>();
        // Neither source starts by itself, so playback seen in a test was started by the
        // controller.
        bg.playOnAwake = false;
        auto& fx = r.createObject("Effects", &o.transform()).addComponent<AudioSource>();
        fx.playOnAwake = false;
        auto& s = o.addComponent<SettingController>();
        s.BGMusic = bg.ref<AudioSource>();
        s.OnButtonPressSource = fx.ref<AudioSource>();
        if (withMenuClip)
            s.MainManueClip = menuClip;
        if (withRaceClip)
            s.GamePlayClip = raceClip;
        s.WinSoundClip = makeAudioClip("win", 2);
        s.FailSoundClip = makeAudioClip("fail", 2);
        s.StuntSoundClip = makeAudioClip("stunt1", 1);
        s.Stunt_2SoundClip = makeAudioClip("stunt2", 1);
        s.ButtonPressClip = makeAudioClip("click", 0.1f);
        s.GamePlaye_index = kRaceScene;
        s.BgMusicValume = 0.6f;
        // The pointers are taken from the first manager alone. A copy made by a later scene must
        // not replace them, or the tests would follow an object that removes itself.
        if (!sound) {
            sound = &s;
            music = &bg;
            effects = &fx;
        }
        return s;
    }
};

} // namespace

TEST(AudioManager, TheFirstInstanceStaysForTheWholeGameAndLaterCopiesRemoveThemselves) {
    Audio a;
    a.run.frames(1);
    EXPECT_EQ(SettingController::live(a.rt), a.sound);
    EXPECT_TRUE(a.sound->gameObject().persistent());
    a.rt.loadSceneNow("Race"); // holds a second manager
    a.run.frames(1);
    EXPECT_EQ(SettingController::live(a.rt), a.sound);
    EXPECT_EQ(a.rt.findObjectsOfType<SettingController>(true).size(), 1u);
    EXPECT_EQ(a.music->clip, a.menuClip) << "the survivor keeps playing until asked";
    SettingController::live(a.rt)->SwitchMusic(); // as the race controller does on its first frame
    EXPECT_EQ(a.music->clip, a.raceClip);
    EXPECT_TRUE(a.music->isClipPlaying());
}

TEST(AudioManager, FirstFrameLoopsTheMusicAtItsVolumeAndAppliesTheStoredQuality) {
    Runtime rt;
    HeadlessRunner run(rt);
    // The engine's level is 2 when no stored level is applied, so storing 0 makes the change
    // visible.
    rt.prefs().SetInt(PrefKeys::Quality, 0);
    auto& o = rt.createObject("AudioManager");
    auto& bg = o.addComponent<AudioSource>();
    auto& s = o.addComponent<SettingController>();
    s.BGMusic = bg.ref<AudioSource>();
    s.BgMusicValume = 0.4f;
    run.frames(1);
    EXPECT_TRUE(bg.loop);
    EXPECT_TRUE(bg.playOnAwake);
    EXPECT_FLOAT_EQ(bg.volume(), 0.4f);
    EXPECT_EQ(rt.app().qualityLevel, 0);
}

TEST(AudioManager, SwitchMusicChoosesTheClipForTheScene) {
    struct Case {
        const char* scene;
        bool raceClip, menuClip;
        const char* clip; // null: none
    };
    // A race without its own clip falls back to the menu clip. A menu without a clip does not
    // borrow the race clip and leaves the source with none.
    const Case cases[] = {
        {"Race", true, true, "race"},
        {"Race", false, true, "menu"},
        {"Menu", true, true, "menu"},
        {"Menu", true, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} race clip {} menu clip {}", c.scene, c.raceClip, c.menuClip));
        Audio a(0, 0, c.scene, c.raceClip, c.menuClip);
        if (c.clip) {
            ASSERT_TRUE(a.music->clip) << "a clip was chosen";
        }
        // STREQ accepts null on either side and treats two nulls as equal, so the case without a
        // clip needs no branch of its own.
        EXPECT_STREQ(a.music->clip ? a.music->clip->name.c_str() : nullptr, c.clip)
            << "missing clip leaves the player as it was";
        if (c.clip) {
            EXPECT_TRUE(a.music->isClipPlaying());
        }
    }
}

TEST(AudioManager, SoundAndMusicSettingsAreAppliedOnSwitchMusic) {
    struct Case {
        int sound, music;
        float timeScale;
        float volume;
        bool playing;
    };
    // The settings act separately: sound off sets the listener's volume to 0 but the track keeps
    // running, while music off stops the track at full volume.
    const Case cases[] = {
        {0, 0, 1, 1, true},  {1, 0, 1, 0, true},  {0, 1, 1, 1, false},
        {1, 1, 1, 0, false}, {0, 0, 0, 0, false}, // paused: muted, music left as it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("Sound {} Music {} time scale {}", c.sound, c.music, c.timeScale));
        Audio a(0, 0, "Race");
        // Each case starts from a stopped track and a paused listener, so playing or waking must
        // come from SwitchMusic. In the last case, with time scale 0, both therefore stay as they
        // are here.
        a.music->Stop();
        a.rt.audioListener().paused = true;
        a.rt.prefs().SetInt(PrefKeys::Sound, c.sound);
        a.rt.prefs().SetInt(PrefKeys::Music, c.music);
        a.rt.time().setTimeScale(c.timeScale);
        a.sound->SwitchMusic();
        EXPECT_EQ(a.rt.audioListener().volume, c.volume);
        EXPECT_EQ(a.music->isClipPlaying(), c.playing);
        // Only a setting that is on, with the game running, wakes the listener.
        EXPECT_EQ(a.rt.audioListener().paused,
                  !(c.timeScale != 0 && (c.sound == 0 || c.music == 0)));
    }
}

TEST(AudioManager, MusicOffStopsAPlayingTrackAndLeavesTheSetting) {
    Audio a(0, 0, "Race");
    ASSERT_TRUE(a.music->isClipPlaying());
    a.sound->MusicOff();
    EXPECT_FALSE(a.music->isClipPlaying());
    a.sound->MusicOn();
    EXPECT_TRUE(a.music->isClipPlaying());
    // The first play came from the scene start and the second from MusicOn after the stop. A
    // further MusicOn must not restart a running track.
    EXPECT_EQ(a.music->playCount(), 2);
    a.sound->MusicOn();
    EXPECT_EQ(a.music->playCount(), 2) << "already playing";
    a.sound->SoundOff();
    EXPECT_EQ(a.rt.audioListener().volume, 0);
    a.sound->SoundOn();
    EXPECT_EQ(a.rt.audioListener().volume, 1);
}

TEST(AudioManager, JinglesAndStuntSoundsPlayOnTheEffectsPlayer) {
    Audio a;
    a.sound->WinMusicPlay();
    EXPECT_EQ(a.effects->clip->name, "win");
    EXPECT_TRUE(a.effects->isClipPlaying());
    a.sound->FailMusicPlay();
    EXPECT_EQ(a.effects->clip->name, "fail");
    // Winning first puts a known clip on the player, so the failed jingle can be seen to change
    // nothing.
    a.sound->FailSoundClip = nullptr;
    a.sound->WinMusicPlay();
    a.sound->FailMusicPlay();
    EXPECT_EQ(a.effects->clip->name, "win") << "a missing clip leaves the last one";

    int seen[2] = {0, 0};
    // Forty draws make a missing sound very unlikely: with even, independent draws the chance that
    // one of the two never comes is about 2 in 10^12.
    for (int i = 0; i < 40; ++i) {
        a.sound->StuntSound();
        // Asserted, not just expected, because the number is used as an index into seen on the
        // next line.
        ASSERT_TRUE(a.sound->randomnumber == 0 || a.sound->randomnumber == 1);
        ++seen[a.sound->randomnumber];
        EXPECT_EQ(a.effects->clip->name, a.sound->randomnumber == 0 ? "stunt1" : "stunt2");
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

TEST(AudioManager, ThePickUpClickPlaysOverTheEffectsOnlyWithSoundOn) {
    for (int soundSetting : {0, 1}) {
        SCOPED_TRACE(soundSetting);
        Audio a(soundSetting);
        a.sound->WinMusicPlay();
        // The click is a one-shot laid over the effects player, so it does not replace the running
        // jingle. With sound off it is not played at all, and the count stays 0.
        a.sound->PickPoint_Sound();
        EXPECT_EQ(a.effects->oneShotCount(), soundSetting == 0 ? 1 : 0);
        EXPECT_TRUE(a.effects->isClipPlaying()) << "the jingle goes on";
        // The guard also protects back(), which must not be called on an empty list.
        if (soundSetting == 0) {
            EXPECT_EQ(a.effects->recentOneShots().back().clip->name, "click");
        }
    }
}

TEST(AudioManager, ALaterCopyDoesNotApplyTheQualityAgain) {
    Audio a(0, 0, "Menu");
    // Written after the scene has loaded yet still applied, because the manager reads the quality
    // on its first frame and not during the load.
    a.rt.prefs().SetInt(PrefKeys::Quality, 1);
    a.run.frames(1);
    ASSERT_EQ(a.rt.app().qualityLevel, 1);
    // Changed in the settings panel: takes effect at the next start of the game,
    // not when the next scene brings its own copy of the manager.
    a.rt.prefs().SetInt(PrefKeys::Quality, 0);
    a.rt.loadSceneNow("Race");
    // The race scene's own manager gets two frames in which it could apply the new 0; the level
    // must stay at 1.
    a.run.frames(2);
    EXPECT_EQ(a.rt.app().qualityLevel, 1);
    EXPECT_EQ(a.rt.findObjectsOfType<SettingController>(true).size(), 1u);
}

TEST(AudioManager, AStoredQualityThatIsNoLevelIsLoggedAndLeavesTheEngineAsItIs) {
    // The levels are 0 to 2, so -1 and 3 sit just outside each end and 99 lies far beyond.
    for (int stored : {-1, 3, 99}) {
        SCOPED_TRACE(stored);
        Runtime rt;
        HeadlessRunner run(rt);
        auto log = std::make_shared<CaptureSink>();
        rt.log().addSink(log);
        rt.prefs().SetInt(PrefKeys::Quality, stored);
        auto& o = rt.createObject("AudioManager");
        auto& bg = o.addComponent<AudioSource>();
        auto& s = o.addComponent<SettingController>();
        s.BGMusic = bg.ref<AudioSource>();
        run.frames(1);
        EXPECT_EQ(rt.app().qualityLevel, 2);
        EXPECT_TRUE(log->contains(
            fmt::format("SettingController: stored Quality {} is not a quality level", stored)));
    }
}
