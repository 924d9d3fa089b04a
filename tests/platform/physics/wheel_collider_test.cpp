/*
 * Tests wheel colliders by letting small vehicles stand, drive, brake and steer on flat ground.
 * makeVehicle() builds a body with a box frame and puts the wheels on child objects; makeBike()
 * and makeCart() choose the mounts. The driving tests first let the vehicle settle on its springs,
 * then set torque, brake or steering on single wheels, let time pass and read speed, rpm and
 * ground hits.
 */
#include <cmath>

#include "physics_scene_fixture.hpp"

using namespace berm;
using berm::testing::PhysicsFixture;

namespace {

// Has to match the gravity of the scene, since resting wheel forces are compared with mass times
// this value.
constexpr float kG = 9.81f;
// Wheel set-up as the bikes use it: radius 0.3, mass 1000, travel 0.2,
// spring 35000, damper 4000. With the target at half travel the mount sits
// 0.2 + 0.3 - 0.1 = 0.4 m above the ground at rest.
constexpr float kRestHeight = 0.4f;

struct Vehicle {
    GameObject* root = nullptr;
    Rigidbody* body = nullptr;
    // In the order of the mounts, front before rear; the tests pick wheels by index.
    std::vector<WheelCollider*> wheels;
};

class WheelTest : public PhysicsFixture {
protected:
    WheelTest() { makeGround(); }

    Vehicle makeVehicle(const Vec3& position, float mass, const std::vector<Vec3>& mounts,
                        float wheelMass) {
        Vehicle v;
        v.root = &runtime.createObject("Bike");
        v.root->transform().setPosition(position);
        // A frame well clear of the ground at rest.
        auto& frame = v.root->addComponent<BoxCollider>();
        // The box bottom is 0.6 - 0.4 / 2 = 0.4 m above the origin, so 0.8 m above the ground
        // while the wheels carry the body.
        frame.center = {0, 0.6f, 0};
        frame.size = {0.3f, 0.4f, 1.2f};
        v.body = &v.root->addComponent<Rigidbody>();
        v.body->setMass(mass);
        for (size_t i = 0; i < mounts.size(); ++i) {
            // The wheels are children of the root, whose Rigidbody they push; a wheel without a
            // body only spins, as the last test shows.
            GameObject& w = runtime.createObject("Wheel" + std::to_string(i), &v.root->transform());
            w.transform().setLocalPosition(mounts[i]);
            w.setLayer("TransparentFX");
            auto& wc = w.addComponent<WheelCollider>();
            wc.suspensionDistance = 0.2f;
            wc.suspensionSpring.spring = 35000;
            wc.suspensionSpring.damper = 4000;
            wc.radius = 0.3f;
            wc.mass = wheelMass;
            wc.forwardFriction.asymptoteValue = 0.5f;
            wc.forwardFriction.extremumSlip = 0.4f;
            wc.forwardFriction.asymptoteSlip = 0.8f;
            wc.sidewaysFriction.asymptoteValue = 0.75f;
            wc.sidewaysFriction.extremumSlip = 0.2f;
            wc.sidewaysFriction.asymptoteSlip = 0.5f;
            v.wheels.push_back(&wc);
        }
        return v;
    }

    // Two wheels on the centre line, roll held by the constraint. The bikes'
    // 1000 kg wheels make heavy flywheels; the driving tests use light ones.
    Vehicle makeBike(const Vec3& position = {0, 1, 0}, float wheelMass = 1000, float mass = 80) {
        // As a solid disc, a 1000 kg wheel of radius 0.3 has an inertia of 0.5 * 1000 * 0.09 = 45
        // kg m^2; at 20 kg it is 0.9.
        Vehicle v = makeVehicle(position, mass, {{0, 0, 0.55f}, {0, 0, -0.55f}}, wheelMass);
        v.body->setConstraints(RigidbodyConstraints::FreezeRotationZ);
        return v;
    }

    // Wheels 0 and 1 are the front pair, 2 and 3 the rear pair. The 1 m track holds the roll, so
    // no constraint is set.
    Vehicle makeCart(const Vec3& position = {0, 1, 0}, float wheelMass = 1000, float mass = 120) {
        return makeVehicle(position, mass,
                           {{-0.5f, 0, 0.8f}, {0.5f, 0, 0.8f}, {-0.5f, 0, -0.8f}, {0.5f, 0, -0.8f}},
                           wheelMass);
    }
};

} // namespace

