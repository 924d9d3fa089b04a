// Deferred destruction: objects go at the end of the frame, with their children,
// and every reference to them reads as empty from then on.
#include "probe.hpp"

using namespace berm;
using namespace berm::testing;

namespace {

// Checks that destroy() only marks an object and that the removal, with its last steps, comes at
// the end of the frame. The tests destroy objects from outside a frame, from an Update or from
// another object's OnDestroy, run one frame, and then look at the journal, the references and the
// object list. The journal gives the order of the steps, while the list shows that nothing was
// left behind.
class DestroyTest : public RuntimeTest {
protected:
    DestroyTest() { journal.withFixedSteps = false; }
};

TEST_F(DestroyTest, DestructionWaitsForTheEndOfTheFrame) {
    Probe& a = probe("a");
    Probe& b = probe("b");
    run.frames(1);
    journal.take();
    Ref<GameObject> bRef = b.gameObject().ref();
    a.onUpdate = [&](Probe&) {
        if (GameObject* target = rt.find("b")) {
            target->destroy();
            EXPECT_TRUE(target->destroyPending());
            // Still there for the rest of the frame.
            EXPECT_EQ(rt.find("b"), target);
            EXPECT_TRUE(bRef);
        }
    };
    run.frames(1);
    // Although b can still be found after it was marked, it gets no Update or LateUpdate any more.
    // Only the two closing steps follow, after the LateUpdate of a.
    EXPECT_EQ(journal.take(), (Steps{"a:Update", "a:LateUpdate", "b:OnDisable", "b:OnDestroy"}));
    EXPECT_FALSE(bRef);
    EXPECT_EQ(bRef.get(), nullptr);
    EXPECT_EQ(rt.find("b"), nullptr);
    EXPECT_EQ(rt.objects().size(), 1u);
}

TEST_F(DestroyTest, ChildrenGoWithTheirParentAndLeaveTheirOwnParent) {
    GameObject& keep = rt.createObject("keep");
    Probe& parent = probe("parent", &keep.transform());
    Probe& child = probe("child", &parent.transform());
    Probe& grandchild = probe("grandchild", &child.transform());
    Ref<Transform> childT = child.transform().ref();
    Ref<Behaviour> grandchildB = grandchild.ref();
    journal.take();

    parent.gameObject().destroy();
    child.gameObject().destroy(); // already going with its parent
    run.frames(1);
    // Parents go before their children, and each object finishes OnDisable and OnDestroy before
    // the next one begins.
    EXPECT_EQ(journal.take(),
              (Steps{"parent:OnDisable", "parent:OnDestroy", "child:OnDisable", "child:OnDestroy",
                     "grandchild:OnDisable", "grandchild:OnDestroy"}));
    EXPECT_FALSE(childT);
    EXPECT_FALSE(grandchildB);
    // "keep" survives, so its child list must let go of the destroyed transform, or it would go on
    // pointing at an object that is gone.
    EXPECT_EQ(keep.transform().childCount(), 0);
    EXPECT_EQ(rt.objects().size(), 1u);
}

TEST_F(DestroyTest, DestroyingAChildFirstThenItsParentDestroysEachOnce) {
    Probe& parent = probe("parent");
    Probe& child = probe("child", &parent.transform());
    journal.take();
    // The child is now reached twice, by its own mark and through its parent, and must still get a
    // single OnDestroy.
    child.gameObject().destroy();
    parent.gameObject().destroy();
    run.frames(1);
    EXPECT_EQ(journal.count("child:OnDestroy"), 1);
    EXPECT_EQ(journal.count("parent:OnDestroy"), 1);
    EXPECT_TRUE(rt.objects().empty());
}

TEST_F(DestroyTest, ANeverActivatedObjectGetsNoDestroyStep) {
    GameObject& o = rt.createObject("o");
    o.setActive(false);
    // Added to an inactive object, the probe never gets Awake, and without creation there is no
    // OnDestroy to match it.
    probeOn(o, "p");
    o.destroy();
    run.frames(1);
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_TRUE(rt.objects().empty());
}

TEST_F(DestroyTest, ObjectsMadeOrDestroyedByADestroyStepAreHandledInTheSamePass) {
    Probe& a = probe("a");
    Probe& b = probe("b");
    a.onDestroy = [&](Probe&) {
        // This runs while the removal is under way, so b is marked after the pass began and must
        // still go before the frame ends.
        b.gameObject().destroy();
        // A child made now under the object that is going goes with it.
        rt.createObject("late child", &a.transform());
    };
    a.gameObject().destroy();
    run.frames(1);
    EXPECT_EQ(journal.count("b:OnDestroy"), 1);
    EXPECT_TRUE(rt.objects().empty());
}

TEST_F(DestroyTest, DestroyedObjectsAreOutOfEveryFind) {
    struct Marker : Behaviour {};
    GameObject& o = rt.createObject("gone");
    o.setTag("ParkPlace");
    o.addComponent<Marker>();
    o.destroy();
    run.frames(1);
    EXPECT_EQ(rt.find("gone"), nullptr);
    EXPECT_EQ(rt.findWithTag("ParkPlace"), nullptr);
    // Passing true includes inactive objects, so an empty answer here means the object is gone and
    // not merely hidden.
    EXPECT_EQ(rt.findObjectOfType<Marker>(true), nullptr);
    EXPECT_TRUE(rt.findObjectsOfType<Marker>(true).empty());
}

} // namespace
