// The analytics SDK: the dependency check's continuations and their threads,
// the collection switch, events, user properties and the JSON-lines file.
#include <atomic>
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/platform/sdk/sdk_fixture.hpp"

namespace berm::testing {
namespace {

using namespace sdk::firebase;

// The tests drive the analytics SDK through its static calls and read the outcome back from the
// environment's analytics service. The dependency check is followed over counted frames, since its
// continuations go either to a worker, which must be joined, or to the main thread in a later
// frame. Event tests then check what is kept, what is dropped and what each event carries. The
// file tests build their own runtime and environment, because the event file depends on how these
// were set up.
class FirebaseSdkTest : public SdkTest {};

TEST_F(FirebaseSdkTest, TheDependencyCheckContinuesOnAWorkerAndOnTheMainThread) {
    options().analytics.dependencyLatency = {3, 0};
    options().analytics.dependencyStatus = "UnavailableUpdaterequired";
    std::atomic<bool> workerOffMain{false};
    std::atomic<int> workerResult{-1};
    bool mainOnMain = false;
    long mainFrame = -1;
    DependencyTask task = FirebaseApp::CheckAndFixDependenciesAsync();
    task.ContinueWith([&](DependencyStatus s) {
        workerOffMain = std::this_thread::get_id() != mainThread;
        workerResult = static_cast<int>(s);
    });
    task.ContinueWithOnMainThread([&](DependencyStatus) {
        mainOnMain = std::this_thread::get_id() == mainThread;
        mainFrame = frame();
    });
    // The check is issued before frame 1 with a latency of three frames, so it is due in frame 3
    // and still open after two.
    frames(2);
    EXPECT_FALSE(task.IsCompleted());
    frames(1);
    // The first continuation runs on a worker. Without this join its result could still be -1 when
    // it is read below.
    env->awaitWorkers();
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(*task.Result(), DependencyStatus::UnavailableUpdaterequired);
    EXPECT_TRUE(workerOffMain);
    EXPECT_EQ(workerResult, static_cast<int>(DependencyStatus::UnavailableUpdaterequired));
    // The main-thread continuation is handed over in the frame after completion: done in frame 3,
    // run in frame 4.
    frames(1);
    EXPECT_TRUE(mainOnMain);
    EXPECT_EQ(mainFrame, 4);

    // A continuation added after completion still runs on a worker.
    std::atomic<bool> late{false};
    task.ContinueWith([&](DependencyStatus) { late = std::this_thread::get_id() != mainThread; });
    // The join also keeps the local flag alive until the worker has written to it.
    env->awaitWorkers();
    EXPECT_TRUE(late);
    // Adding continuations, even a late one, does not start another check.
    EXPECT_EQ(env->analytics().dependencyChecks(), 1);
}

TEST_F(FirebaseSdkTest, EventsAreKeptOnlyWhileCollectionIsOn) {
    Analytics::LogEvent("before", "p", "1");
    Analytics::SetAnalyticsCollectionEnabled(false);
    Analytics::LogEvent("dropped", "p", "1");
    // A property set while collection is off is lost, not held back: it is still absent after
    // collection is turned on again.
    Analytics::SetUserProperty("dropped_too", "1");
    Analytics::SetAnalyticsCollectionEnabled(true);
    // Set before the next event is logged, because an event carries the user properties in force
    // at that time.
    Analytics::SetUserProperty("Championship_Mode", "1");
    Analytics::LogEvent("RacingMode", "Championship_Mode", "1");
    Analytics::LogEvent(Analytics::EventLevelStart,
                        {Parameter(Analytics::ParameterCharacter, "Stunt"),
                         Parameter(Analytics::ParameterLevel, "3"), Parameter("laps", 2)});
    auto events = env->analytics().events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].name, "before");
    EXPECT_EQ(events[1].name, "RacingMode");
    EXPECT_EQ(std::get<std::string>(events[1].params.at("Championship_Mode")), "1");
    EXPECT_EQ(events[1].userProperties.at("Championship_Mode"), "1");
    EXPECT_EQ(events[2].name, "level_start");
    EXPECT_EQ(std::get<std::string>(events[2].params.at("character")), "Stunt");
    // The int 2 is stored as a long long; asking the variant for another type would throw.
    EXPECT_EQ(std::get<long long>(events[2].params.at("laps")), 2);
    EXPECT_EQ(env->analytics().userProperties().count("dropped_too"), 0u);
}

TEST_F(FirebaseSdkTest, InvalidNamesAreDroppedWithAWarning) {
    Analytics::LogEvent("9lives", "p", "1");
    Analytics::LogEvent("has space");
    // A bad parameter name costs only that parameter. The event itself is kept, with no
    // parameters.
    Analytics::LogEvent("ok_event", "bad-name", "1");
    Analytics::SetUserProperty("a_property_name_longer_than_24", "1");
    auto events = env->analytics().events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "ok_event");
    EXPECT_TRUE(events[0].params.empty());
    EXPECT_EQ(log->count("Analytics: event \"9lives\" dropped (invalid name)."), 1);
    EXPECT_TRUE(env->analytics().userProperties().empty());
}

TEST(FirebaseFileTest, EventsAreAppendedAsJsonLinesNextToTheSave) {
    SdkTempDir dir;
    RuntimeOptions o;
    o.prefs = PreferenceStore::open(dir.file("save.db"));
    Runtime rt(std::move(o));
    {
        sdk::SdkEnvironment env(rt);
        EXPECT_EQ(env.analytics().eventFile(), dir.file("analytics.jsonl"));
        // Two frames pass first so that the line written below has a known frame number, 2.
        HeadlessRunner(rt).frames(2);
        Analytics::SetUserProperty("MainManue_StartScene", "1");
        Analytics::LogEvent("MainManue", "MainManue_StartScene", "1");
        Analytics::SetAnalyticsCollectionEnabled(false);
        Analytics::LogEvent("off", "x", "1");
    }
    {
        // A second environment on the same runtime must append to the file: one line from each
        // gives the two expected below.
        sdk::SdkEnvironment env(rt);
        Analytics::LogEvent("Game_Mode", "StuntMode", "1");
    }
    std::ifstream in(dir.file("analytics.jsonl"));
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "MainManue");
    EXPECT_EQ(lines[0]["params"]["MainManue_StartScene"], "1");
    EXPECT_EQ(lines[0]["user_properties"]["MainManue_StartScene"], "1");
    EXPECT_EQ(lines[0]["frame"], 2);
    EXPECT_EQ(lines[1]["event"], "Game_Mode");
}

TEST(FirebaseFileTest, AnUnwritableFileKeepsEventsInMemoryAndSaysSoOnce) {
    SdkTempDir dir;
    Runtime rt;
    auto sink = std::make_shared<CaptureSink>();
    rt.log().addSink(sink);
    sdk::SdkOptions o;
    // A folder where the file should be: it cannot be opened for writing.
    std::filesystem::create_directories(dir.file("taken"));
    o.analytics.eventFile = dir.file("taken");
    sdk::SdkEnvironment env(rt, o);
    Analytics::LogEvent("a");
    // Each event counts as a write failure, but only the first failure is logged.
    Analytics::LogEvent("b");
    EXPECT_EQ(env.analytics().events().size(), 2u);
    EXPECT_EQ(env.analytics().writeFailures(), 2);
    int warnings = 0;
    for (const auto& l : sink->lines)
        warnings += l.text.find("cannot write events") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

} // namespace
} // namespace berm::testing
