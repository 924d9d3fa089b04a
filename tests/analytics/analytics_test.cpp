// The analytics components: the start-up dependency check, the events the
// screens send, the engine's custom events, and the inert logging front.
#include "analytics/firebase_analytics.hpp"
#include "analytics/log_events.hpp"
#include "analytics/my_analytics.hpp"
#include "race/pref_keys.hpp"
#include "tests/platform/sdk/sdk_fixture.hpp"

namespace berm::testing {
namespace {

namespace fb = sdk::firebase;

class FirebaseAnalyticsTest : public SdkTest {
protected:
    // Creation is left to the individual tests, since the static event calls can also be made with
    // no component present.
    void createComponent() { rt.createObject("Analytics").addComponent<FirebaseAnalytics>(); }
};

TEST_F(FirebaseAnalyticsTest, TheDependencyCheckSwitchesCollectionOnWhateverItsResult) {
    struct Case {
        const char* status;
        const char* errorLine; // nullptr: none
    };
    const Case cases[] = {
        {"Available", nullptr},
        {"UnavailableUpdaterequired",
         "Could not resolve all Firebase dependencies: UnavailableUpdaterequired"},
        {"UnavailableOther", "Could not resolve all Firebase dependencies: UnavailableOther"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // The fixture's environment is already built with its own options, so each case makes a
        // runtime and an environment of its own with the status it needs.
        Runtime local;
        auto sink = std::make_shared<CaptureSink>();
        local.log().addSink(sink);
        sdk::SdkOptions o;
        // Collection starts off, so finding it on later proves that the check switched it on.
        o.analytics.collectionEnabledAtStart = false;
        o.analytics.dependencyStatus = c.status;
        o.analytics.dependencyLatency = {2, 0};
        sdk::SdkEnvironment localEnv(local, o);
        local.createObject("Analytics").addComponent<FirebaseAnalytics>();
        // The check is started when the component is added, before the first frame.
        EXPECT_EQ(localEnv.analytics().dependencyChecks(), 1);
        HeadlessRunner r(local);
        r.frames(2); // the check completes on a worker started in frame 2
        // Waiting for the workers without running a frame separates the two effects: collection is
        // already on, while the error line still waits for the main thread.
        localEnv.awaitWorkers();
        EXPECT_TRUE(localEnv.analytics().collectionEnabled());
        EXPECT_EQ(sink->lines.size(), 0u) << "the log line is written on the main thread";
        // This frame lets the main thread write the queued line, if the status calls for one.
        r.frames(1);
        if (c.errorLine) {
            ASSERT_EQ(sink->lines.size(), 1u);
            EXPECT_EQ(sink->lines[0].text, c.errorLine);
            EXPECT_EQ(sink->lines[0].level, LogLevel::Error);
        } else {
            EXPECT_TRUE(sink->lines.empty());
        }
    }
}

TEST_F(FirebaseAnalyticsTest, AnEventSentBeforeTheCheckCompletesIsHandedOverAtOnce) {
    // No frame is run after this, so the dependency check cannot have completed when the event is
    // sent.
    createComponent();
    FirebaseAnalytics::Event("MainManue", "MainManue_StartScene", "1");
    EXPECT_EQ(env->analytics().events().size(), 1u);
}

TEST_F(FirebaseAnalyticsTest, TheEventsOfTheMenuAndModeScreens) {
    struct Case {
        const char* event;
        const char* identifier;
    };
    // Every call the screens make; the value is always "1".
    const Case cases[] = {
        {"MainManue", "MainManue_StartScene"}, {"MainManue", "PlayBtnClicked"},
        {"Game_Mode", "RacingMode"},           {"RacingMode", "IL_Mode"},
        {"RacingMode", "Championship_Mode"},   {"Game_Mode", "StuntMode"},
    };
    createComponent();
    frames(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        FirebaseAnalytics::Event(c.event, c.identifier, "1");
        auto events = env->analytics().events();
        ASSERT_FALSE(events.empty());
        // The reference points into the local copy of the list, where the event just sent is the
        // last one.
        const fb::LoggedEvent& e = events.back();
        EXPECT_EQ(e.name, c.event);
        // The identifier is the parameter's key and not its value: "PlayBtnClicked" is sent as a
        // parameter of that name holding "1".
        ASSERT_EQ(e.params.size(), 1u);
        EXPECT_EQ(std::get<std::string>(e.params.at(c.identifier)), "1");
        // The user property is set first, so the event carries it.
        EXPECT_EQ(e.userProperties.at(c.identifier), "1");
        EXPECT_EQ(env->analytics().userProperties().at(c.identifier), "1");
    }
    // The total equals the number of cases, so no call sends two events and the component adds
    // none of its own.
    EXPECT_EQ(env->analytics().events().size(), std::size(cases));
}

TEST_F(FirebaseAnalyticsTest, LevelStartAndLevelUpUseTheStandardEvents) {
    // No component is created here: the static calls must work without one.
    FirebaseAnalytics::Level_Start("Stunt", "4");
    FirebaseAnalytics::Level_Up("Racing", "5");
    auto events = env->analytics().events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, fb::Analytics::EventLevelStart);
    EXPECT_EQ(std::get<std::string>(events[0].params.at(fb::Analytics::ParameterCharacter)),
              "Stunt");
    EXPECT_EQ(std::get<std::string>(events[0].params.at(fb::Analytics::ParameterLevel)), "4");
    EXPECT_EQ(events[1].name, fb::Analytics::EventLevelUp);
    EXPECT_EQ(std::get<std::string>(events[1].params.at(fb::Analytics::ParameterLevel)), "5");
}

class MyAnalyticsTest : public SdkTest {
protected:
    MyAnalytics& component() {
        auto& c = rt.createObject("MyAnalytics").addComponent<MyAnalytics>();
        // One frame lets the component finish starting before a test calls its operations.
        frames(1);
        return c;
    }
};

TEST_F(MyAnalyticsTest, CustomEventsAndTheirResultLines) {
    struct Case {
        const char* op;
        int arg;
        const char* event;
        const char* line;
    };
    // The purchase and unlock events put the argument into their name, while the two level events
    // ignore it and use the stored level. The argument 7 differs from the stored 3 so that the two
    // cannot be confused.
    const Case cases[] = {
        {"GrenadePurchase", 5, "Grenade_5", "GrenadResult==Ok"},
        {"MidkitsPurchase", 2, "Healthbox_2", "Midkits==Ok"},
        {"WeaponUnlocked", 10, "Weapon_Unlocked_10", "WeaponUnlocked==Ok"},
        {"LevelComplete", 7, "Level_Complete_3", "LevelCoplete==Ok"},
        {"LevelFailed", 7, "Level_Failed_3", "Level_Failed_==Ok"},
    };
    rt.prefs().SetInt(PrefKeys::LevelNumber, 3);
    MyAnalytics& c = component();
    EXPECT_EQ(MyAnalytics::_instance.get(), &c);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.op);
        ASSERT_TRUE(c.call(k.op, k.arg));
        ASSERT_FALSE(rt.app().customEvents.empty());
        EXPECT_EQ(rt.app().customEvents.back().name, k.event);
        // The log is not cleared between cases, so this works because each case has a result line
        // of its own.
        EXPECT_TRUE(log->contains(k.line));
    }
}

TEST(LogEventsTest, TheInstanceIsMadeOnceAndItsOperationsDoNothing) {
    LogEvents& a = LogEvents::Instance();
    LogEvents& b = LogEvents::Instance();
    EXPECT_EQ(&a, &b);
    // The instance is not attached to a runtime object; this test makes no runtime at all, so the
    // calls below must get by without one.
    EXPECT_FALSE(a.hasObject());
    a.EventStarted("s", "i", "1");
    a.EventCompleted("s", "i", "1");
    a.EventFailed("s", "i", "1");
    a.Event("s", "i", "1");
}

} // namespace
} // namespace berm::testing
