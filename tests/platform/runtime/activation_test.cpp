// Creation, enable/disable and first-frame rules, and which behaviours get steps.
#include "probe.hpp"

using namespace berm;
using namespace berm::testing;

namespace {

// Checks which steps a behaviour gets, and in which order, as its object is created, switched on
// and off, built or destroyed. The tests put probes on objects of a runtime, change a flag or hook
// a step, run frames and compare the step names the probes wrote to the journal. journal.take()
// also empties the journal, so the next expectation covers only what came after it. Fixed steps
// stay out of the shared journal, because not every frame has the same number of them; the one
// test that counts them uses a journal of its own.
class ActivationTest : public RuntimeTest {
protected:
    ActivationTest() { journal.withFixedSteps = false; }
};

TEST_F(ActivationTest, CreationRunsAtOnceOnAnActiveObjectAndFirstFrameBeforeTheFirstUpdate) {
    probe("p");
    EXPECT_EQ(journal.take(), (Steps{"p:Awake", "p:OnEnable"}));
    run.frames(3);
    // The creation steps were taken out above, so the list begins with Start. It comes once, right
    // before the first Update, and not again in the two later frames.
    EXPECT_EQ(stepsOf("p"), (Steps{"Start", "Update", "LateUpdate", "Update", "LateUpdate",
                                   "Update", "LateUpdate"}));
}

TEST_F(ActivationTest, CreationWaitsForTheFirstActivation) {
    GameObject& parent = rt.createObject("parent");
    parent.setActive(false);
    // The probe's own object is switched on; only the parent is off. That is enough to hold back
    // creation.
    Probe& p = probe("p", &parent.transform());
    run.frames(2);
    EXPECT_TRUE(journal.lines.empty()) << "no step on an inactive object, not even creation";
    EXPECT_FALSE(p.awakened());

    parent.setActive(true);
    EXPECT_EQ(journal.take(), (Steps{"p:Awake", "p:OnEnable"}))
        << "activation runs creation at once";
    run.frames(1);
    EXPECT_EQ(journal.take(), (Steps{"p:Start", "p:Update", "p:LateUpdate"}));

    // Later activations run the enable step only.
    parent.setActive(false);
    // Awake and Start are done once per behaviour, so going off and on between two frames adds
    // just the OnDisable and OnEnable pair.
    parent.setActive(true);
    run.frames(1);
    EXPECT_EQ(journal.take(), (Steps{"p:OnDisable", "p:OnEnable", "p:Update", "p:LateUpdate"}));
}

TEST_F(ActivationTest, ActivationReachesTheWholeSubtreeParentsFirst) {
    GameObject& root = rt.createObject("root");
    root.setActive(false);
    // The root is already inactive when the probes are added, so no step has run yet and the
    // single setActive(true) below has to bring up the whole tree.
    probeOn(root, "root");
    probe("child", &root.transform());
    Probe& held = probe("held", &root.transform());
    held.gameObject().setActive(false);
    root.setActive(true);
    EXPECT_EQ(journal.take(),
              (Steps{"root:Awake", "root:OnEnable", "child:Awake", "child:OnEnable"}));
    EXPECT_FALSE(held.awakened()) << "its own flag keeps it out";
}

TEST_F(ActivationTest, EnablingADisabledBehaviourRunsItsFirstFrameThen) {
    Probe& p = probe("p");
    p.setEnabled(false);
    // Drops the Awake, OnEnable and OnDisable that the setup produced, so that the empty journal
    // below speaks for the frames alone.
    journal.take();
    run.frames(3);
    EXPECT_TRUE(journal.lines.empty()) << "a disabled behaviour gets no steps";
    EXPECT_FALSE(p.started());

    p.setEnabled(true);
    // OnEnable runs inside setEnabled() itself, while Start waits for the next frame.
    EXPECT_EQ(journal.take(), (Steps{"p:OnEnable"}));
    run.frames(2);
    EXPECT_EQ(journal.take(),
              (Steps{"p:Start", "p:Update", "p:LateUpdate", "p:Update", "p:LateUpdate"}));
    // Disable and enable again: no second first frame.
    p.setEnabled(false);
    p.setEnabled(true);
    run.frames(1);
    EXPECT_EQ(journal.take(), (Steps{"p:OnDisable", "p:OnEnable", "p:Update", "p:LateUpdate"}));
}

TEST_F(ActivationTest, ABehaviourEnabledDuringTheUpdatesStartsInThatFrame) {
    Probe& late = probe("late");
    late.setEnabled(false);
    // Creation order sets the order of the updates, so this probe has to be made after "late" and
    // before "after" for the two halves of the test to differ.
    Probe& boss = probe("boss");
    boss.onUpdate = [&](Probe&) { late.setEnabled(true); };
    // "late" comes first in the frame, so it starts in the next one.
    run.frames(1);
    // OnEnable ran at once from inside boss's Update, but the turn of "late" had passed. Without
    // its Start it gets no LateUpdate in this frame either.
    EXPECT_EQ(stepsOf("late"), (Steps{"Awake", "OnEnable", "OnDisable", "OnEnable"}));

    Probe& after = probe("after");
    after.setEnabled(false);
    boss.onUpdate = [&](Probe&) { after.setEnabled(true); };
    journal.take();
    // The turn of "after" is still to come when boss enables it, so Start, Update and LateUpdate
    // all fit into this one frame.
    run.frames(1);
    EXPECT_EQ(stepsOf("after"), (Steps{"OnEnable", "Start", "Update", "LateUpdate"}));
}

TEST_F(ActivationTest, InactiveObjectsAndDisabledBehavioursGetNoFrameOrPhysicsSteps) {
    struct Case {
        const char* what;
        bool objectActive, behaviourEnabled, parentActive;
        bool wantSteps;
    } cases[] = {
        {"active and enabled", true, true, true, true},
        {"disabled behaviour", true, false, true, false},
        {"inactive object", false, true, true, false},
        {"inactive parent", true, true, false, false},
    };
    for (const auto& c : cases) {
        // Each case has its own runtime and journal, so the counts start from zero and no flag
        // carries over to the next case.
        Runtime local;
        Journal j;
        GameObject& parent = local.createObject("parent");
        GameObject& o = local.createObject("o", &parent.transform());
        Probe& p = o.addComponent<Probe>(j, "p");
        HeadlessRunner(local).frames(1); // started while everything was on
        p.setEnabled(c.behaviourEnabled);
        o.setActive(c.objectActive);
        parent.setActive(c.parentActive);
        j.take();
        // The first frame left 1/60 s over, less than one step of 0.02 s. With these six the total
        // is 7/60 s, about 0.117 s, which holds five whole steps, and all five fall in the counted
        // frames.
        HeadlessRunner(local).frames(6); // 0.1 s: five fixed steps
        EXPECT_EQ(j.count("p:Update"), c.wantSteps ? 6 : 0) << c.what;
        EXPECT_EQ(j.count("p:LateUpdate"), c.wantSteps ? 6 : 0) << c.what;
        EXPECT_EQ(j.count("p:FixedUpdate"), c.wantSteps ? 5 : 0) << c.what;
        EXPECT_EQ(p.isActiveAndEnabled(), c.wantSteps) << c.what;
    }
}

TEST_F(ActivationTest, DeactivationDuringAFrameStopsTheRestOfThatFrame) {
    Probe& a = probe("a");
    Probe& b = probe("b");
    run.frames(1);
    journal.take();
    // b was created after a, so it is switched off before its own turn. OnDisable runs inside this
    // call, and b then loses both the Update and the LateUpdate of the frame.
    a.onUpdate = [&](Probe&) { b.gameObject().setActive(false); };
    run.frames(1);
    EXPECT_EQ(journal.take(), (Steps{"a:Update", "b:OnDisable", "a:LateUpdate"}));
}

TEST_F(ActivationTest, ABuildHoldsCreationUntilEveryFieldIsSet) {
    // Three outcomes can be told apart: -1 means Awake never ran, 0 that it ran before the field
    // was set, and 7 that it ran after the build.
    int seenField = -1;
    struct Configured : Probe {
        using Probe::Probe;
        int field = 0;
    };
    {
        // Without the scope, addComponent() on an active object would run Awake at once, before
        // the caller could set the hook or the field. The steps run when the scope closes.
        Runtime::BuildScope build(rt);
        GameObject& o = rt.createObject("o");
        auto& c = o.addComponent<Configured>(journal, "c");
        c.onAwake = [&](Probe& self) { seenField = static_cast<Configured&>(self).field; };
        c.field = 7;
        EXPECT_TRUE(journal.lines.empty());
        // An object deactivated while built gets its creation at its first activation.
        GameObject& hidden = rt.createObject("hidden");
        probeOn(hidden, "hidden");
        hidden.setActive(false);
    }
    EXPECT_EQ(seenField, 7);
    EXPECT_EQ(journal.take(), (Steps{"c:Awake", "c:OnEnable"}));
    EXPECT_NE(rt.find("o"), nullptr);
    EXPECT_EQ(rt.find("hidden"), nullptr);
    // find() passes over inactive objects, so the test reaches "hidden" through the object list,
    // where it is last because it was created last.
    rt.objects().back()->setActive(true);
    EXPECT_EQ(journal.take(), (Steps{"hidden:Awake", "hidden:OnEnable"}));
}

TEST_F(ActivationTest, ReactivatingALiveObjectInsideABuildStillRunsItsEnableStep) {
    Probe& p = probe("p");
    p.gameObject().setActive(false);
    journal.take();
    {
        // The probe had its Awake before this build, so closing the scope must run OnEnable alone.
        // Treating the object as newly built would repeat creation, and skipping it would leave
        // the behaviour active without its enable step.
        Runtime::BuildScope build(rt);
        p.gameObject().setActive(true);
    }
    EXPECT_EQ(journal.take(), (Steps{"p:OnEnable"}));
    EXPECT_TRUE(p.isActiveAndEnabled());
}

TEST_F(ActivationTest, EnableAndDisableStepsStayPaired) {
    // Creation that deactivates its own object: no enable, so no disable either.
    GameObject& o = rt.createObject("o");
    o.setActive(false);
    Probe& p = probeOn(o, "p");
    // The object goes off while its own activation is still running, so the state has to be looked
    // at again between Awake and OnEnable.
    p.onAwake = [](Probe& self) { self.gameObject().setActive(false); };
    o.setActive(true);
    EXPECT_EQ(journal.take(), (Steps{"p:Awake"}));
    EXPECT_FALSE(o.activeSelf());

    // Disabling the behaviour of an inactive object and then destroying it: no disable step.
    p.onAwake = nullptr;
    o.setActive(true);
    // Awake counts as done although it switched the object off, so this activation runs only the
    // enable step.
    EXPECT_EQ(journal.take(), (Steps{"p:OnEnable"}));
    o.setActive(false);
    // OnDisable has already run for the deactivation above. Neither this call nor the destruction
    // may run it again, which leaves OnDestroy as the only further step.
    p.setEnabled(false);
    o.destroy();
    run.frames(1);
    EXPECT_EQ(journal.take(), (Steps{"p:OnDisable", "p:OnDestroy"}));
}

TEST_F(ActivationTest, DisablingInsideTheEnableStepEndsUpDisabled) {
    Probe& p = probe("p");
    p.setEnabled(false);
    journal.take();
    // The disable call comes from inside the enable step, yet the journal must show the pair in
    // order and the behaviour must end up off, with no Start in the next frame.
    p.onEnable = [](Probe& self) { self.setEnabled(false); };
    p.setEnabled(true);
    EXPECT_EQ(journal.take(), (Steps{"p:OnEnable", "p:OnDisable"}));
    run.frames(1);
    EXPECT_TRUE(journal.lines.empty());
}

} // namespace

