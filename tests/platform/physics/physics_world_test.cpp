/*
 * Checks how the physics world keeps up with the scene around it. The tests build objects through
 * PhysicsFixture, let the headless runner play some seconds, then change colliders, bodies,
 * activity, the installed world or the whole scene and run again. Results are read mostly as
 * resting heights, which follow from the ground's top plus half the shape's height, and as
 * downward rays that tell what is still there.
 */
#include <cmath>

#include "physics_scene_fixture.hpp"

using namespace berm;
using berm::testing::EventRecorder;
using berm::testing::PhysicsFixture;

namespace {

class PhysicsWorldTest : public PhysicsFixture {};

// A 2 m grid of triangles over [-10, 10] in X and Z at height `height(x, z)`.
void gridMesh(float (*height)(float, float), std::vector<Vec3>& vertices,
              std::vector<int>& indices) {
    // Ten cells of 2 m span the 20 m from -10 to 10 and need eleven vertices a side.
    const int cells = 10;
    for (int i = 0; i <= cells; ++i)
        for (int j = 0; j <= cells; ++j) {
            float x = -10 + 2.0f * static_cast<float>(i);
            float z = -10 + 2.0f * static_cast<float>(j);
            vertices.push_back({x, height(x, z), z});
        }
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            // With eleven vertices to a row, cell (1, 0) has a = 11, b = 12, c = 22 and d = 23.
            // Both triangles share the edge b-c and are wound to face up.
            int a = i * (cells + 1) + j, b = a + 1, c = a + cells + 1, d = c + 1;
            indices.insert(indices.end(), {a, b, c, b, d, c});
        }
}

float flat(float, float) {
    return 0.25f;
}

} // namespace

TEST_F(PhysicsWorldTest, BodySettlesOnATriangleMesh) {
    GameObject& track = runtime.createObject("Track");
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    gridMesh(flat, vertices, indices);
    track.addComponent<MeshCollider>().setMesh(vertices, indices);
    GameObject& crate = makeBox("Crate", {1.3f, 2, 0.7f});
    GameObject& ball = runtime.createObject("Ball");
    ball.transform().setPosition({-3, 2, 0});
    ball.addComponent<SphereCollider>().radius = 0.4f;
    ball.addComponent<Rigidbody>();
    GameObject& pill = runtime.createObject("Pill");
    pill.transform().setPosition({4, 2, 4});
    // Lays the capsule on its side, so it rests on its radius and not on its end.
    pill.transform().setRotation(Euler(0, 0, 90));
    auto& capsule = pill.addComponent<CapsuleCollider>();
    capsule.radius = 0.3f;
    capsule.height = 1.6f;
    pill.addComponent<Rigidbody>().setAngularDrag(5);
    run.seconds(3);
    // Each height is the mesh at 0.25 plus the shape's reach downwards: 0.5 for the crate, 0.4 for
    // the ball and 0.3 for the pill.
    EXPECT_NEAR(crate.transform().position().y, 0.75f, 0.03f);
    EXPECT_NEAR(ball.transform().position().y, 0.65f, 0.03f);
    EXPECT_NEAR(pill.transform().position().y, 0.55f, 0.03f);
    // This spot is clear of the three bodies, so the ray has to reach the mesh itself.
    auto hit = world.raycast({5, 5, -5}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->gameObject(), &track);
    EXPECT_NEAR(hit->point.y, 0.25f, 1e-4f);
}

TEST_F(PhysicsWorldTest, BadMeshIndicesAreSkippedWithAnError) {
    auto sink = std::make_shared<CaptureSink>();
    // The sink is added before the mesh is set, so the error is caught however early it is logged.
    runtime.log().addSink(sink);
    GameObject& track = runtime.createObject("Track");
    std::vector<Vec3> vertices{{-5, 0, -5}, {5, 0, -5}, {-5, 0, 5}, {5, 0, 5}};
    // One good triangle pair, one triangle pointing past the vertices, two spare indices.
    track.addComponent<MeshCollider>().setMesh(vertices, {0, 2, 1, 1, 2, 3, 0, 1, 9, -1, 2});
    GameObject& crate = makeBox("Crate", {0, 1, 0});
    run.seconds(2);
    // Index 9 is past the last vertex, 3, so that triangle is dropped and counted. The leftover -1
    // and 2 do not make a triple and leave the count at 1.
    EXPECT_TRUE(sink->contains("skipped 1 triangles"));
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsWorldTest, CollidersFollowTheirFieldsAndSwitches) {
    GameObject& ground = makeGround();
    GameObject& crate = makeBox("Crate", {0, 1, 0});
    run.seconds(1.5);
    ASSERT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    // A bigger box stands taller.
    crate.getComponent<BoxCollider>()->size = Vec3(2);
    // The crate's centre starts at 0.5 while the new half height is 1, so the box begins half a
    // metre deep in the ground and has to be pushed up.
    run.seconds(1.5);
    EXPECT_NEAR(crate.transform().position().y, 1.0f, 0.02f);
    // With the ground's collider off, the crate falls.
    ground.getComponent<BoxCollider>()->setEnabled(false);
    run.seconds(0.5);
    EXPECT_LT(crate.transform().position().y, 0.0f);
}

