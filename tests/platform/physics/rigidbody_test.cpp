/*
 * Checks how a Rigidbody moves: settling, force modes, own-axis forces, kinematic motion, speed
 * caps, centre of mass, constraints, drag and pausing. Most tests switch gravity off and call
 * step, so that one fixed step of 0.02 s gives a number that can be worked out by hand. Those
 * about settling, pausing and teleporting use the headless runner and go through whole frames. The
 * object's transform and the body's pose are expected to agree throughout.
 */
#include <cmath>

#include "physics_scene_fixture.hpp"

using namespace berm;
using berm::testing::PhysicsFixture;

namespace {

class RigidbodyTest : public PhysicsFixture {};

// Length of the angular velocity in radians per second, whatever the axis, which is the quantity
// the cap applies to.
float angularSpeed(const Rigidbody& rb) {
    return glm::length(rb.angularVelocity());
}

} // namespace

TEST_F(RigidbodyTest, DroppedBodySettlesOnAStaticBox) {
    makeGround();
    GameObject& box = makeBox("Crate", {0.3f, 3, -0.2f});
    auto* rb = box.getComponent<Rigidbody>();
    run.seconds(3);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
    // A straight drop must not drift sideways, so x has a tighter tolerance than the settled
    // height.
    EXPECT_NEAR(box.transform().position().x, 0.3f, 1e-3f);
    EXPECT_LT(rb->speed(), 0.05f);
    EXPECT_LT(angleBetween(box.transform().rotation(), identityRotation()), 1.0f);
    // The object's transform is the body's pose.
    EXPECT_EQ(box.transform().position(), rb->position());
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityAsTheirUnitsSay) {
    // Force is divided by mass and multiplied by the step: 4 / 2 * 0.02 = 0.04. Acceleration
    // leaves out the mass (0.08), Impulse the time (2), and VelocityChange both (4).
    struct Case {
        ForceMode mode;
        float expectedSpeed; // after one 0.02 s step, mass 2, argument 4
    } cases[] = {
        {ForceMode::Force, 4.0f / 2 * 0.02f},
        {ForceMode::Acceleration, 4.0f * 0.02f},
        {ForceMode::Impulse, 4.0f / 2},
        {ForceMode::VelocityChange, 4.0f},
    };
    for (const Case& c : cases) {
        GameObject& o = makeBox("Puck", {0, 10, 0}, Vec3(1), 2);
        auto* rb = o.getComponent<Rigidbody>();
        rb->setUseGravity(false);
        rb->AddForce({4, 0, 0}, c.mode);
        step();
        EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
        // A force lasts one step only.
        step();
        EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
        // The next puck is created at the same place, so this one has to be out of the world first
        // or the two would overlap.
        o.setActive(false);
    }
}

TEST_F(RigidbodyTest, RelativeForceAndTorqueUseTheBodysOwnAxes) {
    GameObject& o = makeBox("Turned", {0, 10, 0});
    o.transform().setRotation(Euler(0, 90, 0)); // forward is world +X
    auto* rb = o.getComponent<Rigidbody>();
    rb->setUseGravity(false);
    // Angular drag would take a share of the spin within the step and spoil the expected value of
    // 1.
    rb->setAngularDrag(0);
    step();
    rb->AddRelativeForce({0, 0, 3}, ForceMode::VelocityChange);
    rb->AddRelativeTorque({1, 0, 0}, ForceMode::VelocityChange); // about own right = world -Z
    step();
    EXPECT_NEAR(rb->velocity().x, 3, 1e-4f);
    EXPECT_NEAR(rb->velocity().z, 0, 1e-4f);
    EXPECT_NEAR(rb->angularVelocity().z, -1, 1e-3f);
    EXPECT_NEAR(rb->angularVelocity().x, 0, 1e-3f);
}

