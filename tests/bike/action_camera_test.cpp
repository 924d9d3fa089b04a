// The intro camera chain that counts a race down: what each link shows and
// plays, and the timings with which the last count releases the clock, the
// computer riders' pedals, the controls and the riders' steering.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bike/action_camera.hpp"
#include "bike/my_controls.hpp"
#include "opponents/all_opponents.hpp"
#include "opponents/mover.hpp"
#include "platform/kits/bike_physics.hpp"
#include "platform/kits/tween.hpp"
#include "platform/physics/physics.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/ui.hpp"
#include "race/pref_keys.hpp"
#include "race/vkt_time_manager.hpp"

namespace {

using berm::GameObject;

// The timing test allows a release to be seen up to two of these steps, about 0.033 s, after its
// nominal moment.
constexpr float kFrame = 1.0f / 60;

// Builds the whole chain by hand. Each shot object carries one actionCamera, and the tests end a
// shot by calling nextCamera themselves. The raw pointers refer to objects created in rt, so they
// are good only while the scene lives.
struct IntroScene {
    berm::Runtime rt;
    berm::HeadlessRunner run{rt};
    std::shared_ptr<berm::CaptureSink> log = std::make_shared<berm::CaptureSink>();

    std::vector<GameObject*> shots;
    std::vector<actionCamera*> links;
    GameObject* gameplay = nullptr;
    berm::AudioListener* ears = nullptr;
    berm::Image* count = nullptr;
    berm::Image* countShadow = nullptr;
    berm::TweenAnimation *countTween = nullptr, *shadowTween = nullptr;
    berm::AudioSource* voice = nullptr;
    berm::Image* go = nullptr;
    berm::AudioSource* goVoice = nullptr;
    GameObject* controls = nullptr;
    myControls* rider = nullptr;
    std::vector<berm::AudioClipHandle> clips;
    std::vector<berm::SpriteHandle> numbers, shadows;

    explicit IntroScene(bool stuntMode = false) {
        rt.log().addSink(log);
        // These three are statics and outlive a scene, so each new scene puts them back. Without
        // this, a test that stops soon after the third count would leave the counter at 4 for the
        // next test.
        actionCamera::counter = 1;
        VKT_TimeManager::isTimerPaused = true;
        mover::isrunning = false;
        rt.prefs().SetInt(PrefKeys::StuntMode, stuntMode ? 1 : 0);
        berm::PhysicsWorld::install(rt);

        berm::Runtime::BuildScope scope(rt);
        // Four clips serve three shots: indexes 0 to 2 are the counts, and index 3 is the sound
        // played with "go".
        for (const char* name : {"count 1", "count 2", "count 3", "go"})
            clips.push_back(berm::makeAudioClip(name, 0.5f));

        GameObject& countObject = rt.createObject("Count");
        count = &countObject.addComponent<berm::Image>();
        countTween = &countObject.addComponent<berm::TweenAnimation>();
        // The shadow hangs under the count because the links are handed only the count; none of
        // their fields is set to the shadow image.
        GameObject& shadowObject = rt.createObject("Count shadow", &countObject.transform());
        countShadow = &shadowObject.addComponent<berm::Image>();
        shadowTween = &shadowObject.addComponent<berm::TweenAnimation>();
        countObject.setActive(false);

        voice = &rt.createObject("Countdown voice").addComponent<berm::AudioSource>();
        voice->playOnAwake = false;

        GameObject& goObject = rt.createObject("Go");
        go = &goObject.addComponent<berm::Image>();
        goVoice = &goObject.addComponent<berm::AudioSource>();
        goVoice->playOnAwake = false;
        goObject.setActive(false);

        controls = &rt.createObject("Controls");
        controls->setActive(false);

        gameplay = &rt.createObject("Gameplay camera");
        // Rig is created before Ears, which makes the listener's object the second child. The last
        // link is given just the gameplay camera as its next, so the listener has to be found from
        // there.
        rt.createObject("Rig", &gameplay->transform());
        GameObject& earsObject = rt.createObject("Ears", &gameplay->transform());
        ears = &earsObject.addComponent<berm::AudioListener>();
        ears->setEnabled(false);
        gameplay->setActive(false);

        // One computer rider: its controls hold the gas once it is released.
        GameObject& bike = berm::makeBicycle(rt, "Opponent bike", {10, 0, 0});
        auto* physics = bike.getComponent<berm::BikePhysics>();
        physics->AI = true;
        rider = &bike.addComponent<myControls>();
        rider->mobileControls = true;
        auto& opponents = rt.createObject("Opponents").addComponent<allOpponents>();
        opponents.cycles.push_back(physics->ref<berm::BikePhysics>());

        // The shots are created in a loop of their own because link k, set up in the next loop,
        // points at shot k + 1, which must already exist.
        for (int k = 0; k < 3; ++k) {
            numbers.push_back(berm::makeSprite("number " + std::to_string(k + 1), {64, 64}));
            shadows.push_back(berm::makeSprite("shadow " + std::to_string(k + 1), {64, 64}));
            shots.push_back(&rt.createObject("Intro shot " + std::to_string(k + 1)));
        }
        for (int k = 0; k < 3; ++k) {
            auto& link = shots[size_t(k)]->addComponent<actionCamera>();
            link.next = k < 2 ? shots[size_t(k + 1)]->ref() : gameplay->ref();
            link.counterText = count->ref<berm::Image>();
            link.myCounter = numbers[size_t(k)];
            link.childcounter = shadows[size_t(k)];
            link.controls = controls->ref();
            link.countdownsound = clips;
            link.soundsource = voice->ref<berm::AudioSource>();
            link.gogo = go->ref<berm::Image>();
            // Only the first shot starts live. The others have both the component disabled and the
            // object inactive, so a handover must undo both, and the first test checks both.
            if (k > 0) {
                link.setEnabled(false); // the previous link turns it on
                shots[size_t(k)]->setActive(false);
            }
            links.push_back(&link);
        }
    }

