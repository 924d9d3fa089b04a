// The frame loop runs its parts in the documented order.
#include "probe.hpp"

#include <utility>

#include "platform/runtime/sequence.hpp"

using namespace berm;
using namespace berm::testing;

namespace {

// Records each fixed step of the simulation.
class JournalPhysics : public PhysicsSystem {
public:
    explicit JournalPhysics(Journal& j) : journal_(j) {}
    // The simulation is handed the fixed step length whatever the frame's own length was, and it
    // notes itself in the same journal as the behaviours, so their relative order can be compared.
    void step(float dt) override {
        journal_.add("physics:step");
        EXPECT_FLOAT_EQ(dt, Time::kFixedDeltaTime);
    }
    // Runs on each scene load, even the first one, when there is no earlier scene to remove.
    void sceneUnloading() override { journal_.add("physics:unloading"); }

private:
    // Held by reference, so the journal must outlive this system, which the runtime takes over
    // through `setPhysics`.
    Journal& journal_;
};

// A probe with one named operation and a sequence that marks its resumptions.
class Orderly : public Probe {
public:
    using Probe::Probe;
    void listOperations(Operations& ops) override { ops.add("called", &Orderly::called); }
    void called() { note("delayed call"); }
    // The two waits resume at different places in a frame: the first between Update and
    // LateUpdate, the second after the late steps. Started in frame 1, both come due in frame 2.
    Sequence later() {
        co_await NextFrame{};
        note("sequence");
        co_await EndOfFrame{};
        note("end of frame");
    }
};

class StepsOrderTest : public RuntimeTest {};

TEST_F(StepsOrderTest, OneFrameRunsEveryPartInOrder) {
    rt.setPhysics(std::make_unique<JournalPhysics>(journal));
    // Set when the builder runs inside `loadSceneNow`. It dangles once the second scene has
    // replaced the first, so it must not be used after the second frame.
    Orderly* p = nullptr;
    rt.registerScene("first", 0, [&](Runtime& r) {
        p = &r.createObject("p").addComponent<Orderly>(journal, "p");
        r.createObject("victim").addComponent<Probe>(journal, "victim");
    });
    rt.registerScene("second", 1, [&](Runtime& r) {
        r.createObject("next").addComponent<Probe>(journal, "next");
    });
    ASSERT_TRUE(rt.loadSceneNow("first"));
    EXPECT_EQ(journal.take(), (Steps{"physics:unloading", "p:Awake", "p:OnEnable", "victim:Awake",
                                     "victim:OnEnable"}));

    // First frame: no fixed step is due yet (1/60 s < 0.02 s).
    p->onUpdate = [](Probe& self) {
        // The cast holds because this hook is set only on `p`, which was created as an Orderly.
        auto& me = static_cast<Orderly&>(self);
        // The delay is shorter than a frame, yet the call isn't made in the frame that asks for
        // it. It comes due in the second one, as does the sequence started next.
        me.Invoke("called", 0.01f);
        me.StartCoroutine(me.later());
    };
    rt.frame(1.0 / 60);
    EXPECT_EQ(journal.take(), (Steps{"p:Start", "victim:Start", "p:Update", "victim:Update",
                                     "p:LateUpdate", "victim:LateUpdate"}));

    // Second frame: one fixed step, the delayed call and both waits come due,
    // the victim is destroyed and a scene load is asked for.
    rt.input().keyDown("space");
    // The key went down before the frame, and the fixed step must see it although it runs ahead of
    // Update.
    p->onFixedUpdate = [](Probe& self) {
        if (self.runtime().input().GetKeyDown("space"))
            self.note("input seen");
    };
    // Replaces the first frame's hook, which would otherwise schedule another call and start
    // another sequence.
    p->onUpdate = [](Probe& self) {
        // `p` comes before the victim in the pass, so the victim loses its Update and LateUpdate
        // in this very frame. Its OnDisable and OnDestroy still wait for the end of the frame.
        self.runtime().find("victim")->destroy();
        self.runtime().LoadScene("second");
    };
    // The clock reaches 2/60 s, about 0.033 s, which is past 0.02 s but short of 0.04 s, so
    // exactly one fixed step is due.
    rt.frame(1.0 / 60);
    // The end of the frame has its own order: sequences waiting for it, then destroyed objects,
    // then the old scene's removal and the new scene's build. The new probe's Start is left to the
    // next frame.
    EXPECT_EQ(journal.take(), (Steps{
                                  "p:FixedUpdate",
                                  "p:input seen",
                                  "victim:FixedUpdate",
                                  "physics:step",
                                  "p:Update",
                                  // the victim is destroyed: no more steps for it
                                  "p:delayed call",
                                  "p:sequence",
                                  "p:LateUpdate",
                                  "p:end of frame",
                                  "victim:OnDisable",
                                  "victim:OnDestroy",
                                  "physics:unloading",
                                  "p:OnDisable",
                                  "p:OnDestroy",
                                  "next:Awake",
                                  "next:OnEnable",
                              }));
    EXPECT_EQ(rt.activeSceneName(), "second");
}

TEST_F(StepsOrderTest, EveryFixedStepRunsBehavioursThenTheSimulation) {
    rt.setPhysics(std::make_unique<JournalPhysics>(journal));
    probe("a");
    probe("b");
    rt.frame(1.0 / 60); // first frame steps; nothing due
    journal.take();
    // About 0.067 s of time against steps of 0.02 s gives three whole steps; the rest is too short
    // for a fourth. They run before the frame's single Update.
    rt.frame(0.05); // 0.0167 + 0.05 of scaled time: three steps
    Steps want;
    for (int i = 0; i < 3; ++i)
        want.insert(want.end(), {"a:FixedUpdate", "b:FixedUpdate", "physics:step"});
    want.insert(want.end(), {"a:Update", "b:Update", "a:LateUpdate", "b:LateUpdate"});
    EXPECT_EQ(journal.take(), want);
}

TEST_F(StepsOrderTest, PhysicsStepSeesTheFixedClock) {
    struct Clock : PhysicsSystem {
        Runtime* rt = nullptr;
        std::vector<double> times;
        void step(float) override {
            EXPECT_TRUE(rt->time().inFixedStep());
            EXPECT_FLOAT_EQ(rt->time().deltaTime(), 0.02f);
            times.push_back(rt->time().time());
        }
    };
    // The runtime takes ownership below, but moving the pointer doesn't move the object, so the
    // reference `c` still reaches the recorded times.
    auto clock = std::make_unique<Clock>();
    clock->rt = &rt;
    Clock& c = *clock;
    rt.setPhysics(std::move(clock));
    // One long frame of 0.1 s holds five steps of 0.02 s, and their clock reads 0.02, 0.04 and so
    // on up to 0.1. Afterwards the frame's own delta must be back in place.
    rt.frame(0.1);
    ASSERT_EQ(c.times.size(), 5u);
    for (size_t i = 0; i < c.times.size(); ++i)
        EXPECT_NEAR(c.times[i], 0.02 * static_cast<double>(i + 1), 1e-6);
    EXPECT_FALSE(rt.time().inFixedStep());
    EXPECT_NEAR(rt.time().deltaTime(), 0.1, 1e-6);
}

TEST_F(StepsOrderTest, ObjectsStepInCreationOrderAndBehavioursInTheirOrder) {
    GameObject& first = rt.createObject("first");
    probeOn(first, "first.1");
    probe("second");
    // Added after "second" exists, but it still steps ahead of it: the object's creation comes
    // first in the order, and the order of its behaviours second.
    probeOn(first, "first.2");
    journal.take();
    rt.frame(1.0 / 60);
    EXPECT_EQ(
        journal.take(),
        (Steps{"first.1:Start", "first.2:Start", "second:Start", "first.1:Update", "first.2:Update",
               "second:Update", "first.1:LateUpdate", "first.2:LateUpdate", "second:LateUpdate"}));
}

// Behaviours without a frame step (most of a race scene) are skipped by the
// frame loop; changes made during a pass still reach the rest of that pass in
// object order, as a scan of every object would.
struct Silent : Behaviour {};

TEST_F(StepsOrderTest, ChangesDuringAPassReachItsRestAmongBehavioursWithoutSteps) {
    for (int i = 0; i < 3; ++i)
        rt.createObject("idle").addComponent<Silent>();
    // Created before the shelf and the hidden object, so its Update comes first and the pass has
    // yet to reach whatever it changes.
    Probe& boss = probe("boss");
    GameObject& shelf = rt.createObject("shelf");
    shelf.addComponent<Silent>();
    Probe& sleeper = probeOn(shelf, "sleeper");
    // Disabled before a frame has run, so its Start is still owed and must come when it is
    // enabled.
    sleeper.setEnabled(false);
    GameObject& hidden = rt.createObject("hidden");
    probeOn(hidden, "hidden");
    hidden.setActive(false);
    run.frames(2); // the silent ones have shown that they have no steps
    journal.withFixedSteps = false;
    journal.take();

    bool changed = false;
    boss.onUpdate = [&](Probe&) {
        // Makes the changes only in the first call. The second frame then shows whether they
        // lasted without being repeated.
        if (std::exchange(changed, true))
            return;
        sleeper.setEnabled(true);
        hidden.setActive(true);
        probe("newcomer");
        // Adds to an object that the running pass hasn't reached yet. The sleeper on the same
        // shelf must still get its steps, each just once.
        shelf.addComponent<Silent>();
    };
    rt.frame(1.0 / 60);
    // The enable and awake steps follow at once inside the boss's Update. Start doesn't wait for a
    // new frame: it comes right before each one's first Update, in object order.
    EXPECT_EQ(journal.take(),
              (Steps{"boss:Update", "sleeper:OnEnable", "hidden:OnEnable", "newcomer:Awake",
                     "newcomer:OnEnable", "sleeper:Start", "sleeper:Update", "hidden:Start",
                     "hidden:Update", "newcomer:Start", "newcomer:Update", "boss:LateUpdate",
                     "sleeper:LateUpdate", "hidden:LateUpdate", "newcomer:LateUpdate"}));
    // By now everyone has started, so this frame holds only Update and LateUpdate, with no Start
    // repeated.
    rt.frame(1.0 / 60);
    EXPECT_EQ(journal.take(), (Steps{"boss:Update", "sleeper:Update", "hidden:Update",
                                     "newcomer:Update", "boss:LateUpdate", "sleeper:LateUpdate",
                                     "hidden:LateUpdate", "newcomer:LateUpdate"}));
}

TEST_F(StepsOrderTest, ApplicationPauseReachesActiveBehaviours) {
    probe("on");
    Probe& off = probe("off");
    off.setEnabled(false);
    journal.take();
    // The disabled probe is told of neither the pause nor the resume.
    rt.applicationPause(true);
    rt.applicationPause(false);
    EXPECT_EQ(journal.take(), (Steps{"on:Pause", "on:Resume"}));
}

} // namespace