TEST_F(WheelTest, WheelsHoldTheBodyAtItsRestHeight) {
    struct Case {
        const char* what;
        bool bike;
        Vec3 centerOfMass;
    } cases[] = {
        {"bike", true, {0, 0, 0}},
        {"bike with a low centre of mass", true, {0, -0.6f, 0}},
        {"bike with the centre of mass forward", true, {0, -0.6f, 0.2f}},
        {"cart", false, {0, 0, 0}},
    };
    float x = 0;
    for (const Case& c : cases) {
        Vehicle v = c.bike ? makeBike({x, 1, 0}) : makeCart({x, 1, 0});
        x += 5;
        v.body->setCenterOfMass(c.centerOfMass);
        // Each vehicle falls 0.6 m from y = 1 and needs the time to stop bouncing.
        run.seconds(3);
        EXPECT_NEAR(v.root->transform().position().y, kRestHeight, 0.01f) << c.what;
        EXPECT_LT(v.body->speed(), 0.01f) << c.what;
        EXPECT_LT(angleBetween(v.root->transform().rotation(), identityRotation()), 1.0f) << c.what;
        float carried = 0;
        for (WheelCollider* w : v.wheels) {
            WheelHit hit;
            ASSERT_TRUE(w->GetGroundHit(hit)) << c.what;
            EXPECT_EQ(hit.collider->tag(), "street");
            // At rest a wheel's force is its share of the weight. With the bike's centre of mass
            // 0.2 m forward, the front carries 80 * 0.75 / 1.1 = 54.5 kg and the rear 25.5 kg,
            // which add up to the 80 kg checked below.
            EXPECT_NEAR(hit.force, w->sprungMass() * kG, 0.02f * v.body->mass() * kG) << c.what;
            EXPECT_NEAR(hit.point.y, 0, 1e-3f);
            carried += w->sprungMass();
        }
        EXPECT_NEAR(carried, v.body->mass(), 1e-3f) << c.what;
        v.root->setActive(false);
    }
}

TEST_F(WheelTest, MotorTorqueSpinsTheWheelAndDrivesTheBodyForward) {
    Vehicle bike = makeBike({0, 1, 0}, 20);
    WheelCollider& front = *bike.wheels[0];
    WheelCollider& rear = *bike.wheels[1];
    run.seconds(1);
    // 150 N m at a radius of 0.3 m asks for 500 N from a tyre that rests with about 392 N on it.
    rear.motorTorque = 150;
    run.seconds(0.5);
    WheelHit hit;
    ASSERT_TRUE(rear.GetGroundHit(hit));
    EXPECT_LT(hit.forwardSlip, 0); // driving: the tyre turns faster than the ground
    run.seconds(1.5);
    EXPECT_GT(rear.rpm(), 100);
    // At 2 m/s a wheel of radius 0.3 rolls at 2 / 0.3 * 60 / (2 pi) = 64 rpm, so 50 leaves some
    // room.
    EXPECT_GT(front.rpm(), 50); // rolled along by the ground
    EXPECT_GT(bike.body->velocity().z, 2);
    EXPECT_GT(bike.root->transform().position().z, 2);
    EXPECT_LT(std::fabs(bike.root->transform().position().x), 0.05f);
    // The visible wheel sits on the suspension and turns.
    Vec3 pose;
    Quat spin;
    rear.GetWorldPose(pose, spin);
    EXPECT_NEAR(pose.y, 0.3f, 0.05f);
}

TEST_F(WheelTest, HeavyWheelsStillPullTheBikeAlong) {
    Vehicle bike = makeBike();
    run.seconds(1);
    bike.wheels[1]->motorTorque = 3000;
    run.seconds(2);
    EXPECT_GT(bike.wheels[1]->rpm(), 100);
    // Friction with the ground has to turn a 45 kg m^2 flywheel here, hence the low bar for the
    // front wheel.
    EXPECT_GT(bike.wheels[0]->rpm(), 1);
    EXPECT_GT(bike.body->velocity().z, 0.2f);
    EXPECT_NEAR(bike.root->transform().position().y, kRestHeight, 0.05f);
}

