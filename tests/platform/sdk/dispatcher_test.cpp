// The main-thread dispatcher: next-frame semantics, worker posts, ordering and
// the join-before-drain rule that keeps worker outcomes deterministic.
#include <atomic>
#include <thread>

#include "tests/platform/sdk/sdk_fixture.hpp"

namespace berm::testing {
namespace {

using sdk::admob::MobileAdsEventExecutor;

// Posts from its every-frame step; created before or after the SDK's executor.
class Poster : public Behaviour {
public:
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate)
            onUpdate();
    }
};

class DispatcherTest : public SdkTest {};

TEST_F(DispatcherTest, MainThreadPostRunsInTheNextFrameWhereverThePosterRuns) {
    // The executor object was created with the environment; this poster runs after it.
    std::vector<long> ranIn;
    long postedIn = -1;
    auto& poster = rt.createObject("poster").addComponent<Poster>();
    poster.onUpdate = [&] {
        if (postedIn < 0) {
            postedIn = frame();
            MobileAdsEventExecutor::ExecuteInUpdate([&] { ranIn.push_back(frame()); });
        }
    };
    frames(3);
    ASSERT_EQ(ranIn.size(), 1u);
    EXPECT_EQ(ranIn[0], postedIn + 1);

    // Posted between frames (as the window does) it runs in the coming frame.
    long before = frame();
    MobileAdsEventExecutor::ExecuteInUpdate([&] { ranIn.push_back(frame()); });
    frames(1);
    ASSERT_EQ(ranIn.size(), 2u);
    EXPECT_EQ(ranIn[1], before + 1);
}

TEST_F(DispatcherTest, JobsRunInPostOrderAndAJobPostedByAJobWaitsAFrame) {
    std::vector<std::string> order;
    MobileAdsEventExecutor::ExecuteInUpdate([&] {
        order.push_back("a@" + std::to_string(frame()));
        MobileAdsEventExecutor::ExecuteInUpdate(
            [&] { order.push_back("c@" + std::to_string(frame())); });
    });
    MobileAdsEventExecutor::ExecuteInUpdate(
        [&] { order.push_back("b@" + std::to_string(frame())); });
    frames(2);
    EXPECT_EQ(order, (std::vector<std::string>{"a@1", "b@1", "c@2"}));
}

TEST_F(DispatcherTest, WorkerPostsRunAtTheNextDrainAfterTheWorkerIsJoined) {
    std::atomic<bool> onMain{false};
    long ranIn = -1;
    env->workers().spawn([&] {
        MobileAdsEventExecutor::ExecuteInUpdate([&] {
            onMain = std::this_thread::get_id() == mainThread;
            ranIn = frame();
        });
    });
    env->awaitWorkers();
    EXPECT_EQ(env->dispatcher().pending(), 1u);
    frames(1);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(ranIn, 1);
    EXPECT_EQ(env->dispatcher().pending(), 0u);
}

TEST_F(DispatcherTest, ManyWorkersPostingAtOnceLoseNothing) {
    std::atomic<int> started{0};
    int ran = 0;
    for (int i = 0; i < 8; ++i)
        env->workers().spawn([&] {
            ++started;
            for (int j = 0; j < 50; ++j)
                MobileAdsEventExecutor::ExecuteInUpdate([&] { ++ran; });
        });
    frames(1);
    EXPECT_EQ(started, 8);
    EXPECT_EQ(ran, 400);
}

TEST_F(DispatcherTest, ScheduledOperationsHonourFramesAndSeconds) {
    struct Case {
        sdk::Latency latency;
        long expectedFrame; // issued between frames 0 and 1
    };
    const Case cases[] = {
        {{0, 0}, 1},     {{1, 0}, 1},
        {{3, 0}, 3},     {{0, 0.51}, 31}, // 0.51 s: frame 31 is the first at or after it
        {{40, 0.1}, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedFrame);
        Runtime local;
        sdk::SdkEnvironment localEnv(local);
        long ran = -1;
        localEnv.schedule(c.latency, [&] { ran = local.time().frameCount(); });
        HeadlessRunner r(local);
        r.frames(60);
        EXPECT_EQ(ran, c.expectedFrame);
    }
}

