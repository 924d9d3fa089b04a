#pragma once
// A flat ground, a physics world and bicycles ridden from hubs, for the bike kit's tests.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/kits/bike_physics.hpp"
#include "platform/kits/rider_input_hub.hpp"
#include "platform/physics/physics.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"

namespace berm::testing {

// Pushes a bike the way the stunt component does: forces and torques in the
// default mode at fixed times, with `stuntIsOn` set through flips and half turns.
class StuntPusher : public Behaviour {
public:
    bool stuntIsOn = false;
    Ref<Rigidbody> bike;

    Rigidbody& rb() const { return *bike; }
    Vec3 right() const { return bike->transform().right(); }

    Sequence bunnyHop() {
        rb().AddForce(Vec3(0, 40000, 0));
        co_await WaitSeconds{0.1f};
        rb().AddTorque(right() * -14000.0f);
        co_await WaitSeconds{0.2f};
        rb().AddTorque(right() * 20000.0f);
    }
    Sequence hopWithKick() {
        rb().AddForce(Vec3(0, 45000, 0));
        co_await WaitSeconds{0.1f};
        rb().AddRelativeTorque(Vec3(-4000, 0, 0));
    }
    Sequence flip(float sign) {
        stuntIsOn = true;
        for (int i = 0; i < 10; ++i) {
            rb().AddTorque(right() * (sign * 2500000.0f));
            co_await WaitSeconds{0.1f};
        }
        rb().AddTorque(right() * (sign * 2500000.0f));
        co_await WaitSeconds{0.7f};
        stuntIsOn = false;
    }
    Sequence halfTurn() {
        stuntIsOn = true;
        for (int i = 0; i < 5; ++i) {
            rb().AddRelativeTorque(Vec3(0, 20000, 0));
            co_await WaitSeconds{0.1f};
        }
        rb().AddRelativeTorque(Vec3(0, 20000, 0));
        co_await WaitSeconds{0.7f};
        stuntIsOn = false;
    }
    void backstunt() {
        StartCoroutine(flip(-1));
        StartCoroutine(bunnyHop());
        StartCoroutine(hopWithKick());
    }
    void frontstunt() {
        StartCoroutine(flip(1));
        StartCoroutine(bunnyHop());
        StartCoroutine(hopWithKick());
    }
    void leftstunt() {
        StartCoroutine(halfTurn());
        StartCoroutine(bunnyHop());
        StartCoroutine(hopWithKick());
    }
    void simplepush() { StartCoroutine(bunnyHop()); }
};

struct Bike {
    GameObject* object = nullptr;
    BikePhysics* physics = nullptr;
    Rigidbody* body = nullptr;
    RiderInputHub* hub = nullptr;
    StuntPusher* stunts = nullptr;

    Vec3 position() const { return object->transform().position(); }
    Vec3 heading() const {
        Vec3 f = object->transform().forward();
        f.y = 0;
        return glm::normalize(f);
    }
    // Cosine of the tilt from upright.
    float uprightness() const { return glm::dot(object->transform().up(), kUp); }
};

// The world itself, usable outside a test fixture too.
class BikeWorld {
public:
    BikeWorld() : runtime_(std::make_unique<Runtime>()), run_(*runtime_) {
        PhysicsWorld::install(*runtime_);
        GameObject& ground = runtime_->createObject("ground");
        // A triangle mesh: rays against it are exact, as on a track.
        const float e = 1000;
        ground.addComponent<MeshCollider>().setMesh(
            {Vec3(-e, 0, -e), Vec3(e, 0, -e), Vec3(e, 0, e), Vec3(-e, 0, e)}, {0, 2, 1, 0, 3, 2});
    }

    // A bike with its own hub and stunt pusher, standing at `position`.
    Bike addBike(const Vec3& position = Vec3(0), float heading = 0, bool ai = false) {
        Bike b;
        GameObject& o = makeBicycle(*runtime_, "bike", position, heading);
        b.object = &o;
        b.physics = o.getComponent<BikePhysics>();
        b.body = o.getComponent<Rigidbody>();
        b.physics->AI = ai;
        GameObject& hubObject = runtime_->createObject("gameScenario");
        b.hub = &hubObject.addComponent<RiderInputHub>();
        b.hub->currentBicycle = b.physics->ref<BikePhysics>();
        b.stunts = &o.addComponent<StuntPusher>();
        b.stunts->bike = b.body->ref<Rigidbody>();
        b.physics->linkPedalControls(*b.stunts);
        return b;
    }

    Runtime& runtime() { return *runtime_; }
    void seconds(double s) { run_.seconds(s); }
    void frames(int n) { run_.frames(n); }

    std::unique_ptr<Runtime> runtime_;
    HeadlessRunner run_;
};

class BikeScene : public ::testing::Test, public BikeWorld {};

} // namespace berm::testing