TEST_F(RigidbodyTest, KinematicBodyIgnoresForcesAndGravityButMovesWhereItIsSent) {
    GameObject& o = makeBox("Lift", {0, 2, 0});
    auto* rb = o.getComponent<Rigidbody>();
    rb->setIsKinematic(true);
    run.seconds(0.5);
    for (ForceMode mode : {ForceMode::Force, ForceMode::Impulse, ForceMode::VelocityChange}) {
        rb->AddForce({100, 100, 0}, mode);
        rb->AddTorque({0, 100, 0}, mode);
    }
    run.seconds(1);
    // Exact equality: a kinematic body must not pick up even a rounding error from the forces, and
    // none of them may be stored up for later.
    EXPECT_EQ(o.transform().position(), Vec3(0, 2, 0));
    EXPECT_EQ(rb->angularVelocity(), Vec3(0));

    // MovePosition sweeps it, and it carries what stands in its way.
    GameObject& crate = makeBox("Crate", {3, 0.5f, 0});
    makeGround();
    // Puts the lift straight at its starting point; the moves below then advance it 0.03 a step,
    // or 1.5 m/s, up to x = 3.
    rb->setPosition({0, 0.5f, 0});
    for (int i = 0; i < 100; ++i) {
        rb->MovePosition({0.03f * static_cast<float>(i + 1), 0.5f, 0});
        step();
    }
    EXPECT_NEAR(o.transform().position().x, 3.0f, 1e-4f);
    // The crate began at x = 3, where the lift's centre ends up. The lift's leading face is then
    // at 3.5, so the crate's centre must have been pushed beyond that.
    EXPECT_GT(crate.transform().position().x, 3.5f);
}

TEST_F(RigidbodyTest, AngularSpeedIsCappedEveryStep) {
    GameObject& o = makeBox("Spinner", {0, 10, 0});
    auto* rb = o.getComponent<Rigidbody>();
    rb->setUseGravity(false);
    EXPECT_FLOAT_EQ(rb->maxAngularVelocity(), 7);
    for (int i = 0; i < 50; ++i) {
        // A torque far past the cap: a solid 1 kg unit cube has an inertia of 1/6, so one step
        // would add about 5000 * 6 * 0.02 = 600 rad/s.
        rb->AddTorque({0, 0, 5000});
        step();
        ASSERT_LE(angularSpeed(*rb), 7.0f + 1e-3f) << "step " << i;
    }
    // The speed must reach the limit as well as stay below it, so a body that hardly turned would
    // fail here.
    EXPECT_NEAR(angularSpeed(*rb), 7.0f, 1e-3f);
    rb->setMaxAngularVelocity(20);
    for (int i = 0; i < 50; ++i) {
        rb->AddTorque({0, 0, 5000});
        step();
    }
    EXPECT_NEAR(angularSpeed(*rb), 20.0f, 1e-2f);
    // Setting it directly is capped too.
    rb->setAngularVelocity({0, 100, 0});
    // No step runs before this check, so the setter itself has to cut 100 down to 20.
    EXPECT_NEAR(angularSpeed(*rb), 20.0f, 1e-3f);
}

