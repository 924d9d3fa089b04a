/*
 * Checks the ray and sphere queries of the physics world. RaycastTest sets up a trigger with a
 * solid wall behind it on the +Z axis; the tests add bodies where needed and check which collider
 * is named, where the hit lies and which inputs give no hit. The free functions Raycast and
 * SphereCast are compared with the world's own methods, and also tried on a runtime with no world
 * installed.
 */
#include <cmath>

#include "physics_scene_fixture.hpp"

using namespace berm;
using berm::testing::PhysicsFixture;

namespace {

// A trigger volume in front of a solid wall, both across the +Z axis.
class RaycastTest : public PhysicsFixture {
protected:
    // The fixture base is built first, so its runtime is ready when the initialisers create
    // objects. The zone fills z from 4 to 6, and the wall's near face is at 10 - 0.5 = 9.5 with
    // its edges at 2 on X and Y.
    RaycastTest()
        : zone(makeTrigger("Zone", {0, 0, 5}, Vec3(2))), wall(runtime.createObject("Wall")) {
        wall.transform().setPosition({0, 0, 10});
        wall.addComponent<BoxCollider>().size = {4, 4, 1};
        wall.setTag("street");
    }
    GameObject& zone;
    GameObject& wall;
};

} // namespace

TEST_F(RaycastTest, RaySkipsTheTriggerAndHitsTheBoxBehind) {
    auto hit = world.raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->gameObject(), &wall);
    EXPECT_EQ(hit->collider->tag(), "street");
    // The wall has a collider but no Rigidbody, so there is no body to report.
    EXPECT_EQ(hit->rigidbody, nullptr);
    EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 9.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1, 1e-4f);
    // The free function goes through the runtime's world.
    auto again = Raycast(runtime, {0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->collider, hit->collider);
}

TEST_F(RaycastTest, MissesAndBadRays) {
    // The wall's face is 9.5 away, so a limit of 9 ends just before it. The zero, NaN and negative
    // entries must come back empty as well.
    struct Case {
        const char* what;
        Vec3 origin, direction;
        float maxDistance;
    } cases[] = {
        {"too short", {0, 0, 0}, {0, 0, 1}, 9},
        {"pointing away", {0, 0, 0}, {0, 0, -1}, PhysicsWorld::kInfiniteDistance},
        {"zero direction", {0, 0, 0}, {0, 0, 0}, 100},
        {"not a number", {std::nanf(""), 0, 0}, {0, 0, 1}, 100},
        {"negative distance", {0, 0, 0}, {0, 0, 1}, -1},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(world.raycast(c.origin, c.direction, c.maxDistance)) << c.what;
    // A long unnormalised direction still measures distance in metres.
    auto hit = world.raycast({0, 0, 0}, {0, 0, 50}, 9.6f);
    ASSERT_TRUE(hit);
    // Counted in lengths of the direction vector the answer would be 9.5 / 50 = 0.19.
    EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
}

TEST_F(RaycastTest, SeesChangesMadeSinceTheLastStep) {
    // A collider added this frame, one disabled and one moved are seen at once.
    GameObject& post = runtime.createObject("Post");
    post.transform().setPosition({0, 0, 3});
    post.addComponent<SphereCollider>().radius = 0.5f;
    // No step runs in this test, so the query itself has to take in changes made since the last
    // one.
    auto hit = world.raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->gameObject(), &post);

    post.transform().setPosition({0, 0, 7});
    hit = world.raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    // The post's centre at 7 less its radius of 0.5.
    EXPECT_NEAR(hit->distance, 6.5f, 1e-3f);

    post.getComponent<SphereCollider>()->setEnabled(false);
    hit = world.raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->gameObject(), &wall);

    wall.setActive(false);
    // With the post disabled and the wall inactive just the trigger is left, and rays pass through
    // that.
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}));
}

