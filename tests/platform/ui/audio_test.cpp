/*
 * Drives audio sources and listeners through a headless runtime and checks when a source counts as
 * playing, how loud it is and which listener is live. Time moves only through run.frames, so
 * lengths are checked to the frame: still playing one frame before the end, silent on the next.
 * Sources come from the source() helper, which fills in their fields before the creation steps
 * run. Refused plays are checked through the warnings the shared fixture captures.
 */
#include <gtest/gtest.h>

#include "platform/runtime/audio.hpp"
#include "tests/platform/ui/ui_fixture.hpp"

using namespace berm;

namespace {

class AudioTest : public berm::testing::SceneTest {
protected:
    // A source built the way a scene builds it: fields set before creation runs.
    AudioSource& source(AudioClipHandle clip, bool playOnAwake = false, bool active = true) {
        // The scope stays open until the return, so the source wakes with its clip, its flag and
        // the object's active state in place. Without it, play-on-awake would be decided before
        // the clip is set.
        Runtime::BuildScope build(rt);
        auto& o = rt.createObject("speaker");
        o.setActive(active);
        auto& s = o.addComponent<AudioSource>();
        // The handle is a by-value parameter, so moving it leaves the caller's own, such as
        // second, usable for further sources.
        s.clip = std::move(clip);
        s.playOnAwake = playOnAwake;
        return s;
    }
    // At 1/60 s a frame and pitch 1 these last 60 and 30 frames, from which the frame counts in
    // the tests follow.
    AudioClipHandle second = makeAudioClip("GamePlayClip", 1.0f);
    AudioClipHandle beep = makeAudioClip("beep", 0.5f);
};

TEST_F(AudioTest, ClipPlaysForItsLengthInRealTimeScaledByPitch) {
    // Length in frames is 60 divided by the size of the pitch: 30 at pitch 2, 120 at 0.5, and 60
    // at -1, where the sign makes no difference. A time scale of 0 changes nothing, as clips run
    // in real time.
    struct Case {
        float timeScale, pitch;
        int frames; // 1/60 s frames until it ends
    } cases[] = {{1, 1, 60}, {0, 1, 60}, {1, 2, 30}, {1, 0.5f, 120}, {1, -1, 60}};
    for (const auto& c : cases) {
        rt.time().setTimeScale(c.timeScale);
        AudioSource& s = source(second);
        s.setPitch(c.pitch);
        s.Play();
        // Stopping one frame short pins the length from both sides: a clip that ends early fails
        // the first check, one that runs long fails the second.
        run.frames(c.frames - 1);
        EXPECT_TRUE(s.isPlaying()) << "scale " << c.timeScale << " pitch " << c.pitch;
        run.frames(1);
        EXPECT_FALSE(s.isPlaying()) << "scale " << c.timeScale << " pitch " << c.pitch;
    }
}

TEST_F(AudioTest, LoopingClipKeepsPlayingAndWrapsItsTime) {
    AudioSource& s = source(second);
    s.loop = true;
    s.Play();
    // 615 frames are 10.25 s, so ten rounds of the 1 s clip leave 0.25 s on its clock.
    run.frames(10 * 60 + 15);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.25, 1e-3);
}

TEST_F(AudioTest, PlayStartsTheClipAgainFromItsBeginning) {
    AudioSource& s = source(second);
    s.Play();
    run.frames(40);
    s.Play();
    // By now 99 frames have passed since the first Play, more than the clip's 60, so only a
    // restart explains that it still plays.
    run.frames(59);
    EXPECT_TRUE(s.isPlaying());
    run.frames(1);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.playCount(), 2);
}

// Starts the source from its Update step, like the countdown does.
class Starter : public Behaviour {
public:
    // Must be set before go is raised, as Update uses it without a check.
    AudioSource* target = nullptr;
    bool go = false;
    void Update() override {
        if (go)
            target->Play();
        go = false;
    }
};

TEST_F(AudioTest, ClipStartedDuringAFrameCountsItsLengthFromTheNextFrame) {
    // Whether the starter steps before or after the source, the clip lasts 60 frames.
    for (bool starterFirst : {true, false}) {
        // Creating the starter before or after the source is what varies which of them steps
        // first.
        Starter* starter = nullptr;
        if (starterFirst)
            starter = &rt.createObject("countdown").addComponent<Starter>();
        AudioSource& s = source(second);
        if (!starterFirst)
            starter = &rt.createObject("countdown").addComponent<Starter>();
        starter->target = &s;
        run.frames(1);
        starter->go = true;
        // The frame in which Play is called does not count towards the length. If it did when the
        // starter steps first, the clip would end a frame early and the check after the next 59
        // frames would fail.
        run.frames(1);
        ASSERT_TRUE(s.isPlaying());
        run.frames(59);
        EXPECT_TRUE(s.isPlaying()) << "starter first: " << starterFirst;
        run.frames(1);
        EXPECT_FALSE(s.isPlaying()) << "starter first: " << starterFirst;
    }
}

TEST_F(AudioTest, ListenerPauseHoldsEverySourceUntilUnpaused) {
    AudioSource& music = source(second);
    AudioSource& effects = source(nullptr);
    music.Play();
    effects.PlayOneShot(beep);
    // 15 frames are 0.25 s, which leaves 15 frames of the beep and 45 of the music for after the
    // pause.
    run.frames(15);
    rt.audioListener().paused = true;
    run.frames(600);
    EXPECT_TRUE(music.isPlaying()) << "paused, not stopped";
    EXPECT_NEAR(music.time(), 0.25, 1e-3);
    EXPECT_TRUE(effects.isPlaying());
    rt.audioListener().paused = false;
    run.frames(15);
    EXPECT_FALSE(effects.isPlaying()) << "the beep had 0.25 s left";
    // The music has now heard 15 + 15 + 29 = 59 frames; the 600 paused ones are not counted.
    run.frames(29);
    EXPECT_TRUE(music.isPlaying());
    run.frames(1);
    EXPECT_FALSE(music.isPlaying());
}

