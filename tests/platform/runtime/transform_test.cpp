// Transforms: world and local pose, Euler angles, the hierarchy and its walks.
#include "probe.hpp"

using namespace berm;
using namespace berm::testing;

namespace {

class TransformTest : public RuntimeTest {};

void expectNear(const Vec3& got, const Vec3& want, const char* what, float tol = 1e-4f) {
    // Compares each component by absolute difference, since rotations worked out in floats rarely
    // land on exact values.
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

TEST_F(TransformTest, ChildWorldPoseComposesWithItsParent) {
    Transform& parent = rt.createObject("parent").transform();
    parent.setPosition({10, 0, 0});
    parent.setEulerAngles({0, 90, 0});
    parent.setLocalScale(Vec3(2));
    Transform& child = rt.createObject("child", &parent).transform();
    child.setLocalPosition({0, 0, 1});

    // Parent's forward is +X after the yaw, and its scale doubles the offset.
    expectNear(child.position(), {12, 0, 0}, "position");
    expectNear(child.forward(), {1, 0, 0}, "forward");
    expectNear(child.lossyScale(), Vec3(2), "scale");

    // The offset from the parent is (0, 5, 0). The yaw leaves Y alone and the scale of 2 halves
    // it, giving a local height of 2.5.
    child.setPosition({10, 5, 0});
    expectNear(child.localPosition(), {0, 2.5f, 0}, "local from world");

    // Sets the world rotation, so the local one has to cancel the parent's 90° yaw. That is -90°,
    // which reads back as 270°.
    child.setRotation(Euler(0, 0, 0));
    expectNear(child.localEulerAngles(), {0, 270, 0}, "local undoes the parent's yaw");
    expectNear(child.eulerAngles(), {0, 0, 0}, "world");
}

TEST_F(TransformTest, DirectionsFollowTheRotation) {
    Transform& t = rt.createObject("t").transform();
    t.setEulerAngles({0, 90, 0});
    expectNear(t.forward(), {1, 0, 0}, "forward");
    expectNear(t.right(), {0, 0, -1}, "right");
    expectNear(t.up(), {0, 1, 0}, "up");
    expectNear(t.back(), {-1, 0, 0}, "back");
    expectNear(t.transformDirection({0, 0, 2}), {2, 0, 0}, "transformDirection");
    expectNear(t.inverseTransformDirection({2, 0, 0}), {0, 0, 2}, "inverseTransformDirection");

    t.setPosition({1, 2, 3});
    // Position and rotation are both set by now, so the inverse must undo them in the right order
    // to get the point back.
    expectNear(t.inverseTransformPoint(t.transformPoint({4, 5, 6})), {4, 5, 6}, "round trip");
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalValues) {
    Transform& parent = rt.createObject("parent").transform();
    parent.setPosition({0, 0, 5});
    parent.setEulerAngles({0, 180, 0});
    parent.setLocalScale(Vec3(2));

    Transform& stays = rt.createObject("stays").transform();
    stays.setPosition({1, 1, 1});
    // Keeps the world pose by default, so the local values are worked out anew. The offset (1, 1,
    // -4) from the parent, turned back by 180° and halved, makes the local position (-0.5, 0.5,
    // 2).
    stays.setParent(&parent);
    expectNear(stays.position(), {1, 1, 1}, "world position kept");
    EXPECT_LT(angleBetween(stays.rotation(), identityRotation()), 0.01f);
    expectNear(stays.lossyScale(), Vec3(1), "world scale kept");

    Transform& local = rt.createObject("local").transform();
    local.setPosition({1, 0, 0});
    // With false the local values stay as they are and the object moves: (1, 0, 0) doubled and
    // turned by 180° is (-2, 0, 0), and the parent's position adds 5 along Z.
    local.setParent(&parent, false);
    expectNear(local.localPosition(), {1, 0, 0}, "local kept");
    expectNear(local.position(), {-2, 0, 5}, "moved with the parent");

    EXPECT_EQ(stays.parent(), &parent);
    EXPECT_EQ(parent.childCount(), 2);
    // Joined after `stays`, so it is the second child.
    EXPECT_EQ(local.siblingIndex(), 1);
    // Clearing the parent also keeps the world pose by default.
    local.setParent(nullptr);
    EXPECT_EQ(local.parent(), nullptr);
    EXPECT_EQ(parent.childCount(), 1);
    expectNear(local.position(), {-2, 0, 5}, "unparented in place");
}

TEST_F(TransformTest, AnObjectCannotBecomeTheChildOfItsOwnDescendant) {
    Transform& a = rt.createObject("a").transform();
    Transform& b = rt.createObject("b", &a).transform();
    // Accepting this would close a loop between the two, and a walk up the parents would never
    // end. The request is ignored and both links stay as they were.
    a.setParent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
    a.setParent(&a);
    EXPECT_EQ(a.parent(), nullptr);
}

// root
// ├── a
// │   ├── a1
// │   └── a2
// │       └── a2x
// └── b
struct Tree {
    // Plain pointers that own nothing: the objects belong to the runtime and must still be alive
    // when the tree is used.
    Transform *root, *a, *a1, *a2, *a2x, *b;
};

Tree buildTree(Runtime& rt) {
    Tree t{};
    // The order of creation sets the order of siblings, which the index lookups and the walk below
    // rely on.
    t.root = &rt.createObject("root").transform();
    t.a = &rt.createObject("a", t.root).transform();
    t.a1 = &rt.createObject("a1", t.a).transform();
    t.a2 = &rt.createObject("a2", t.a).transform();
    t.a2x = &rt.createObject("a2x", t.a2).transform();
    t.b = &rt.createObject("b", t.root).transform();
    return t;
}

TEST_F(TransformTest, HierarchyWalks) {
    Tree t = buildTree(rt);
    std::vector<std::string> names;
    for (Transform* d : t.root->descendants())
        names.push_back(d->name());
    // The walk goes depth first, each parent ahead of its children and a whole branch ahead of the
    // next sibling, so "a2x" comes before "b". The starting transform isn't part of it.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "a1", "a2", "a2x", "b"}));

    EXPECT_EQ(&t.a2x->root(), t.root);
    EXPECT_EQ(&t.root->root(), t.root);
    EXPECT_EQ(&t.root->child(1), t.b);
    EXPECT_EQ(&t.a->child(0), t.a1);
    EXPECT_EQ(t.a->find("a2"), t.a2);
    EXPECT_EQ(t.root->find("a2"), nullptr) << "find looks at direct children";
    EXPECT_TRUE(t.a2x->isChildOf(*t.a));
    // A transform counts as a child of itself here, and the line above shows that deeper
    // descendants count as well as direct children.
    EXPECT_TRUE(t.a->isChildOf(*t.a));
    EXPECT_FALSE(t.b->isChildOf(*t.a));
}

TEST_F(TransformTest, ChildIndexOutsideTheChildrenIsAFaultNotACrash) {
    Tree t = buildTree(rt);
    // The root has two children, so 2 is the first index past the end.
    for (int index : {-1, 2, 100})
        EXPECT_THROW(t.root->child(index), IndexOutOfRange) << index;
    EXPECT_THROW(t.b->child(0), IndexOutOfRange);
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTargetWithWorldUp) {
    Transform& eye = rt.createObject("eye").transform();
    Transform& target = rt.createObject("target").transform();
    eye.setPosition({1, 0, 1});
    target.setPosition({4, 0, 1});
    eye.lookAt(target);
    expectNear(eye.forward(), {1, 0, 0}, "forward");
    expectNear(eye.up(), {0, 1, 0}, "up");

    eye.lookAt(Vec3{1, 3, 4});
    // The target lies 3 up and 3 ahead, a climb of 45°. Forward tilts with it while right stays
    // level.
    expectNear(eye.forward(), glm::normalize(Vec3{0, 3, 3}), "forward up the slope");
    EXPECT_NEAR(eye.right().y, 0, 1e-4) << "no roll";

    Quat before = eye.rotation();
    // The direction to its own position has no length and can't be normalized, so this case must
    // leave the rotation untouched.
    eye.lookAt(eye.position());
    EXPECT_LT(angleBetween(before, eye.rotation()), 1e-3f)
        << "looking at itself keeps the rotation";
}

TEST_F(TransformTest, RotateAboutOwnOrWorldAxes) {
    // Start pitched nose-down (forward -Y, up +Z), then turn 90° about "up": its own
    // up is world +Z, so a turn in its own axes swings the nose to +X, while a
    // turn about world up spins it about the way it already points.
    struct Case {
        const char* what;
        bool byAxis;
        Space space;
        Vec3 wantForward;
    } cases[] = {
        {"euler self", false, Space::Self, {1, 0, 0}},
        {"euler world", false, Space::World, {0, -1, 0}},
        {"axis self", true, Space::Self, {1, 0, 0}},
        {"axis world", true, Space::World, {0, -1, 0}},
    };
    for (const auto& c : cases) {
        Transform& t = rt.createObject(c.what).transform();
        t.setEulerAngles({90, 0, 0});
        // The turn can be given as an axis with an angle or as Euler angles, and both forms must
        // agree in each space.
        if (c.byAxis)
            t.rotate(kUp, 90, c.space);
        else
            t.rotate(Vec3{0, 90, 0}, c.space);
        expectNear(t.forward(), c.wantForward, c.what);
    }

    // Under a turned parent, a world turn is still about the world axis.
    Transform& parent = rt.createObject("parent").transform();
    // The roll turns the parent's up to -X. A yaw wrongly taken about that axis would tip the
    // child's forward up or down instead of swinging it to +X.
    parent.setEulerAngles({0, 0, 90});
    Transform& child = rt.createObject("child", &parent).transform();
    child.setRotation(identityRotation());
    child.rotate(kUp, 90, Space::World);
    expectNear(child.forward(), {1, 0, 0}, "world yaw under a rolled parent");

    Transform& euler = rt.createObject("euler").transform();
    // Without a space argument the turn is about the object's own axes, and two turns of 45° about
    // the same axis make 90°.
    euler.rotate(Vec3{0, 45, 0});
    euler.rotate(Vec3{0, 45, 0});
    expectNear(euler.eulerAngles(), {0, 90, 0}, "turns add up");
}

TEST_F(TransformTest, TranslateInOwnOrWorldAxes) {
    struct Case {
        const char* what;
        Space space;
        Vec3 want;
    } cases[] = {
        {"self", Space::Self, {1, 0, 0}},
        {"world", Space::World, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        Transform& parent = rt.createObject(std::string("parent ") + c.what).transform();
        // The parent's scale must not stretch the move: a step of 1 covers one world unit, not
        // three, in either space.
        parent.setLocalScale(Vec3(3));
        Transform& t = rt.createObject(c.what, &parent).transform();
        t.setEulerAngles({0, 90, 0});
        t.translate({0, 0, 1}, c.space);
        expectNear(t.position(), c.want, c.what);
    }
}

} // namespace

// World poses are kept between reads: each change anywhere up the chain (a
// grandparent's move, turn or scale, a new parent, a destroyed one's children
// going with it) shows at once in every descendant's next read.
TEST_F(TransformTest, KeptWorldPosesFollowEveryChangeUpTheChain) {
    Transform& top = rt.createObject("top").transform();
    Transform& mid = rt.createObject("mid", &top).transform();
    Transform& leaf = rt.createObject("leaf", &mid).transform();
    mid.setLocalPosition({0, 0, 1});
    leaf.setLocalPosition({1, 0, 0});
    expectNear(leaf.position(), {1, 0, 1}, "at rest");
    expectNear(leaf.inverseTransformPoint({1, 0, 1}), {0, 0, 0}, "inverse at rest");

    struct Case {
        const char* what;
        // A plain function pointer can't carry captures, so each change gets the transforms it
        // works on as arguments.
        void (*change)(Transform& top, Transform& mid);
        Vec3 position, forward;
    };
    // The cases build on each other in this order, each one changing the chain as the one before
    // left it, so moving or removing one alters the expected values of those after it.
    const Case cases[] = {
        {"grandparent moved",
         [](Transform& t, Transform&) {
             // The leaf rests at (1, 0, 1), so moving the top by 5 along X puts it at (6, 0, 1).
             t.setPosition({5, 0, 0});
         },
         {6, 0, 1},
         {0, 0, 1}},
        {"grandparent turned",
         [](Transform& t, Transform&) {
             // The yaw turns the leaf's offset (1, 0, 1) from the top into (1, 0, -1), which with
             // the top at X = 5 gives (6, 0, -1).
             t.setEulerAngles({0, 90, 0});
         },
         {6, 0, -1},
         {1, 0, 0}},
        {"grandparent scaled",
         [](Transform& t, Transform&) { t.setLocalScale(Vec3(2)); },
         {7, 0, -2},
         {1, 0, 0}},
        {"parent moved locally",
         [](Transform&, Transform& m) {
             // Only the leaf's own offset (1, 0, 0) is left. Doubled and turned it becomes (0, 0,
             // -2), so the leaf lands at (5, 0, -2).
             m.setLocalPosition({0, 0, 0});
         },
         {5, 0, -2},
         {1, 0, 0}},
        {"parent taken off the chain",
         [](Transform&, Transform& m) { m.setParent(nullptr, false); },
         {1, 0, 0},
         {0, 0, 1}},
    };
    for (const Case& c : cases) {
        // Read first, so that a kept pose exists to go stale.
        (void)leaf.position();
        (void)leaf.rotation();
        (void)leaf.inverseTransformPoint(Vec3(0));
        c.change(top, mid);
        expectNear(leaf.position(), c.position, c.what);
        expectNear(leaf.forward(), c.forward, c.what);
        // The inverse is checked as well as the pose, since one could be refreshed while the other
        // still held its old value.
        expectNear(leaf.inverseTransformPoint(c.position), {0, 0, 0}, c.what);
    }
}