TEST_F(RaycastTest, HitOnABodyNamesTheChildColliderAndTheBody) {
    GameObject& bike = makeBox("Bike", {3, 0, 0}, {1, 1, 1});
    // Without gravity the bike stays put through the step, so the heights below can be exact.
    bike.getComponent<Rigidbody>()->setUseGravity(false);
    GameObject& rider = runtime.createObject("RiderHead", &bike.transform());
    rider.transform().setLocalPosition({0, 2, 0});
    rider.addComponent<SphereCollider>().radius = 0.3f;
    step();
    auto head = world.raycast({3, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(head);
    // gameObject() names the child that owns the collider, while rigidbody and transform() belong
    // to the bike that carries the body.
    EXPECT_EQ(&head->gameObject(), &rider);
    EXPECT_EQ(head->rigidbody, bike.getComponent<Rigidbody>());
    EXPECT_EQ(&head->transform(), &bike.transform());
    EXPECT_NEAR(head->point.y, 2.3f, 1e-3f);
    auto frame = world.raycast({3, 0, -5}, {0, 0, 1});
    ASSERT_TRUE(frame);
    EXPECT_EQ(&frame->gameObject(), &bike);
}

TEST_F(RaycastTest, GroundRayPassesMovingBodiesAndStopsOnFixedOnes) {
    // Down through a moving body and a kinematic one, onto the static wall's top.
    GameObject& moving = makeBox("Bike", {0, 5, 10}, {1, 1, 1});
    moving.getComponent<Rigidbody>()->setUseGravity(false);
    // Placed at x = 1.5 the lift spans 1 to 2, clear of the moving box but still over the wall.
    GameObject& lift = makeBox("Lift", {1.5f, 5, 10}, {1, 1, 1});
    lift.getComponent<Rigidbody>()->setIsKinematic(true);
    step();
    const Rigidbody* none = nullptr;
    auto any = world.castRay({0, 10, 10}, {0, -10, 10}, none);
    ASSERT_TRUE(any);
    EXPECT_EQ(&any->collider->gameObject(), &moving);
    // A ground ray ignores the moving body but counts a kinematic one as ground, as the lift shows
    // next. The wall's top is at half its height of 4, so y = 2.
    auto ground = world.castGroundRay({0, 10, 10}, {0, -10, 10}, nullptr);
    ASSERT_TRUE(ground);
    EXPECT_EQ(&ground->collider->gameObject(), &wall);
    EXPECT_NEAR(ground->point.y, 2.0f, 1e-3f);
    auto onLift = world.castGroundRay({1.5f, 10, 10}, {1.5f, -10, 10}, nullptr);
    ASSERT_TRUE(onLift);
    EXPECT_EQ(&onLift->collider->gameObject(), &lift);
    // The body asked to be skipped is skipped too.
    auto skipLift =
        world.castGroundRay({1.5f, 10, 10}, {1.5f, -10, 10}, lift.getComponent<Rigidbody>());
    ASSERT_TRUE(skipLift);
    EXPECT_EQ(&skipLift->collider->gameObject(), &wall);
}

TEST(RaycastWithoutWorld, FindsNothing) {
    // PhysicsWorld::install is never called on this runtime, so the free function must answer with
    // no hit.
    Runtime runtime;
    EXPECT_FALSE(Raycast(runtime, {0, 0, 0}, {0, 0, 1}));
}

TEST_F(RaycastTest, SphereCastStopsTheBallOnTheFirstSolidAndSkipsTriggers) {
    step();
    auto hit = world.castSphere({0, 0, 0}, {0, 0, 20}, 0.5f, false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->gameObject(), &wall);
    EXPECT_NEAR(hit->centre.z, 9.0f, 0.05f) << "the ball touches the wall's face at 9.5";
    // The ball's centre stops one radius before the face, at 9.5 - 0.5 = 9, which is 9 / 20 = 0.45
    // of the path.
    EXPECT_NEAR(hit->fraction, 0.45f, 0.005f);
    EXPECT_NEAR(hit->normal.z, -1, 1e-3f);
    // Past the wall's edge a thin ray misses, a wide ball grazes it.
    EXPECT_FALSE(world.castSphere({2.3f, 0, 0}, {2.3f, 0, 20}, 0.2f, false));
    // The wall ends at x = 2, 0.3 from the path: a radius of 0.2 falls short and 0.5 reaches it.
    EXPECT_TRUE(world.castSphere({2.3f, 0, 0}, {2.3f, 0, 20}, 0.5f, false));
    // The free function reads the same world.
    auto again = SphereCast(runtime, {0, 0, 0}, {0, 0, 20}, 0.5f);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->collider, hit->collider);
}

TEST_F(RaycastTest, SphereCastOfStaticsPassesMovingBodiesAndRefusesBadInput) {
    GameObject& bike = makeBox("Bike", {0, 0, 4}, {1, 1, 1});
    bike.getComponent<Rigidbody>()->setUseGravity(false);
    step();
    auto any = world.castSphere({0, 0, 0}, {0, 0, 20}, 0.3f, false);
    ASSERT_TRUE(any);
    EXPECT_EQ(&any->collider->gameObject(), &bike);
    // The last argument limits the cast to statics, so the bike in front is passed and the wall is
    // hit.
    auto fixed = world.castSphere({0, 0, 0}, {0, 0, 20}, 0.3f, true);
    ASSERT_TRUE(fixed);
    EXPECT_EQ(&fixed->collider->gameObject(), &wall);
    const float nan = std::nanf("");
    // Refused in turn: a NaN start, a zero radius, a NaN radius and a path of no length.
    EXPECT_FALSE(world.castSphere({nan, 0, 0}, {0, 0, 20}, 0.3f, true));
    EXPECT_FALSE(world.castSphere({0, 0, 0}, {0, 0, 20}, 0, true));
    EXPECT_FALSE(world.castSphere({0, 0, 0}, {0, 0, 20}, nan, true));
    EXPECT_FALSE(world.castSphere({0, 0, 0}, {0, 0, 0}, 0.3f, true));
    Runtime bare;
    EXPECT_FALSE(SphereCast(bare, {0, 0, 0}, {0, 0, 20}, 0.3f));
}
