// Scene objects: identity, activation flags through the hierarchy, components.
#include "probe.hpp"

using namespace berm;
using namespace berm::testing;

namespace {

// Small object trees are built in a fresh runtime, then queried through the objects and their
// components. Activation is checked as two separate answers, an object's own flag and the state
// that results from its ancestors, and both creation and reparenting have to keep them in step.
// Component lookups are checked by type, by direction through the tree and by order of attachment,
// with results compared by address so that an equal-looking component elsewhere cannot pass.
class ObjectsTest : public RuntimeTest {};

// Two empty types, so that a lookup can tell them apart only by type, while both still match a
// lookup for Behaviour.
struct Marker : Behaviour {};
struct OtherMarker : Behaviour {};

TEST_F(ObjectsTest, NewObjectHasItsNameDefaultTagAndLayerAndIsActive) {
    GameObject& o = rt.createObject("gameScenario");
    EXPECT_EQ(o.name(), "gameScenario");
    EXPECT_EQ(o.transform().name(), "gameScenario");
    EXPECT_EQ(o.tag(), "Untagged");
    EXPECT_EQ(o.layer(), "Default");
    EXPECT_TRUE(o.activeSelf());
    EXPECT_TRUE(o.activeInHierarchy());

    o.setTag("ParkPlace");
    o.setLayer("TransparentFX");
    EXPECT_TRUE(o.compareTag("ParkPlace"));
    EXPECT_FALSE(o.compareTag("Player"));
    EXPECT_EQ(o.layer(), "TransparentFX");
}

TEST_F(ObjectsTest, ActiveInHierarchyFollowsEveryAncestor) {
    GameObject& root = rt.createObject("root");
    GameObject& mid = rt.createObject("mid", &root.transform());
    GameObject& leaf = rt.createObject("leaf", &mid.transform());

    root.setActive(false);
    // Switching off the root leaves the flags below it alone; only the combined state changes, and
    // it does so at every depth.
    EXPECT_TRUE(mid.activeSelf());
    EXPECT_FALSE(mid.activeInHierarchy());
    EXPECT_FALSE(leaf.activeInHierarchy());

    // The leaf's flag is changed while the root already holds it inactive, so the change has no
    // visible effect until the root comes back on.
    leaf.setActive(false);
    root.setActive(true);
    EXPECT_TRUE(mid.activeInHierarchy());
    EXPECT_FALSE(leaf.activeInHierarchy()) << "its own flag still holds it back";

    // A child created under an inactive parent starts inactive in the hierarchy.
    root.setActive(false);
    GameObject& late = rt.createObject("late", &root.transform());
    EXPECT_TRUE(late.activeSelf());
    EXPECT_FALSE(late.activeInHierarchy());

    // Moving an object under an inactive parent deactivates it, and back out activates it.
    GameObject& free = rt.createObject("free");
    free.transform().setParent(&root.transform());
    EXPECT_FALSE(free.activeInHierarchy());
    free.transform().setParent(nullptr);
    EXPECT_TRUE(free.activeInHierarchy());
}

TEST_F(ObjectsTest, ComponentLookupsOnSelfChildrenAndParent) {
    GameObject& root = rt.createObject("root");
    GameObject& a = rt.createObject("a", &root.transform());
    GameObject& a1 = rt.createObject("a1", &a.transform());
    GameObject& b = rt.createObject("b", &root.transform());
    // The tree is root with children a and b, and a1 under a. Markers sit on a1 and b, the other
    // type on root.
    Marker& onA1 = a1.addComponent<Marker>();
    Marker& onB = b.addComponent<Marker>();
    OtherMarker& other = root.addComponent<OtherMarker>();

    // A plain lookup stays on the object itself and does not find the Markers below it.
    EXPECT_EQ(root.getComponent<Marker>(), nullptr);
    EXPECT_EQ(root.getComponent<OtherMarker>(), &other);
    // Asking for a base class finds a component of a derived type.
    EXPECT_EQ(root.getComponent<Behaviour>(), &other);
    // Depth first: a's subtree comes before b.
    EXPECT_EQ(root.getComponentInChildren<Marker>(), &onA1);
    EXPECT_EQ(root.getComponentsInChildren<Marker>(), (std::vector<Marker*>{&onA1, &onB}));
    EXPECT_EQ(a1.getComponentInParent<OtherMarker>(), &other);
    EXPECT_EQ(a1.getComponentInParent<Marker>(), &onA1) << "the object itself counts";
    EXPECT_EQ(onA1.GetComponentInParent<OtherMarker>(), &other);

    // Inactive children are skipped unless asked for.
    a.setActive(false);
    // Only a was switched off. a1 keeps its own flag but is inactive through its parent, so its
    // Marker is skipped too and b's becomes the first.
    EXPECT_EQ(root.getComponentInChildren<Marker>(), &onB);
    EXPECT_EQ(root.getComponentInChildren<Marker>(true), &onA1);
    EXPECT_EQ(root.getComponentsInChildren<Marker>().size(), 1u);
    EXPECT_EQ(root.getComponentsInChildren<Marker>(true).size(), 2u);
}

TEST_F(ObjectsTest, SeveralComponentsOfOneTypeKeepTheirOrder) {
    GameObject& o = rt.createObject("o");
    Marker& first = o.addComponent<Marker>();
    Marker& second = o.addComponent<Marker>();
    EXPECT_EQ(o.getComponent<Marker>(), &first);
    // Attaching a type twice adds a second component rather than returning the first, and the list
    // follows the order of attachment.
    EXPECT_EQ(o.getComponents<Marker>(), (std::vector<Marker*>{&first, &second}));
    EXPECT_EQ(&first.gameObject(), &o);
    EXPECT_EQ(&first.transform(), &o.transform());
    EXPECT_EQ(&first.runtime(), &rt);
}

} // namespace

// Lookups are kept per type: a component added after a lookup that found none
// is found by the next one, and the first of a type stays the answer.
TEST_F(ObjectsTest, ComponentLookupsSeeComponentsAddedLater) {
    GameObject& o = rt.createObject("o");
    // This miss comes first on purpose: a remembered "none" must not hide the component added
    // next.
    EXPECT_EQ(o.getComponent<Marker>(), nullptr);
    Marker& first = o.addComponent<Marker>();
    EXPECT_EQ(o.getComponent<Marker>(), &first);
    // The second Marker must not displace the first as the answer.
    o.addComponent<Marker>();
    EXPECT_EQ(o.getComponent<Marker>(), &first);
    EXPECT_EQ(o.getComponent<OtherMarker>(), nullptr);
    OtherMarker& other = o.addComponent<OtherMarker>();
    EXPECT_EQ(o.getComponent<OtherMarker>(), &other);
    // Lookup through a const object with a const type must reach the same component as the plain
    // form.
    EXPECT_EQ(static_cast<const GameObject&>(o).getComponent<const Marker>(), &first);
}