TEST_F(DispatcherTest, AnOperationIssuedDuringTheUpdateRunsInTheNextOne) {
    long first = -1, second = -1;
    env->schedule({0, 0}, [&] {
        first = frame();
        env->schedule({0, 0}, [&] { second = frame(); });
    });
    frames(3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

TEST(SdkEnvironmentTest, InstallsItselfForItsLifetimeAndSurvivesSceneLoads) {
    EXPECT_EQ(sdk::SdkEnvironment::current(), nullptr);
    Runtime rt;
    rt.registerScene("a", 0, [](Runtime& r) { r.createObject("thing"); });
    {
        sdk::SdkEnvironment env(rt);
        EXPECT_EQ(sdk::SdkEnvironment::current(), &env);
        ASSERT_TRUE(rt.loadSceneNow("a"));
        int ran = 0;
        MobileAdsEventExecutor::ExecuteInUpdate([&] { ++ran; });
        rt.frame(HeadlessRunner::kFrame);
        EXPECT_EQ(ran, 1) << "the executor object must survive the scene load";
    }
    EXPECT_EQ(sdk::SdkEnvironment::current(), nullptr);
    // Without an environment a post is dropped and nothing breaks.
    MobileAdsEventExecutor::ExecuteInUpdate([] { FAIL(); });
    rt.frame(HeadlessRunner::kFrame);
}

} // namespace
} // namespace berm::testing

namespace berm::testing {
namespace {

// A host without threads (the browser) runs the workers' steps on the main
// thread when the workers are joined: the outcome is the threaded one.
class MainThreadWorkersTest : public SdkTest, public ::testing::WithParamInterface<bool> {
protected:
    static sdk::SdkOptions withThreads(bool threads) {
        sdk::SdkOptions o;
        o.workerThreads = threads;
        return o;
    }
    MainThreadWorkersTest() : SdkTest(withThreads(GetParam())) {}
};

TEST_P(MainThreadWorkersTest, WorkerStepsAndTheirPostsRunAtTheNextDrain) {
    const bool threads = GetParam();
    EXPECT_EQ(env->workers().mode(),
              threads ? sdk::WorkerMode::Threads : sdk::WorkerMode::MainThread);
    std::vector<std::string> order;
    std::thread::id workerThread, nestedThread;
    long postedRanIn = -1;
    env->workers().spawn([&] {
        workerThread = std::this_thread::get_id();
        MobileAdsEventExecutor::ExecuteInUpdate([&] {
            order.push_back("first");
            postedRanIn = frame();
        });
        // A worker that starts another: both are joined by the same drain.
        env->workers().spawn([&] {
            nestedThread = std::this_thread::get_id();
            MobileAdsEventExecutor::ExecuteInUpdate([&] { order.push_back("nested"); });
        });
    });
    if (!threads) {
        // Nothing runs inside the caller.
        EXPECT_EQ(workerThread, std::thread::id());
        EXPECT_EQ(env->workers().running(), 1u);
    }
    frames(1);
    EXPECT_EQ(postedRanIn, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "nested"}));
    EXPECT_EQ(workerThread == mainThread, !threads);
    EXPECT_EQ(nestedThread == mainThread, !threads);
    EXPECT_EQ(env->workers().running(), 0u);
}

TEST_P(MainThreadWorkersTest, TheAdNetworkStartsOnTheSameFramesWithOrWithoutThreads) {
    options().admob.initLatency = {5, 0};
    std::atomic<int> completions{0};
    std::vector<long> handedOverIn;
    sdk::admob::MobileAds::Initialize([&](sdk::admob::InitializationStatus) {
        ++completions;
        MobileAdsEventExecutor::ExecuteInUpdate([&] { handedOverIn.push_back(frame()); });
    });
    frames(8);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(sdk::admob::MobileAds::IsInitialized());
    // Due in frame 5, run as a worker's step then, handed over in the next frame.
    EXPECT_EQ(handedOverIn, (std::vector<long>{6}));
}

INSTANTIATE_TEST_SUITE_P(Workers, MainThreadWorkersTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Threads" : "MainThread"; });

} // namespace
} // namespace berm::testing