TEST_F(RigidbodyTest, CentreOfMassMovesWithoutMovingTheObjectAndChangesHowForcesTurnIt) {
    GameObject& o = makeBox("Bike", {1, 10, 2});
    o.transform().setRotation(Euler(0, 90, 0));
    auto* rb = o.getComponent<Rigidbody>();
    rb->setUseGravity(false);
    step();
    rb->setCenterOfMass({0, -0.2f, 0});
    EXPECT_EQ(rb->centerOfMass(), Vec3(0, -0.2f, 0));
    // The offset is given in the body's own axes. The yaw of 90 leaves a purely vertical offset
    // alone, so the world point is the origin lowered by 0.2.
    EXPECT_NEAR(distance(rb->worldCenterOfMass(), {1, 9.8f, 2}), 0, 1e-5f);
    step();
    EXPECT_NEAR(distance(o.transform().position(), {1, 10, 2}), 0, 1e-5f);

    // A push at the object's origin now acts 0.2 m above the centre: it turns the body.
    rb->AddForceAtPosition({0, 0, 50}, o.transform().position(), ForceMode::Impulse);
    step();
    EXPECT_GT(angularSpeed(*rb), 0.1f);

    // Back at the origin the same push only moves it.
    rb->setAngularVelocity(Vec3(0));
    rb->setVelocity(Vec3(0));
    rb->setCenterOfMass(Vec3(0));
    rb->AddForceAtPosition({0, 0, 50}, o.transform().position(), ForceMode::Impulse);
    step();
    EXPECT_LT(angularSpeed(*rb), 1e-4f);
    // An impulse of 50 on the default mass of 1 gives 50 m/s.
    EXPECT_NEAR(rb->velocity().z, 50, 1e-3f);

    // A spinning body turns about its centre of mass, wherever that is.
    rb->setVelocity(Vec3(0));
    rb->setCenterOfMass({0, 0, 0.5f});
    // Read after the centre has moved, as this is the point that must stay still during the spin.
    Vec3 centre = rb->worldCenterOfMass();
    Vec3 origin = o.transform().position();
    rb->setAngularVelocity({0, 2, 0});
    step(10);
    EXPECT_NEAR(distance(rb->worldCenterOfMass(), centre), 0, 1e-3f);
    // Ten steps at 2 rad/s turn the body by about 0.4 rad. On a circle of radius 0.5 that carries
    // the origin roughly 0.1 m, well over the limit.
    EXPECT_GT(distance(o.transform().position(), origin), 0.05f);
}

TEST_F(RigidbodyTest, FrozenRotationAxesDoNotTurn) {
    GameObject& o = makeBox("Bike", {0, 10, 0}, {0.4f, 1, 1.6f});
    auto* rb = o.getComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->setConstraints(RigidbodyConstraints::FreezeRotationZ);
    for (int i = 0; i < 20; ++i) {
        // Equal torque on a free and a frozen axis, so the Y spin proves that the torque arrived
        // at all.
        rb->AddTorque({0, 30, 30});
        step();
    }
    EXPECT_EQ(rb->angularVelocity().z, 0);
    EXPECT_GT(rb->angularVelocity().y, 0.1f);

    rb->setConstraints(RigidbodyConstraints::FreezeRotation);
    // The Y spin from the first part is removed, since the rotation is compared before and after.
    rb->setAngularVelocity(Vec3(0));
    Quat before = o.transform().rotation();
    // Off centre by (0.3, 0.4, 0), this push has a torque of (8, -6, 0) and would turn a free body
    // about X and Y. Frozen, it may change the velocity only.
    rb->AddForceAtPosition({0, 0, 20}, o.transform().position() + Vec3(0.3f, 0.4f, 0),
                           ForceMode::Impulse);
    step(10);
    EXPECT_LT(angleBetween(before, o.transform().rotation()), 1e-3f);
    EXPECT_GT(rb->velocity().z, 1.0f);

    rb->setConstraints(RigidbodyConstraints::None);
    // Lifting the constraint must give the Z axis back its response to torque.
    rb->AddTorque({0, 0, 30});
    step();
    EXPECT_GT(rb->angularVelocity().z, 0);
}

TEST_F(RigidbodyTest, DragSlowsEachStepByItsFactor) {
    GameObject& o = makeBox("Rider", {0, 10, 0});
    auto* rb = o.getComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->setDrag(1);
    rb->setAngularDrag(4.5f);
    rb->setVelocity({10, 0, 0});
    rb->setAngularVelocity({0, 5, 0});
    step();
    // Drag is a plain factor of 1 - drag * step: 10 * 0.98 = 9.8 and 5 * 0.91 = 4.55. The
    // tolerance is tight enough to tell this from exponential decay, which would give about 9.802
    // and 4.570.
    EXPECT_NEAR(rb->velocity().x, 10 * (1 - 0.02f), 1e-4f);
    EXPECT_NEAR(rb->angularVelocity().y, 5 * (1 - 4.5f * 0.02f), 1e-4f);
}

