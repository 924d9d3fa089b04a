// Named operations and the delayed and repeating calls that run them.
#include "probe.hpp"

using namespace berm;
using namespace berm::testing;

namespace {

// Notes only its operations, not its frame steps.
struct Panel : Behaviour {
    // Holds the address of the journal, not a copy, so several panels write into one shared order
    // of events.
    Panel(Journal& j, std::string label) : journal(&j), label(std::move(label)) {}
    Journal* journal;
    std::string label;
    void note(const std::string& what) { journal->add(label + ":" + what); }

    // Maps each name to a method. The signatures differ on purpose: none, int, float, and string
    // both by reference and by value, so that argument matching is tried for each.
    void listOperations(Operations& ops) override {
        ops.add("Open", &Panel::Open);
        ops.add("SelectLevel", &Panel::SelectLevel);
        ops.add("SetVolume", &Panel::SetVolume);
        ops.add("LoadByName", &Panel::LoadByName);
        ops.add("Rename", &Panel::Rename);
        ops.add("Tick", &Panel::Tick);
        ops.add("Fail", &Panel::Fail);
    }
    void Open() { note("Open"); }
    void SelectLevel(int level) { note("SelectLevel " + std::to_string(level)); }
    // std::to_string gives six decimals, so 0.5 becomes "0.500000" and is cut to "0.50".
    void SetVolume(float v) { note("SetVolume " + std::to_string(v).substr(0, 4)); }
    void LoadByName(const std::string& scene) { note("LoadByName " + scene); }
    void Rename(std::string name) { note("Rename " + name); }
    void Tick() {
        // Counted before the hook runs, so a hook that reads ticks sees the current run included:
        // 2 during the second.
        ++ticks;
        note("Tick");
        if (onTick)
            onTick(*this);
    }
    // Throws so that tests can see how a fault inside an operation is handled by its caller.
    void Fail() { throw MissingReference("empty reference to Text"); }
    int ticks = 0;
    std::function<void(Panel&)> onTick;
};

class OperationsTest : public RuntimeTest {
protected:
    // The object and the panel's label share one name, so journal lines and log messages can be
    // matched to the same panel.
    Panel& panel(std::string name = "panel") {
        return rt.createObject(name).addComponent<Panel>(journal, name);
    }
};

TEST_F(OperationsTest, OperationsRunByNameWithTheirArgument) {
    Panel& p = panel();
    journal.take();
    struct Case {
        const char* name;
        OpArg arg;
        const char* want;
    } cases[] = {
        {"Open", {}, "panel:Open"},
        {"SelectLevel", 3, "panel:SelectLevel 3"},
        {"SetVolume", 0.5f, "panel:SetVolume 0.50"},
        {"LoadByName", std::string("Garage"), "panel:LoadByName Garage"},
        {"Rename", std::string("SCPS Manager"), "panel:Rename SCPS Manager"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(p.call(c.name, c.arg)) << c.name;
        // take() empties the journal, so each case is compared with exactly the one line it wrote.
        EXPECT_EQ(journal.take(), Steps{c.want}) << c.name;
    }
    EXPECT_TRUE(capture->lines.empty());
}

TEST_F(OperationsTest, AnUnknownNameOrAWrongArgumentLogsAndRunsNothing) {
    Panel& p = panel();
    journal.take();
    struct Case {
        const char* name;
        OpArg arg;
        const char* wantLog;
    } cases[] = {
        {"Close", {}, "Panel on 'panel' has no operation 'Close'"},
        {"Open", 1, "operation 'Open' on 'panel' takes no argument, was given an int"},
        {"SelectLevel", {}, "takes an int, was given no argument"},
        {"SelectLevel", 1.0f, "takes an int, was given a float"},
        {"SetVolume", std::string("loud"), "takes a float, was given a string"},
        {"LoadByName", 2, "takes a string, was given an int"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so the size check below proves that one bad call logs exactly one
        // error.
        capture->lines.clear();
        EXPECT_FALSE(p.call(c.name, c.arg)) << c.name;
        EXPECT_TRUE(journal.lines.empty()) << c.name;
        ASSERT_EQ(capture->lines.size(), 1u) << c.name;
        EXPECT_EQ(capture->lines[0].level, LogLevel::Error);
        // A substring search, since several expected texts give only the part about the types.
        EXPECT_NE(capture->lines[0].text.find(c.wantLog), std::string::npos)
            << capture->lines[0].text;
    }
}

TEST_F(OperationsTest, AFaultInsideAnOperationIsLogged) {
    Panel& p = panel();
    // A throwing operation returns false, just as an unknown name does; the exception does not
    // reach the caller.
    EXPECT_FALSE(p.call("Fail"));
    EXPECT_TRUE(capture->contains("Panel on 'panel' Fail: empty reference to Text"));
}

TEST_F(OperationsTest, BindingsCallTheirTargetWhileItLives) {
    Panel& p = panel();
    journal.take();
    // The binding holds a reference object from ref(), which lets it notice later that the panel
    // is gone.
    OpBinding button{p.ref(), "SelectLevel", 4};
    button.invoke();
    EXPECT_EQ(journal.take(), (Steps{"panel:SelectLevel 4"}));
    p.gameObject().destroy();
    run.frames(1);
    journal.take();
    button.invoke(); // the target is gone: nothing happens
    OpBinding unset;
    unset.invoke();
    EXPECT_TRUE(journal.lines.empty());
    // A lost or unset target is silent, unlike a wrong operation name, which logs an error.
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(OperationsTest, DelayedCallsRunInScaledTimeAndDoNotCancelEachOther) {
    Panel& p = panel();
    p.Invoke("Tick", 0.2f);
    p.Invoke("Tick", 0.2f);
    p.Invoke("Tick", 0.5f);
    EXPECT_TRUE(p.IsInvoking("Tick"));
    // At 60 frames a second 0.2 s is 12 frames, so after 11 nothing is due yet. The twelfth runs
    // both calls of that delay, since a second Invoke of the same name adds to the first.
    run.frames(11);
    EXPECT_EQ(p.ticks, 0);
    run.frames(1); // 0.2 s
    EXPECT_EQ(p.ticks, 2);
    rt.time().setTimeScale(0);
    // Five seconds of frames pass, yet with a time scale of 0 the call due at 0.5 s comes no
    // nearer.
    run.seconds(5);
    EXPECT_EQ(p.ticks, 2) << "paused";
    rt.time().setTimeScale(1);
    // 12 frames before the pause and 18 after make 30, or 0.5 s of scaled time.
    run.frames(18);
    EXPECT_EQ(p.ticks, 3);
    EXPECT_FALSE(p.IsInvoking("Tick"));
}

TEST_F(OperationsTest, RepeatingCallsKeepTheirRate) {
    Panel& p = panel();
    // First delay 1 s, then every 5 s. The two short runs below stop at 0.99 s and 1.01 s, on
    // either side of the first call.
    p.InvokeRepeating("Tick", 1, 5);
    run.seconds(0.99);
    EXPECT_EQ(p.ticks, 0);
    run.seconds(0.02);
    EXPECT_EQ(p.ticks, 1);
    run.seconds(20);
    EXPECT_EQ(p.ticks, 5); // at 1, 6, 11, 16, 21 s
    EXPECT_TRUE(p.IsInvoking("Tick"));
    p.CancelInvoke("Tick");
    // Calls at 26 and 31 s would fall in this stretch had the cancel not removed them.
    run.seconds(10);
    EXPECT_EQ(p.ticks, 5);
}

TEST_F(OperationsTest, DelayedCallsFireWhileTheObjectIsInactive) {
    // A camera schedules its counter, then deactivates itself.
    Panel& p = panel("actionCamera");
    p.Invoke("Tick", 0.1f);
    p.InvokeRepeating("Open", 0.1f, 0.1f);
    p.gameObject().setActive(false);
    run.seconds(0.35);
    EXPECT_EQ(p.ticks, 1);
    // Runs at 0.1, 0.2 and 0.3 s: deactivation stops neither the one-shot nor the repeating call.
    EXPECT_EQ(journal.count("actionCamera:Open"), 3);
}

TEST_F(OperationsTest, CallsEndWhenTheBehaviourIsDestroyed) {
    Panel& p = panel();
    Panel& other = panel("other");
    p.InvokeRepeating("Tick", 0.1f, 0.1f);
    other.InvokeRepeating("Tick", 0.1f, 0.1f);
    run.seconds(0.25);
    EXPECT_EQ(journal.count("panel:Tick"), 2);
    p.gameObject().destroy();
    run.seconds(1);
    EXPECT_EQ(journal.count("panel:Tick"), 2);
    // The other panel runs for 1.25 s in all, so its calls at 0.1 to 1.2 s make 12, untouched by
    // its neighbour's destruction.
    EXPECT_EQ(journal.count("other:Tick"), 12);
}

TEST_F(OperationsTest, CancellingAffectsOnlyTheNamedCallsOfThatBehaviour) {
    Panel& a = panel("a");
    Panel& b = panel("b");
    a.Invoke("Tick", 0.1f);
    a.Invoke("Open", 0.1f);
    b.Invoke("Tick", 0.1f);
    a.CancelInvoke("Tick");
    EXPECT_FALSE(a.IsInvoking("Tick"));
    EXPECT_TRUE(a.IsInvoking("Open"));
    EXPECT_TRUE(b.IsInvoking("Tick"));
    run.seconds(0.2);
    EXPECT_EQ(journal.count("a:Tick"), 0);
    EXPECT_EQ(journal.count("a:Open"), 1);
    EXPECT_EQ(journal.count("b:Tick"), 1);

    a.Invoke("Tick", 0.1f);
    a.Invoke("Open", 0.1f);
    // Without a name, all pending calls of this behaviour go. The counts below therefore stay at
    // the 0 and 1 reached in the first half.
    a.CancelInvoke();
    run.seconds(0.2);
    EXPECT_EQ(journal.count("a:Tick"), 0);
    EXPECT_EQ(journal.count("a:Open"), 1);
}

TEST_F(OperationsTest, ACallCancelledByAnEarlierCallOfTheSamePassDoesNotRun) {
    Panel& a = panel("a");
    Panel& b = panel("b");
    Panel& c = panel("c");
    // All three calls fall due together and a's runs first, so b's is withdrawn when it is already
    // due. Whether a call is still wanted has to be checked just before it runs, not once for the
    // whole pass.
    a.onTick = [&](Panel&) { b.CancelInvoke("Tick"); };
    a.Invoke("Tick", 0.1f);
    b.Invoke("Tick", 0.1f);
    c.Invoke("Tick", 0.1f);
    run.seconds(0.2);
    EXPECT_EQ(journal.count("a:Tick"), 1);
    EXPECT_EQ(journal.count("b:Tick"), 0);
    EXPECT_EQ(journal.count("c:Tick"), 1) << "the rest of the pass is not disturbed";
    EXPECT_EQ(c.ticks, 1);
}

TEST_F(OperationsTest, ACallThatCancelsItselfOrAnotherDoesNotDelayTheRest) {
    Panel& a = panel("a");
    Panel& b = panel("b");
    // a's repeating call stops itself on its second run; b's call falls due in that frame.
    a.InvokeRepeating("Tick", 0.1f, 0.1f);
    b.Invoke("Tick", 0.2f);
    // -1 means not run yet. The tick counts checked at the end rule out two untouched values
    // comparing equal.
    long bFrame = -1;
    b.onTick = [&](Panel& self) { bFrame = self.runtime().time().frameCount(); };
    long aFrame = -1;
    a.onTick = [&](Panel& self) {
        aFrame = self.runtime().time().frameCount();
        // Cancelling from within its own run must also keep the repeating call from being
        // scheduled again; otherwise ticks would pass 2 by 0.5 s.
        if (self.ticks == 2)
            self.CancelInvoke("Tick");
    };
    run.seconds(0.5);
    EXPECT_EQ(a.ticks, 2);
    EXPECT_EQ(b.ticks, 1);
    EXPECT_EQ(bFrame, aFrame) << "both fell due in the same frame";
}

TEST_F(OperationsTest, AOneShotCallIsNoLongerPendingWhileItRuns) {
    // The usual self-scheduling loop: re-arm unless already armed.
    Panel& p = panel();
    // Works only if the running one-shot has already left the pending list. If it still counted,
    // the hook would never re-arm and the loop would end after one tick.
    p.onTick = [](Panel& self) {
        if (!self.IsInvoking("Tick"))
            self.Invoke("Tick", 0.1f);
    };
    p.Invoke("Tick", 0.1f);
    run.seconds(0.55);
    // Each tick arms the next 0.1 s later, giving runs at about 0.1, 0.2, 0.3, 0.4 and 0.5 s.
    EXPECT_EQ(p.ticks, 5);
}

TEST_F(OperationsTest, DueCallsRunInTheOrderOfTheirDueTime) {
    Panel& p = panel();
    p.Invoke("Open", 0.2f);
    p.Invoke("Tick", 0.1f);
    // One long frame passes both due times at once, so the order must come from the due times and
    // not from the order of the Invoke calls, which is the reverse.
    rt.frame(0.3);
    EXPECT_EQ(journal.take(), (Steps{"panel:Tick", "panel:Open"}));
}

} // namespace
