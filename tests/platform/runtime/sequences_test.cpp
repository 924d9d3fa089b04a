// Timed sequences: the four waits, nesting, and when a sequence stops.
#include "probe.hpp"

#include <stdexcept>

#include "platform/runtime/sequence.hpp"

using namespace berm;
using namespace berm::testing;

namespace {

enum class Wait { Scaled, Real, Next, End };

// Waits once and writes the frame it resumed in.
Sequence waitOnce(Runtime* rt, Wait wait, float seconds, long* resumedIn) {
    // The parameters are copied into the coroutine's frame, so the runtime and the number behind
    // `resumedIn` must outlive the sequence. If the wait never ends, that number keeps the
    // caller's starting value. `seconds` matters only to the first two waits.
    switch (wait) {
    case Wait::Scaled:
        co_await WaitSeconds{seconds};
        break;
    case Wait::Real:
        co_await WaitRealSeconds{seconds};
        break;
    case Wait::Next:
        co_await NextFrame{};
        break;
    case Wait::End:
        co_await EndOfFrame{};
        break;
    }
    *resumedIn = rt->time().frameCount();
}

// Notes "tick" once a frame for `count` frames.
Sequence ticks(Probe* p, int count) {
    // Waits before it notes, so starting the sequence leaves no tick by itself. Started before
    // frame 1 with a count of 2, it ticks in frames 1 and 2 and then ends.
    for (int i = 0; i < count; ++i) {
        co_await NextFrame{};
        p->note("tick");
    }
}

// Counts how many of its frames are still alive.
struct Alive {
    int* count;
    explicit Alive(int* c) : count(c) { ++*count; }
    // Destroying a suspended coroutine's frame runs the destructors of its live locals, so the
    // count falls even when the sequence is stopped in the middle of a loop.
    ~Alive() { --*count; }
    // A copy would lower the count without having raised it.
    Alive(const Alive&) = delete;
    Alive& operator=(const Alive&) = delete;
};

Sequence forever(Probe* p, int* alive) {
    // The loop below has no exit, so this guard goes only when the sequence's frame is destroyed.
    // That makes a count of 0 proof that the frame was freed, not just left suspended.
    Alive guard(alive);
    for (;;) {
        co_await NextFrame{};
        p->note("tick");
    }
}

class SequencesTest : public RuntimeTest {
protected:
    SequencesTest() { journal.withFixedSteps = false; }
};

TEST_F(SequencesTest, EachWaitResumesInItsFrame) {
    // The runner's frames last 1/60 s, so half a second is 30 frames: started in frame 1, the wait
    // ends in frame 31. At half speed scaled time needs 60 frames, hence 61. While paused, scaled
    // time stands still and the wait never ends, but a real wait still ends in frame 31.
    struct Case {
        const char* what;
        Wait wait;
        float seconds;
        float timeScale;
        long wantFrame; // started in the every-frame steps of frame 1; -1: not within 100 frames
    } cases[] = {
        {"scaled half second", Wait::Scaled, 0.5f, 1, 31},
        {"scaled at half speed", Wait::Scaled, 0.5f, 0.5f, 61},
        {"scaled while paused", Wait::Scaled, 0.5f, 0, -1},
        {"zero seconds is the next frame", Wait::Scaled, 0, 1, 2},
        {"real half second", Wait::Real, 0.5f, 1, 31},
        {"real while paused", Wait::Real, 0.5f, 0, 31},
        {"real second", Wait::Real, 1.0f, 1, 61},
        {"next frame", Wait::Next, 0, 1, 2},
        {"end of this frame", Wait::End, 0, 1, 1},
    };
    for (const auto& c : cases) {
        // A new runtime per case starts the frame count afresh and keeps one case's time scale
        // away from the next.
        Runtime local;
        Journal j;
        Probe& p = local.createObject("p").addComponent<Probe>(j, "p");
        local.time().setTimeScale(c.timeScale);
        // Also the expected result of the paused case, where nothing ever writes to it.
        long resumed = -1;
        p.onUpdate = [&](Probe& self) {
            // The hook runs in each frame, so without this check a new sequence would start every
            // time and overwrite `resumed`.
            if (self.runtime().time().frameCount() == 1)
                self.StartCoroutine(waitOnce(&local, c.wait, c.seconds, &resumed));
        };
        HeadlessRunner(local).frames(100);
        EXPECT_EQ(resumed, c.wantFrame) << c.what;
    }
}

TEST_F(SequencesTest, ASequenceRunsAtOnceUntilItsFirstWait) {
    Probe& p = probe("p");
    long resumed = -1;
    p.StartCoroutine(ticks(&p, 2));
    // Started outside a frame, this wait ends at the end of the next frame to run, which is frame
    // 1.
    p.StartCoroutine(waitOnce(&rt, Wait::End, 0, &resumed));
    EXPECT_TRUE(journal.count("p:tick") == 0);
    run.frames(3);
    EXPECT_EQ(journal.count("p:tick"), 2);
    EXPECT_EQ(resumed, 1);
}

Sequence inner(Probe* p) {
    p->note("inner starts");
    co_await NextFrame{};
    p->note("inner after a frame");
    co_await WaitSeconds{0.1f};
    p->note("inner done");
}

Sequence outer(Probe* p) {
    p->note("outer starts");
    // Awaiting another sequence suspends this one until that one has run to its end, however many
    // waits it contains.
    co_await inner(p);
    p->note("outer resumes");
    co_await inner(p);
    p->note("outer done");
}

TEST_F(SequencesTest, AwaitingASequenceRunsItToItsEndInsideTheCaller) {
    Probe& p = probe("p");
    run.frames(1);
    // Clears the steps of the first frame, so that only what `StartCoroutine` itself causes is
    // compared next.
    journal.take();
    p.StartCoroutine(outer(&p));
    // Both notes are there before any frame runs: the inner sequence also starts at once and goes
    // on to its first wait within the same call.
    EXPECT_EQ(journal.take(), (Steps{"p:outer starts", "p:inner starts"}));
    run.frames(1);
    // A sequence waiting for the next frame resumes after Update and before LateUpdate.
    EXPECT_EQ(stepsOf("p"), (Steps{"Update", "inner after a frame", "LateUpdate"}));
    journal.take();
    // Six frames of 1/60 s cover the 0.1 s wait. In the pass where the inner sequence ends, the
    // outer one resumes and starts the second inner one right away.
    run.frames(6); // 0.1 s
    EXPECT_EQ(stepsOf("p").back(), "LateUpdate");
    EXPECT_EQ(journal.count("p:inner done"), 1);
    EXPECT_EQ(journal.count("p:outer resumes"), 1);
    EXPECT_EQ(journal.count("p:inner starts"), 1) << "the second inner started in the same pass";
    // The second inner sequence needs one frame and then six more, so ten leave room to spare.
    run.frames(10);
    EXPECT_EQ(journal.count("p:outer done"), 1);
}

TEST_F(SequencesTest, DeactivationStopsTheSequenceAtItsNextWaitForGood) {
    Probe& p = probe("p");
    int alive = 0;
    p.StartCoroutine(forever(&p, &alive));
    run.frames(3);
    EXPECT_EQ(journal.count("p:tick"), 3);
    p.gameObject().setActive(false);
    run.frames(3);
    p.gameObject().setActive(true);
    run.frames(3);
    EXPECT_EQ(journal.count("p:tick"), 3) << "reactivation does not bring it back";
    EXPECT_EQ(alive, 0) << "its frame was freed";
}

Sequence hidesItself(Probe* p) {
    co_await NextFrame{};
    p->gameObject().setActive(false);
    // Deactivating the object doesn't cut the running code short. It goes on to the next
    // `co_await`, and there it is not resumed again.
    p->note("runs on to its wait");
    co_await NextFrame{};
    p->note("never");
}

TEST_F(SequencesTest, ASequenceThatDeactivatesItsObjectStopsAtItsNextWait) {
    Probe& p = probe("p");
    p.StartCoroutine(hidesItself(&p));
    run.frames(3);
    EXPECT_EQ(journal.count("p:runs on to its wait"), 1);
    EXPECT_EQ(journal.count("p:never"), 0);
}

TEST_F(SequencesTest, DeactivatingAnAncestorStopsTheSequencesBelowIt) {
    GameObject& root = rt.createObject("root");
    Probe& p = probe("p", &root.transform());
    int alive = 0;
    p.StartCoroutine(forever(&p, &alive));
    run.frames(1);
    // Switched off and on again with no frame in between. The sequence must still be stopped, so
    // the change has to take effect at the deactivation itself, not through a look at the active
    // state in the next frame.
    root.setActive(false);
    root.setActive(true);
    run.frames(3);
    EXPECT_EQ(journal.count("p:tick"), 1);
    EXPECT_EQ(alive, 0);
}

TEST_F(SequencesTest, DestructionStopsTheSequenceAfterTheFrame) {
    Probe& p = probe("p");
    int alive = 0;
    p.StartCoroutine(forever(&p, &alive));
    run.frames(1);
    p.gameObject().destroy();
    run.frames(3);
    // The object lives to the end of the frame after the request, so one more tick.
    EXPECT_EQ(journal.count("p:tick"), 2);
    EXPECT_EQ(alive, 0);
}

TEST_F(SequencesTest, SequencesEndWithTheirSceneButSurviveOnCarriedObjects) {
    int sceneAlive = 0, keptAlive = 0;
    // Filled in by the builder while `loadSceneNow` runs. The pointer stays usable after the
    // second load because its object is marked to survive.
    Probe* kept = nullptr;
    rt.registerScene("one", 0, [&](Runtime& r) {
        Probe& p = r.createObject("local").addComponent<Probe>(journal, "local");
        p.StartCoroutine(forever(&p, &sceneAlive));
        kept = &r.createObject("kept").addComponent<Probe>(journal, "kept");
        r.dontDestroyOnLoad(kept->gameObject());
        kept->StartCoroutine(forever(kept, &keptAlive));
    });
    rt.registerScene("two", 1, [](Runtime& r) { r.createObject("two"); });
    ASSERT_TRUE(rt.loadSceneNow("one"));
    run.frames(2);
    rt.LoadScene("two");
    // The first of these frames still belongs to scene one and ends with the load, so the local
    // sequence ticks 2 + 1 = 3 times, while the carried one ticks in all 2 + 3 = 5 frames.
    run.frames(3);
    EXPECT_EQ(journal.count("local:tick"), 3) << "two frames and the one in which the load ran";
    EXPECT_EQ(sceneAlive, 0);
    EXPECT_EQ(journal.count("kept:tick"), 5);
    EXPECT_EQ(keptAlive, 1);
}

TEST_F(SequencesTest, StopAllCoroutinesStopsOnlyThatBehaviour) {
    GameObject& o = rt.createObject("o");
    // Both probes sit on one object, so stopping by object instead of by behaviour would silence
    // `b` as well.
    Probe& a = probeOn(o, "a");
    Probe& b = probeOn(o, "b");
    int aliveA = 0, aliveB = 0;
    a.StartCoroutine(forever(&a, &aliveA));
    b.StartCoroutine(forever(&b, &aliveB));
    run.frames(1);
    a.StopAllCoroutines();
    run.frames(2);
    EXPECT_EQ(journal.count("a:tick"), 1);
    EXPECT_EQ(journal.count("b:tick"), 3);
    EXPECT_EQ(aliveA, 0);
}

TEST_F(SequencesTest, StartingOnAnInactiveObjectLogsAnErrorAndRunsNothing) {
    Probe& p = probe("sleeper");
    p.gameObject().setActive(false);
    int alive = 0;
    p.StartCoroutine(forever(&p, &alive));
    EXPECT_TRUE(capture->contains(
        "Coroutine couldn't be started because the game object 'sleeper' is inactive!"));
    // Zero means that no frame of the refused sequence is left holding its guard.
    EXPECT_EQ(alive, 0);
    // Activating the object later must not start the refused sequence, since the request was
    // dropped and not queued.
    p.gameObject().setActive(true);
    run.frames(2);
    EXPECT_EQ(journal.count("sleeper:tick"), 0);
}

Sequence fails(Probe* p) {
    co_await NextFrame{};
    p->note("about to fail");
    throw std::runtime_error("bad waypoint");
}

Sequence failsInside(Probe* p) {
    // The exception leaves `fails` through this await and ends the awaiting sequence too, so the
    // note below is not reached.
    co_await fails(p);
    p->note("never");
}

TEST_F(SequencesTest, AFaultInASequenceIsLoggedAndEndsOnlyThatSequence) {
    Probe& p = probe("p");
    int alive = 0;
    p.StartCoroutine(failsInside(&p));
    p.StartCoroutine(forever(&p, &alive));
    run.frames(3);
    EXPECT_EQ(journal.count("p:about to fail"), 1);
    EXPECT_EQ(journal.count("p:never"), 0);
    // One fault gives one error, although it passes through two nested sequences. The other
    // sequence on the same probe goes on and ticks in all three frames.
    EXPECT_EQ(errorCount(), 1);
    EXPECT_TRUE(capture->contains("bad waypoint"));
    EXPECT_TRUE(capture->contains("'p'"));
    EXPECT_EQ(journal.count("p:tick"), 3);
}

// Sequences listed among the named operations start by name, also from a delayed call.
struct Named : Probe {
    using Probe::Probe;
    void listOperations(Operations& ops) override {
        // Ties the name to the member function, so that `StartCoroutine` and `Invoke` can both
        // find the sequence by its string.
        ops.addSequence("Countdown", &Named::Countdown);
    }
    Sequence Countdown() {
        note("3");
        co_await WaitSeconds{1};
        note("go");
    }
};

TEST_F(SequencesTest, SequencesStartByName) {
    auto& n = rt.createObject("n").addComponent<Named>(journal, "n");
    EXPECT_TRUE(n.StartCoroutine("Countdown"));
    EXPECT_EQ(journal.count("n:3"), 1);
    n.Invoke("Countdown", 0.5f);
    // The direct start notes "go" after about 1 s. The delayed one begins at about 0.5 s and ends
    // at about 1.5 s, so 1.6 s covers both.
    run.seconds(1.6);
    EXPECT_EQ(journal.count("n:3"), 2);
    EXPECT_EQ(journal.count("n:go"), 2);
    // An unknown name is reported by a false result and a logged error, not by an exception.
    EXPECT_FALSE(n.StartCoroutine("NoSuchSequence"));
    EXPECT_TRUE(capture->contains("no operation 'NoSuchSequence'"));
}

} // namespace