TEST_F(PhysicsWorldTest, ACollidersObjectGainingABodyStartsToMove) {
    makeGround();
    GameObject& rock = runtime.createObject("Rock");
    rock.transform().setPosition({0, 3, 0});
    rock.addComponent<SphereCollider>();
    run.seconds(0.5);
    // Exact comparison is right here: without a body nothing may write to the transform at all.
    EXPECT_EQ(rock.transform().position().y, 3); // static so far
    rock.addComponent<Rigidbody>();
    run.seconds(2);
    EXPECT_NEAR(rock.transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsWorldTest, ChildCollidersShapeTheBodyAndFollowTheirObjects) {
    makeGround();
    GameObject& bike = runtime.createObject("Bike");
    bike.transform().setPosition({0, 2, 0});
    auto& rb = bike.addComponent<Rigidbody>();
    // The body stands on one small sphere; frozen rotation keeps it from tipping over, so its
    // height can be predicted.
    rb.setConstraints(RigidbodyConstraints::FreezeRotation);
    GameObject& foot = runtime.createObject("Foot", &bike.transform());
    foot.transform().setLocalPosition({0, -1, 0});
    foot.addComponent<SphereCollider>().radius = 0.25f;
    run.seconds(2);
    // The sphere's centre hangs 1 below the body and its radius is 0.25, hence 1.25. With the foot
    // at -1.5 the same sum gives 1.75.
    EXPECT_NEAR(bike.transform().position().y, 1.25f, 0.02f);
    // Moving the child moves the shape within the body.
    foot.transform().setLocalPosition({0, -1.5f, 0});
    run.seconds(2);
    EXPECT_NEAR(bike.transform().position().y, 1.75f, 0.02f);
    // Its collider switched off: the body drops onto nothing but the ground plane below.
    foot.getComponent<SphereCollider>()->setEnabled(false);
    run.seconds(1);
    EXPECT_LT(bike.transform().position().y, 0.0f);
}

TEST_F(PhysicsWorldTest, DestroyedAndDeactivatedBodiesLeaveTheWorld) {
    makeGround();
    GameObject& crate = makeBox("Crate", {0, 4, 0});
    GameObject& other = makeBox("Other", {3, 4, 0});
    run.seconds(0.2);
    crate.destroy();
    other.setActive(false);
    run.seconds(1);
    // Both rays run down where the crates were. A crate still in the world would be hit first and
    // report its body, while the ground has none.
    EXPECT_FALSE(world.raycast({0, 10, 0}, {0, -1, 0})->rigidbody);
    EXPECT_FALSE(world.raycast({3, 10, 0}, {0, -1, 0})->rigidbody);
    float y = other.transform().position().y;
    run.seconds(0.5);
    EXPECT_EQ(other.transform().position().y, y); // no physics while inactive
    other.setActive(true);
    run.seconds(2);
    EXPECT_NEAR(other.transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsWorldTest, ReinstallingTheWorldTakesTheSceneAlong) {
    makeGround();
    GameObject& crate = makeBox("Crate", {0, 3, 0});
    run.seconds(0.3);
    // The fixture's world was bound at the first install, so from here the test works through
    // fresh and the runner, not through world or step.
    PhysicsWorld& fresh = PhysicsWorld::install(runtime);
    EXPECT_EQ(PhysicsWorld::of(runtime), &fresh);
    run.seconds(2);
    // The crate was still in the air at the switch; it lands only if both its body and the
    // ground's collider came along.
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsWorldTest, SceneSwitchClearsTheOldScenesBodies) {
    runtime.registerScene("A", 0, [](Runtime& r) {
        GameObject& g = r.createObject("GroundA");
        g.transform().setPosition({0, -0.5f, 0});
        g.addComponent<BoxCollider>().size = {20, 1, 20};
        // A trigger cube of 4 m around the origin, reaching 2 m to each side, so the rider at x =
        // 1 stands well inside it.
        GameObject& zone = r.createObject("Zone");
        auto& box = zone.addComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = Vec3(4);
        zone.addComponent<EventRecorder>();
        GameObject& c = r.createObject("Crate");
        c.transform().setPosition({0, 1, 0});
        c.addComponent<BoxCollider>();
        c.addComponent<Rigidbody>();
    });
    runtime.registerScene("B", 1, [](Runtime& r) {
        GameObject& g = r.createObject("GroundB");
        g.transform().setPosition({0, -0.5f, 0});
        g.addComponent<BoxCollider>().size = {20, 1, 20};
    });
    ASSERT_TRUE(runtime.loadSceneNow("A"));
    // A rider kept through loads, standing in the zone.
    GameObject& rider = makeBox("Rider", {1, 0.5f, 0});
    runtime.dontDestroyOnLoad(rider);
    auto& riderLog = rider.addComponent<EventRecorder>();
    run.seconds(1);
    ASSERT_EQ(riderLog.count("enter Zone"), 1);
    runtime.LoadScene("B");
    run.seconds(1);
    // The ray goes down at x = 0, where scene A had its crate; the rider covers x from 0.5 to 1.5
    // and is missed. GroundB must therefore be the first thing hit.
    auto hit = world.raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject().name(), "GroundB");
    // The zone went away with its scene while the rider was inside, and that must not be reported
    // as leaving it.
    EXPECT_EQ(riderLog.count("exit Zone"), 0);
    EXPECT_NEAR(rider.transform().position().y, 0.5f, 0.02f);
}