namespace {

// Trigger and collision callbacks go through the runtime's dispatch, which
// holds the same rule as the frame steps.
TEST_F(ActivationTest, CallbackStepsReachOnlyActiveEnabledBehaviours) {
    // The last flag overrides the other two: with object and behaviour both off the callback still
    // runs. Without it, either one being off is enough to stop the callback.
    struct Case {
        const char* what;
        bool objectActive, behaviourEnabled, always;
        bool wantRun;
    } cases[] = {
        {"active and enabled", true, true, false, true},
        {"disabled", true, false, false, false},
        {"inactive", false, true, false, false},
        {"steps that always run", false, false, true, true},
    };
    for (const auto& c : cases) {
        Probe& p = probe(c.what);
        p.setEnabled(c.behaviourEnabled);
        p.gameObject().setActive(c.objectActive);
        bool ran = false;
        rt.dispatch(
            p, "OnTriggerEnter", [&] { ran = true; }, c.always);
        EXPECT_EQ(ran, c.wantRun) << c.what;
    }
    Probe& p = probe("faulty");
    // The exception must not leave dispatch(), or it would end the test here. It becomes a log
    // line made of the probe's name, the step's name and the message.
    rt.dispatch(p, "OnCollisionEnter", [] { throw IndexOutOfRange("index 4 is outside wheels"); });
    EXPECT_TRUE(capture->contains("'faulty' OnCollisionEnter: index 4 is outside wheels"));
}

} // namespace