TEST_F(WheelTest, BrakeTorqueLocksTheWheelsAndStopsTheBody) {
    Vehicle bike = makeBike({0, 1, 0}, 20);
    run.seconds(0.5);
    bike.wheels[1]->motorTorque = 150;
    run.seconds(2);
    ASSERT_GT(bike.body->velocity().z, 2);
    bike.wheels[1]->motorTorque = 0;
    for (WheelCollider* w : bike.wheels)
        w->brakeTorque = 8000;
    // Short enough that the body still slides: the brake slows a 0.9 kg m^2 wheel at 8000 / 0.9 =
    // 8900 rad/s^2, far sooner than friction can stop the bike.
    run.seconds(0.3);
    for (WheelCollider* w : bike.wheels) {
        EXPECT_NEAR(w->rpm(), 0, 0.5f);
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_GT(hit.forwardSlip, 0.5f); // skidding
    }
    run.seconds(3);
    EXPECT_LT(bike.body->speed(), 0.05f);
    EXPECT_EQ(bike.wheels[0]->rpm(), 0);
}

TEST_F(WheelTest, SteeringTurnsTheHeading) {
    Vehicle cart = makeCart({0, 1, 0}, 20);
    run.seconds(0.5);
    for (size_t i = 2; i < 4; ++i)
        cart.wheels[i]->motorTorque = 150;
    cart.wheels[0]->steerAngle = 20;
    cart.wheels[1]->steerAngle = 20;
    run.seconds(3);
    Vec3 heading = cart.root->transform().forward();
    EXPECT_GT(heading.x, 0.2f); // a positive steer angle turns right (+X)
    EXPECT_GT(cart.body->velocity().x, 0.5f);
    EXPECT_FLOAT_EQ(cart.wheels[0]->steerAngle, 20);
}

TEST_F(WheelTest, InTheAirTheWheelHangsAndSpinsFreely) {
    Vehicle bike = makeBike({0, 5, 0});
    bike.body->setUseGravity(false);
    WheelCollider& rear = *bike.wheels[1];
    rear.motorTorque = 450;
    // 50 steps are one second, so 10 rad/s, about 95.5 rpm, is due at the end.
    step(50);
    WheelHit hit;
    EXPECT_FALSE(rear.GetGroundHit(hit));
    EXPECT_FALSE(rear.isGrounded());
    // 450 N m on 0.5 * 1000 * 0.3^2 = 45 kg m^2: 10 rad/s each second, less spin damping.
    EXPECT_NEAR(rear.rpm(), 10 * 60 / (2 * kPi), 1.0f);
    Vec3 pose;
    Quat rot;
    rear.GetWorldPose(pose, rot);
    EXPECT_NEAR(pose.y, 5 - 0.2f, 1e-4f); // fully extended
    EXPECT_LT(bike.body->speed(), 1e-4f); // spinning in the air pushes nothing
}

TEST_F(WheelTest, DisabledWheelCarriesNothing) {
    Vehicle bike = makeBike();
    run.seconds(1);
    for (WheelCollider* w : bike.wheels)
        w->setEnabled(false);
    // The drop from 0.4 to -0.4 m takes about 0.4 s; the remaining time lets the frame settle.
    run.seconds(2);
    WheelHit hit;
    EXPECT_FALSE(bike.wheels[0]->GetGroundHit(hit));
    // Down on its frame, whose bottom is 0.4 m above the body's origin.
    EXPECT_NEAR(bike.root->transform().position().y, -0.4f, 0.03f);
}

TEST_F(WheelTest, WheelOnAnObjectWithoutABodyOnlySpins) {
    GameObject& loose = runtime.createObject("Loose");
    // This is the height at which a bike's mount rests; even so, no ground hit is reported without
    // a body.
    loose.transform().setPosition({0, 0.4f, 0});
    auto& w = loose.addComponent<WheelCollider>();
    w.motorTorque = 10;
    run.seconds(1);
    WheelHit hit;
    EXPECT_FALSE(w.GetGroundHit(hit));
    EXPECT_GT(w.rpm(), 0);
}