TEST_F(AudioTest, OneShotsPlayOverTheClipAndAreRecorded) {
    AudioSource& s = source(second);
    s.Play();
    s.PlayOneShot(beep, 0.5f);
    run.frames(1);
    s.PlayOneShot(beep);
    ASSERT_EQ(s.recentOneShots().size(), 2u);
    EXPECT_EQ(s.recentOneShots()[0].clip, beep);
    EXPECT_FLOAT_EQ(s.recentOneShots()[0].volumeScale, 0.5f);
    EXPECT_EQ(s.playCount(), 1) << "one-shots do not restart the clip";

    // After a Stop a new beep sounds for its own 0.5 s.
    s.Stop();
    EXPECT_FALSE(s.isPlaying()) << "Stop silences one-shots too";
    s.PlayOneShot(beep);
    run.frames(29);
    EXPECT_TRUE(s.isPlaying());
    // isPlaying covers the clip and the one-shots together, while isClipPlaying answers for the
    // clip alone.
    EXPECT_FALSE(s.isClipPlaying());
    run.frames(1);
    EXPECT_FALSE(s.isPlaying());

    // The record keeps only the latest ones.
    for (int i = 0; i < 40; ++i)
        s.PlayOneShot(i % 2 ? beep : second);
    // Two beeps at the start, one after the Stop and these 40 make 43. The count runs on while the
    // record is capped, and the last turn has i = 39, so the newest entry is the beep.
    EXPECT_EQ(s.oneShotCount(), 43);
    EXPECT_EQ(s.recentOneShots().size(), AudioSource::kOneShotHistory);
    EXPECT_EQ(s.recentOneShots().back().clip, beep);

    s.PlayOneShot(nullptr);
    EXPECT_TRUE(log->contains("PlayOneShot was called with a null AudioClip."));
    EXPECT_EQ(s.oneShotCount(), 43);
}

TEST_F(AudioTest, PlayOnAwakeStartsTheClipWheneverTheSourceIsEnabled) {
    AudioSource& menu = source(second, true);
    EXPECT_TRUE(menu.isPlaying()) << "plays on creation";
    menu.setEnabled(false);
    EXPECT_FALSE(menu.isPlaying()) << "disabling stops it";
    menu.setEnabled(true);
    EXPECT_TRUE(menu.isPlaying());

    AudioSource& later = source(second, true, false);
    EXPECT_FALSE(later.isPlaying());
    later.gameObject().setActive(true);
    EXPECT_TRUE(later.isPlaying()) << "plays on first activation";

    EXPECT_FALSE(source(second, false).isPlaying());
    EXPECT_FALSE(source(nullptr, true).isPlaying()) << "nothing to play";
    // An explicit Play without a clip does warn, as the next test shows; only the automatic one
    // stays quiet.
    EXPECT_EQ(warnings(), 0) << "play-on-awake without a clip is not a fault";
}

TEST_F(AudioTest, SourceThatCannotPlayWarnsOnceAndStaysSilent) {
    AudioSource& s = source(second, false, false);
    for (int i = 0; i < 50; ++i) // a step that retries every physics step
        s.Play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(warnings(), 1);
    s.gameObject().setActive(true);
    s.Play();
    EXPECT_TRUE(s.isPlaying());

    // The successful Play above re-arms the warning, so the missing clip adds a second one to the
    // single warning from the fifty refused calls.
    s.clip = nullptr;
    s.Play();
    EXPECT_EQ(warnings(), 2) << "warned again after it had played";
}

TEST_F(AudioTest, VolumeStaysInRangeAndMixesWithTheListener) {
    AudioSource& s = source(second);
    struct Case {
        float set, want;
    } cases[] = {{0.8f, 0.8f}, {-1, 0}, {3, 1}};
    for (const auto& c : cases) {
        s.setVolume(c.set);
        EXPECT_FLOAT_EQ(s.volume(), c.want) << c.set;
    }
    s.setVolume(0.8f);
    rt.audioListener().volume = 0.5f;
    // The source's own volume times the listener's: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(s.effectiveVolume(), 0.4f);
    rt.audioListener().volume = 0; // SoundOff
    EXPECT_FLOAT_EQ(s.effectiveVolume(), 0);
    // Back to full, so that the zero below can only come from mute.
    rt.audioListener().volume = 1;
    s.mute = true;
    EXPECT_FLOAT_EQ(s.effectiveVolume(), 0);
}

TEST_F(AudioTest, ActiveListenerIsTheFirstLiveOne) {
    auto& intro = rt.createObject("intro").addComponent<AudioListener>();
    auto& gameplay = rt.createObject("gameplay").addComponent<AudioListener>();
    gameplay.setEnabled(false);
    EXPECT_EQ(AudioListener::active(rt), &intro);
    // Live needs both an active object and an enabled component: intro drops out through its
    // object, gameplay through its component. With neither live the answer is null, not the last
    // one used.
    intro.gameObject().setActive(false);
    EXPECT_EQ(AudioListener::active(rt), nullptr);
    gameplay.setEnabled(true); // the countdown hands over to the next camera
    EXPECT_EQ(AudioListener::active(rt), &gameplay);
}

} // namespace