    // Gives null when nothing has played yet, so a comparison with an expected clip fails cleanly
    // instead of reading the back of an empty list.
    const berm::AudioClip* lastOneShot(const berm::AudioSource& s) const {
        return s.recentOneShots().empty() ? nullptr : s.recentOneShots().back().clip.get();
    }

    // Plays the three intro shots, each ending (and calling nextCamera) after `shot` seconds.
    void playShots(float shot = 2) {
        // No time runs after the last nextCamera call, so the clock read right after playShots is
        // the moment of the third count. A failed assert here leaves this helper, not the test
        // that called it.
        for (actionCamera* link : links) {
            run.seconds(shot);
            ASSERT_TRUE(link->call("nextCamera"));
        }
    }
};

TEST(ActionCamera, EachShotShowsItsCountPlaysItsSoundAndHandsOver) {
    IntroScene s;
    s.run.frames(1);
    for (int k = 0; k < 3; ++k) {
        // The three links share the same two tweens, so a restart shows only as a rise over the
        // number taken just before the call.
        const int restarts = s.countTween->restarts(), shadowRestarts = s.shadowTween->restarts();
        ASSERT_TRUE(s.links[size_t(k)]->call("nextCamera"));
        SCOPED_TRACE("shot " + std::to_string(k + 1));
        EXPECT_TRUE(s.log->contains(std::to_string(k + 1) + " The Counter Camera is"));
        // The counter starts at 1 and goes up once per shot: 2 after the first, 4 after the third.
        EXPECT_EQ(actionCamera::counter, k + 2);
        EXPECT_TRUE(s.count->gameObject().activeSelf());
        EXPECT_EQ(s.count->sprite, s.numbers[size_t(k)]);
        EXPECT_EQ(s.countShadow->sprite, s.shadows[size_t(k)]);
        EXPECT_GT(s.countTween->restarts(), restarts);
        EXPECT_GT(s.shadowTween->restarts(), shadowRestarts);
        EXPECT_EQ(s.lastOneShot(*s.voice), s.clips[size_t(k)].get());
        EXPECT_FALSE(s.shots[size_t(k)]->activeSelf());
        // The first two links just hand over. The last one keeps a pending hideCount and sets
        // activate, because the releases still have to follow from it.
        if (k < 2) {
            EXPECT_TRUE(s.shots[size_t(k + 1)]->activeSelf());
            EXPECT_TRUE(s.links[size_t(k + 1)]->enabled());
            EXPECT_FALSE(s.links[size_t(k)]->IsInvoking("hideCount"));
            EXPECT_FALSE(s.links[size_t(k)]->activate);
        } else {
            EXPECT_TRUE(s.gameplay->activeSelf());
            EXPECT_TRUE(s.links[2]->IsInvoking("hideCount"));
            EXPECT_TRUE(s.links[2]->activate);
        }
        // One second is shorter than the 1.5 s delay after the third count, so the clock must
        // still be paused when the loop ends.
        s.run.seconds(1);
    }
    // Nothing is released before the last count's delay.
    EXPECT_TRUE(VKT_TimeManager::isTimerPaused);
}

// When each release happens, in seconds after the third count.
struct Release {
    // Also serves as a key: the loop below looks for the text "go hidden", so renaming that row
    // means changing the comparison too.
    const char* what;
    float after;
    std::function<bool(const IntroScene&)> done;
};

TEST(ActionCamera, TheLastCountReleasesClockRidersControlsAndSteeringOnTime) {
    IntroScene s;
    s.run.frames(1);
    s.playShots();
    const double t0 = s.rt.time().time();

    const std::vector<Release> table = {
        {"clock runs", 1.5f, [](const IntroScene&) { return !VKT_TimeManager::isTimerPaused; }},
        {"count hidden", 1.5f,
         [](const IntroScene& sc) { return !sc.count->gameObject().activeSelf(); }},
        {"go shown", 1.5f, [](const IntroScene& sc) { return sc.go->gameObject().activeSelf(); }},
        {"go sound", 1.5f, [](const IntroScene& sc) { return sc.goVoice->oneShotCount() == 1; }},
        {"gameplay camera hears", 1.5f, [](const IntroScene& sc) { return sc.ears->enabled(); }},
        {"riders pedal", 2.5f, [](const IntroScene& sc) { return sc.rider->gas; }},
        {"go hidden", 3.3f, [](const IntroScene& sc) { return !sc.go->gameObject().activeSelf(); }},
        {"controls shown", 3.3f, [](const IntroScene& sc) { return sc.controls->activeSelf(); }},
        {"counter back to 1", 3.3f, [](const IntroScene&) { return actionCamera::counter == 1; }},
        {"riders steer", 5.1f, [](const IntroScene&) { return mover::isrunning; }},
    };
    // -1 means not seen yet. A release that never happens keeps it and fails the lower bound
    // below.
    std::vector<double> seen(table.size(), -1);
    // "go hidden" only counts once "go" has been shown.
    bool goShown = false;
    // Seven seconds leave room after the latest release, at 5.1 s.
    for (int frame = 0; frame < 7 * 60; ++frame) {
        s.run.frames(1);
        const double t = s.rt.time().time() - t0;
        goShown = goShown || s.go->gameObject().activeSelf();
        for (size_t i = 0; i < table.size(); ++i) {
            if (seen[i] >= 0 || !table[i].done(s))
                continue;
            // The go image starts inactive, so without this check the row would be recorded on the
            // first frame instead of near 3.3 s.
            if (std::string(table[i].what) == "go hidden" && !goShown)
                continue;
            seen[i] = t;
        }
    }
    for (size_t i = 0; i < table.size(); ++i) {
        // For a delay of 1.5 s the accepted window is 1.499 to about 1.533 s: a hair early for
        // rounding, two frames late for stepping.
        EXPECT_GE(seen[i], table[i].after - 1e-3) << table[i].what;
        EXPECT_LE(seen[i], table[i].after + 2 * kFrame) << table[i].what;
    }
    EXPECT_EQ(s.goVoice->recentOneShots().back().clip, s.clips[3]);
    EXPECT_TRUE(s.links[2]->activate);
}

TEST(ActionCamera, InStuntModeTheRidersStayButTheClockAndControlsGo) {
    IntroScene s(true);
    s.run.frames(1);
    s.playShots();
    // Six seconds pass the last release at 5.1 s, so gas that is still off was held back by the
    // mode and is not merely late.
    s.run.seconds(6);
    EXPECT_FALSE(VKT_TimeManager::isTimerPaused);
    EXPECT_TRUE(s.controls->activeSelf());
    EXPECT_FALSE(s.rider->gas);
    EXPECT_TRUE(mover::isrunning);
}

TEST(ActionCamera, TheCounterIsSharedAndAnotherRaceCountsFromOneAgain) {
    IntroScene s;
    s.run.frames(1);
    s.playShots();
    EXPECT_EQ(actionCamera::counter, 4);
    // The counter goes back to 1 at 3.3 s after the third count, which four seconds cover.
    s.run.seconds(4);
    EXPECT_EQ(actionCamera::counter, 1);
}

TEST(ActionCamera, MissingPiecesAreReportedAndTheChainStillRuns) {
    IntroScene s;
    for (actionCamera* link : s.links) {
        // Indexes 0 and 1 remain, so the first two counts still sound, while the third asks for
        // index 2 and "go" for index 3.
        link->countdownsound.resize(2); // no third count, no go sound
        link->counterText.reset();
    }
    // Cleared after the scene is built, so the step that starts the riders finds nobody to ask and
    // has to carry on to the later releases.
    allOpponents::instance.reset();
    s.run.frames(1);
    s.playShots();
    s.run.seconds(6);
    EXPECT_TRUE(s.log->contains("actionCamera: counterText is not set"));
    EXPECT_TRUE(s.log->contains("actionCamera: sound 2 is outside countdownsound (size 2)"));
    EXPECT_TRUE(s.log->contains("actionCamera: sound 3 is outside countdownsound (size 2)"));
    EXPECT_TRUE(s.log->contains("actionCamera: there is no allOpponents to start the riders"));
    EXPECT_FALSE(VKT_TimeManager::isTimerPaused);
    EXPECT_TRUE(s.controls->activeSelf());
    EXPECT_TRUE(mover::isrunning);
}

} // namespace
