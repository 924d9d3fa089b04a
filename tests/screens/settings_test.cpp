// The settings panel: each switch writes its key and its marker; the audio
// manager applies sound and music at its next switch and the quality at the
// next start of the game, from the same save.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "platform/runtime/headless.hpp"
#include "race/pref_keys.hpp"
#include "screens/setting_controller.hpp"
#include "screens/setting_panel.hpp"

using namespace berm;

namespace {

// A fresh folder for a save file, removed afterwards.
class TempDir {
public:
    TempDir() {
        // mkdtemp writes the chosen name over the X characters in place, so it needs a string that
        // can be modified.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "berm-settings-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data()))
            path_ = made;
    }
    ~TempDir() {
        // The error_code overload reports a failed removal without throwing; an exception leaving
        // a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const char* name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

constexpr int kMenuScene = 1;
constexpr int kRaceScene = 3;

// The menu scene with the audio manager and the settings panel; a run of the
// game on the save at `path` (in memory when empty).
struct Game {
    // Held by pointer because the options, with the save file, must be ready before the runtime is
    // built. It is declared before run, which refers to it, so that run is destroyed first.
    std::unique_ptr<Runtime> rt;
    std::unique_ptr<HeadlessRunner> run;
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    SettingController* sound = nullptr;
    AudioSource* music = nullptr;
    SettingPanel* settings = nullptr;
    GameObject *mainPanel = nullptr, *panel = nullptr;
    GameObject *musicOn = nullptr, *musicOff = nullptr, *soundOn = nullptr, *soundOff = nullptr;
    GameObject *qLow = nullptr, *qMedium = nullptr, *qHigh = nullptr;

    explicit Game(const std::string& path = {}) {
        RuntimeOptions options;
        // With an empty path the options keep their default store, so such a test shares no save
        // file with another run.
        if (!path.empty())
            options.prefs = PreferenceStore::open(path);
        rt = std::make_unique<Runtime>(std::move(options));
        run = std::make_unique<HeadlessRunner>(*rt);
        rt->log().addSink(log);
        rt->registerScene("startMenu", kMenuScene, [this](Runtime& r) { build(r); });
        rt->registerScene("Race", kRaceScene, [](Runtime&) {});
    }
    // Runs before the members are destroyed, so the runtime still exists when the sink is taken
    // off.
    ~Game() { rt->log().removeSink(log); }

    // A failed ASSERT returns from start() alone and the calling test goes on, so its next lines
    // may still run with null pointers.
    void start() { ASSERT_TRUE(rt->loadSceneNow("startMenu")); }

    // Called at each load of startMenu, and it sets the pointers below; before start() they are
    // null.
    void build(Runtime& r) {
        auto& audio = r.createObject("Audio");
        music = &audio.addComponent<AudioSource>();
        music->playOnAwake = false;
        sound = &audio.addComponent<SettingController>();
        sound->BGMusic = music->ref<AudioSource>();
        sound->MainManueClip = makeAudioClip("menu", 60);
        sound->GamePlayClip = makeAudioClip("race", 60);
        sound->GamePlaye_index = kRaceScene;

        // The main panel is a separate object and not the settings panel's parent, so one can be
        // hidden while the other shows.
        mainPanel = &r.createObject("MainPanel");
        panel = &r.createObject("SettingsPanel");
        settings = &panel->addComponent<SettingPanel>();
        // Laid out in the editor with every marker showing.
        auto marker = [&](const char* name) -> GameObject& {
            return r.createObject(name, &panel->transform());
        };
        musicOn = &marker("MusicOn");
        musicOff = &marker("MusicOff");
        soundOn = &marker("SoundOn");
        soundOff = &marker("SoundOff");
        qLow = &marker("Low");
        qMedium = &marker("Medium");
        qHigh = &marker("High");
        settings->mainPanel = mainPanel->ref();
        settings->onbutton = musicOn->ref();
        settings->offbutton = musicOff->ref();
        settings->soundoon = soundOn->ref();
        settings->soundoff = soundOff->ref();
        settings->Qlow = qLow->ref();
        settings->Qmedim = qMedium->ref();
        settings->QHigh = qHigh->ref();
    }

    PreferenceStore& prefs() { return rt->prefs(); }
    // Each digit is a marker's own flag: on then off for music and sound, then low, medium and
    // high. Music on, sound off and medium quality give "music 10 sound 01 quality 010".
    std::string markers() const {
        auto on = [](GameObject* o) { return o->activeSelf() ? '1' : '0'; };
        return fmt::format("music {}{} sound {}{} quality {}{}{}", on(musicOn), on(musicOff),
                           on(soundOn), on(soundOff), on(qLow), on(qMedium), on(qHigh));
    }
};

} // namespace

TEST(SettingPanel, EachSwitchWritesItsKeyAndShowsItsMarker) {
    struct Case {
        const char* op;
        std::string_view key;
        int before, value;
        const char* markers; // after the switch; the other settings on and high
    };
    // Each case starts from a value other than the one it ends with, so a switch that does nothing
    // fails on the key.
    const Case cases[] = {
        {"musicoff", PrefKeys::Music, 0, 1, "music 01 sound 10 quality 001"},
        {"mucicon", PrefKeys::Music, 1, 0, "music 10 sound 10 quality 001"},
        {"Soundoff", PrefKeys::Sound, 0, 1, "music 10 sound 01 quality 001"},
        {"Soundon", PrefKeys::Sound, 1, 0, "music 10 sound 10 quality 001"},
        {"low", PrefKeys::Quality, 2, 0, "music 10 sound 10 quality 100"},
        {"medium", PrefKeys::Quality, 0, 1, "music 10 sound 10 quality 010"},
        {"High", PrefKeys::Quality, 1, 2, "music 10 sound 10 quality 001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        Game g;
        g.prefs().SetInt(PrefKeys::Quality, 2);
        // Written after the quality of 2, so that in the three quality cases the case's own
        // starting value replaces it.
        g.prefs().SetInt(c.key, c.before);
        g.start();
        g.run->frames(1);
        EXPECT_TRUE(g.settings->call(c.op));
        EXPECT_EQ(g.prefs().GetInt(c.key), c.value);
        EXPECT_EQ(g.markers(), c.markers);
    }
}

TEST(SettingPanel, TheMarkersStartFromTheStore) {
    struct Case {
        int music, sound, quality;
        const char* markers;
    };
    // The last case stores 9, which matches none of the three levels; the music and sound markers
    // must still be right.
    const Case cases[] = {
        {0, 0, 2, "music 10 sound 10 quality 001"},
        {1, 1, 0, "music 01 sound 01 quality 100"},
        {1, 0, 1, "music 01 sound 10 quality 010"},
        {0, 1, 9, "music 10 sound 01 quality 000"}, // not a quality level: none lit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markers);
        Game g;
        g.prefs().SetInt(PrefKeys::Music, c.music);
        g.prefs().SetInt(PrefKeys::Sound, c.sound);
        g.prefs().SetInt(PrefKeys::Quality, c.quality);
        g.start();
        g.run->frames(1);
        EXPECT_EQ(g.markers(), c.markers);
    }
}

TEST(SettingPanel, SwitchesAreAppliedAtTheNextMusicSwitchNotAtOnce) {
    Game g;
    g.start();
    g.run->frames(1);
    ASSERT_TRUE(g.music->isClipPlaying());
    // The track and the listener are checked before and after SwitchMusic, which separates writing
    // a setting from applying it.
    g.settings->call("musicoff");
    g.settings->call("Soundoff");
    EXPECT_TRUE(g.music->isClipPlaying()) << "the panel only writes";
    EXPECT_EQ(g.rt->audioListener().volume, 1);
    g.sound->SwitchMusic(); // the next menu or race start
    EXPECT_FALSE(g.music->isClipPlaying());
    EXPECT_EQ(g.rt->audioListener().volume, 0);
    g.settings->call("mucicon");
    g.settings->call("Soundon");
    // ToggleMusic applies the stored settings as SwitchMusic does: it restarts the stopped track
    // and brings the volume from 0 back to 1.
    g.sound->ToggleMusic(); // back to the menu from a race
    EXPECT_TRUE(g.music->isClipPlaying());
    EXPECT_EQ(g.rt->audioListener().volume, 1);
}

TEST(SettingPanel, SettingsOutliveTheRunAndQualityTakesEffectAtTheNextStart) {
    // Declared before both games, so it is destroyed after them and the folder goes once neither
    // uses the save.
    TempDir dir;
    const std::string save = dir.file("save.db");
    {
        // The inner block ends the first run before the second opens the same file, so the second
        // game can know the choices only through the save.
        Game first(save);
        first.start();
        first.run->frames(1);
        EXPECT_EQ(first.rt->app().qualityLevel, 0) << "a fresh save reads quality 0";
        first.settings->call("High");
        first.settings->call("musicoff");
        first.settings->call("Soundoff");
        // Two more frames give the manager the chance to pick up the new quality; it must not,
        // since it applied 0 on its first frame.
        first.run->frames(2);
        EXPECT_EQ(first.rt->app().qualityLevel, 0) << "applied once per run";
    }
    Game second(save);
    second.start();
    // Checked before any frame has run: sound and music are already applied by the scene load,
    // while the quality needs the frame that follows.
    EXPECT_FALSE(second.music->isClipPlaying()) << "music off, read from the save";
    EXPECT_EQ(second.rt->audioListener().volume, 0) << "sound off";
    second.run->frames(1);
    EXPECT_EQ(second.rt->app().qualityLevel, 2);
    EXPECT_EQ(second.markers(), "music 01 sound 01 quality 001");
}

TEST(SettingPanel, BackReturnsToTheMainPanel) {
    Game g;
    g.start();
    g.run->frames(1);
    // Puts the panels in the state they have while the settings are open, so BackBtn has to change
    // both.
    g.mainPanel->setActive(false);
    g.settings->call("BackBtn");
    EXPECT_FALSE(g.panel->activeSelf());
    EXPECT_TRUE(g.mainPanel->activeSelf());
}

TEST(SettingPanel, AMissingPieceIsLoggedAndTheRestStillWorks) {
    Game g;
    g.start();
    g.run->frames(1);
    // Cleared after the first frame, so it is the switch itself that meets the gap. It must still
    // store 1 and hide the marker it does have, and the log names the missing field.
    g.settings->offbutton = nullptr;
    g.settings->call("musicoff");
    EXPECT_EQ(g.prefs().GetInt(PrefKeys::Music), 1) << "the player's choice is kept";
    EXPECT_FALSE(g.musicOn->activeSelf());
    EXPECT_TRUE(g.log->contains("SettingPanel: offbutton is not set"));

    // Without a main panel to go back to, BackBtn must leave the settings panel open.
    g.settings->mainPanel = nullptr;
    g.settings->call("BackBtn");
    EXPECT_TRUE(g.panel->activeSelf()) << "no empty screen";
    EXPECT_TRUE(g.log->contains("SettingPanel: mainPanel is not set"));
}
