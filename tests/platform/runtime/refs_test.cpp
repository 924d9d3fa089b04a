// Liveness-checked references and checked array access: a bad one logs an error
// naming the fault and skips the rest of the step, never undefined behaviour.
#include "probe.hpp"

#include "platform/runtime/checked.hpp"

using namespace berm;
using namespace berm::testing;

namespace {

class RefsTest : public RuntimeTest {};

struct Target : Behaviour {
    int hits = 0;
};
// No object in these tests ever carries this type, so a cast or a typed reference to it has to
// come back empty.
struct OtherTarget : Behaviour {};

TEST_F(RefsTest, EveryKindOfReferenceReadsEmptyOnceItsObjectIsDestroyed) {
    GameObject& o = rt.createObject("o");
    Target& t = o.addComponent<Target>();
    Ref<GameObject> object = o.ref();
    Ref<Transform> transform = o.transform().ref();
    Ref<Behaviour> behaviour = t.ref();
    Ref<Target> typed = t.ref<Target>();
    // Widening from the derived type to Behaviour needs no cast; going back down takes `refCast`,
    // which checks the real type and gives an empty reference on a mismatch.
    Ref<Behaviour> widened = typed;

    EXPECT_EQ(object.get(), &o);
    EXPECT_EQ(transform.get(), &o.transform());
    EXPECT_EQ(behaviour.get(), &t);
    EXPECT_EQ(typed->hits, 0);
    EXPECT_EQ(refCast<Target>(widened).get(), &t);
    EXPECT_TRUE(refCast<OtherTarget>(widened).empty()) << "a cast to another type is empty";
    EXPECT_TRUE(t.ref<OtherTarget>().empty());
    EXPECT_TRUE(widened == typed);

    // Destruction is only requested here. The object goes at the end of the next frame, so the
    // references must still read as alive until that frame has run.
    o.destroy();
    EXPECT_TRUE(object) << "still alive until the end of the frame";
    run.frames(1);
    for (bool empty :
         {object.empty(), transform.empty(), behaviour.empty(), typed.empty(), widened.empty()})
        EXPECT_TRUE(empty);
    EXPECT_TRUE(object == nullptr);
    EXPECT_EQ(typed.get(), nullptr);
    EXPECT_THROW(*object, MissingReference);
    // The arrow has to throw before `hits` is touched, since the Target behind it is gone by now.
    EXPECT_THROW((void)typed->hits, MissingReference);
}

TEST_F(RefsTest, AnUnsetReferenceIsEmpty) {
    Ref<Transform> unset;
    Ref<Target> null = nullptr;
    EXPECT_FALSE(unset);
    EXPECT_TRUE(null.empty());
    EXPECT_THROW(*unset, MissingReference);
}

// A behaviour with editor fields read in its steps.
struct Waypoints : Probe {
    using Probe::Probe;
    // Three points make 0 to 2 the valid indexes, so 3 is the first one past the end.
    std::vector<int> points{10, 20, 30};
    int index = 0;
    Ref<Transform> target;
    // Starts at -1, which is not one of the points, so a read that went through can be told from
    // one that didn't.
    int lastRead = -1;
    void Update() override {
        note("before");
        // `at` throws when the index is outside, so neither the assignment nor the "after" note
        // below it happens.
        lastRead = at(points, index, "points");
        note("after");
    }
    void LateUpdate() override {
        // With an empty `target` the arrow throws, the rest of this step is skipped and "moved" is
        // not noted.
        target->setPosition({1, 2, 3});
        note("moved");
    }
};

TEST_F(RefsTest, AnIndexOutsideAnArrayLogsTheFieldAndSkipsTheRestOfTheStep) {
    struct Case {
        int index;
        bool ok;
    } cases[] = {{0, true}, {2, true}, {3, false}, {-1, false}, {1000, false}};
    for (const auto& c : cases) {
        // A fresh runtime, sink and journal for each case keep the counts of one index out of the
        // next.
        Runtime local;
        auto captured = std::make_shared<CaptureSink>();
        local.log().addSink(captured);
        Journal j;
        auto& w = local.createObject("route").addComponent<Waypoints>(j, "w");
        // The target is set so that LateUpdate succeeds, which leaves Update as the one step that
        // can log an error here.
        w.target = local.createObject("target").transform().ref();
        w.index = c.index;
        HeadlessRunner(local).frames(1);
        EXPECT_EQ(j.count("w:after"), c.ok ? 1 : 0) << c.index;
        EXPECT_EQ(j.count("w:moved"), 1) << "other steps still run: " << c.index;
        if (c.ok) {
            EXPECT_EQ(w.lastRead, w.points[static_cast<size_t>(c.index)]);
            EXPECT_TRUE(captured->lines.empty());
        } else {
            // This has to be an ASSERT: reading `lines[0]` below would be undefined behaviour if
            // nothing had been logged.
            ASSERT_EQ(captured->lines.size(), 1u) << c.index;
            const LogLine& line = captured->lines[0];
            EXPECT_EQ(line.level, LogLevel::Error);
            EXPECT_NE(line.text.find("points"), std::string::npos) << line.text;
            EXPECT_NE(line.text.find("'route'"), std::string::npos) << line.text;
            EXPECT_NE(line.text.find("Update"), std::string::npos) << line.text;
        }
    }
}

TEST_F(RefsTest, AnEmptyReferenceInAStepLogsAndSkipsThatStepEveryFrame) {
    // `target` is left unset while `index` stays at its valid default 0, so Update finishes and
    // LateUpdate faults in each frame.
    auto& w = rt.createObject("route").addComponent<Waypoints>(journal, "w");
    run.frames(2);
    EXPECT_EQ(journal.count("w:after"), 2);
    EXPECT_EQ(journal.count("w:moved"), 0);
    EXPECT_EQ(errorCount(), 2);
    EXPECT_TRUE(capture->contains("empty reference to Transform"));
    EXPECT_TRUE(capture->contains("LateUpdate"));

    // A reference whose target was destroyed behaves the same way.
    GameObject& target = rt.createObject("target");
    w.target = target.transform().ref();
    run.frames(1);
    EXPECT_EQ(journal.count("w:moved"), 1);
    target.destroy(); // goes at the end of the next frame, after that frame's late step
    // The first of these frames still moves the target, taking the count from 1 to 2. The other
    // two find it gone and log one error each, taking the errors from 2 to 4.
    run.frames(3);
    EXPECT_EQ(journal.count("w:moved"), 2);
    EXPECT_EQ(errorCount(), 4);
}

TEST_F(RefsTest, CheckedAccessReadsAndWritesInsideTheArray) {
    std::vector<float> values{1, 2};
    // `at` returns a reference into the vector, so assigning to the result changes the element
    // itself.
    at(values, 1, "values") = 5;
    EXPECT_EQ(values[1], 5);
    const std::vector<float>& view = values;
    EXPECT_EQ(at(view, 0u, "values"), 1);
    EXPECT_THROW(at(view, 2u, "values"), IndexOutOfRange);
    try {
        // -1 as `size_t` is 2^64 - 1 on a 64-bit target, the number in the message below. The
        // exact text would differ where `size_t` is narrower.
        at(values, static_cast<size_t>(-1), "values");
        ADD_FAILURE() << "no fault";
    } catch (const IndexOutOfRange& e) {
        EXPECT_STREQ(e.what(), "index 18446744073709551615 is outside the array values of size 2");
    }
    std::vector<int> none;
    EXPECT_THROW(at(none, 0, "none"), IndexOutOfRange);
    // `inRange` answers the same question as `at` without throwing, and a negative index simply
    // counts as outside.
    EXPECT_TRUE(inRange(values, 1));
    EXPECT_FALSE(inRange(values, 2));
    EXPECT_FALSE(inRange(values, -1));
}

} // namespace