TEST_F(RigidbodyTest, TimeScaleZeroStopsAllMotion) {
    makeGround();
    GameObject& o = makeBox("Faller", {0, 5, 0});
    auto* rb = o.getComponent<Rigidbody>();
    run.seconds(0.3);
    Vec3 position = o.transform().position();
    Vec3 velocity = rb->velocity();
    // The body must really be falling before the pause, or standing still afterwards would prove
    // nothing.
    ASSERT_LT(velocity.y, -1.0f);
    runtime.time().setTimeScale(0);
    run.seconds(2);
    // Position and velocity are compared exactly, because at scale 0 no step may touch them. The
    // kept velocity lets the fall go on when the scale returns to 1.
    EXPECT_EQ(o.transform().position(), position);
    EXPECT_EQ(rb->velocity(), velocity);
    runtime.time().setTimeScale(1);
    run.seconds(0.2);
    EXPECT_LT(o.transform().position().y, position.y);
}

TEST_F(RigidbodyTest, GameCodeMovingTheObjectTeleportsTheBody) {
    makeGround();
    GameObject& o = makeBox("Bike", {0, 0.5f, 0});
    auto* rb = o.getComponent<Rigidbody>();
    run.seconds(0.5);
    // The ground is 60 wide and reaches x = 30, so the new place still has a floor under it.
    o.transform().setPosition({20, 0.5f, 5});
    rb->setVelocity(Vec3(0));
    run.seconds(0.5);
    EXPECT_NEAR(distance(o.transform().position(), {20, 0.5f, 5}), 0, 0.02f);
    rb->setPosition({-4, 3, 0});
    // Checked without a step in between: setting the body's position has to update the object's
    // transform at once.
    EXPECT_EQ(o.transform().position(), Vec3(-4, 3, 0));
    EXPECT_EQ(rb->position(), Vec3(-4, 3, 0));
}

TEST_F(RigidbodyTest, BodyUnderAParentWritesItsWorldPose) {
    makeGround();
    GameObject& holder = runtime.createObject("Holder");
    holder.transform().setPosition({5, 0, 0});
    holder.transform().setRotation(Euler(0, 45, 0));
    GameObject& o = runtime.createObject("Crate", &holder.transform());
    // setPosition takes a world position, so the crate's local offset from the holder is just 3
    // upwards.
    o.transform().setPosition({5, 3, 0});
    o.addComponent<BoxCollider>();
    o.addComponent<Rigidbody>();
    run.seconds(3);
    EXPECT_NEAR(o.transform().position().y, 0.5f, 0.02f);
    // Had the world pose been written as a local one, the turned holder would put x at about 5 + 5
    // * 0.707 = 8.5.
    EXPECT_NEAR(o.transform().position().x, 5, 0.01f);
}

TEST_F(RigidbodyTest, BadValuesAreIgnored) {
    GameObject& o = makeBox("Crate", {0, 1, 0});
    auto* rb = o.getComponent<Rigidbody>();
    const float nan = std::nanf("");
    rb->setMass(nan);
    rb->setMass(-5); // clamped to a tiny positive mass
    EXPECT_GT(rb->mass(), 0);
    // A valid mass set before the bad inputs, so the check for 3 below shows that none of them
    // changed it.
    rb->setMass(3);
    rb->setVelocity({nan, 0, 0});
    rb->AddForce({nan, 1, 0});
    rb->AddTorque({0, INFINITY, 0});
    rb->setCenterOfMass({nan, 0, 0});
    rb->MovePosition({nan, 0, 0});
    // A quaternion of length zero describes no rotation and turns into NaN when normalised.
    rb->setRotation(Quat(0, 0, 0, 0));
    // Several steps give a bad value that had slipped in time to spread to the pose, where the
    // checks look for it.
    step(5);
    EXPECT_EQ(rb->mass(), 3);
    EXPECT_TRUE(std::isfinite(o.transform().position().x));
    EXPECT_EQ(rb->centerOfMass(), Vec3(0));
    EXPECT_FALSE(std::isnan(o.transform().rotation().w));
}
