/*
 * Runs one busy physics scene twice from scratch and demands identical numbers, bit for bit.
 * buildScene makes a bumpy mesh, a trigger gate, a dozen mixed bodies and a cart on wheel
 * colliders; ScriptedDriver steers the cart from its own step count, so no clock or random source
 * enters. ride plays the scene headless and flattens the final poses, velocities, wheel speeds and
 * event counts into a RideResult, which the test compares value by value.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "platform/physics/physics.hpp"
#include "platform/runtime/headless.hpp"

using namespace berm;

namespace {

// Drives a four-wheeled cart through a scripted mix of throttle, brake,
// steering, centre-of-mass shifts and torques, every physics step.
class ScriptedDriver : public Behaviour {
public:
    // Works through a cycle of 150 steps: throttle below phase 90, coasting up to 120, brakes from
    // 121 to 149. Wheels 0 and 1 steer and the rest drive and brake, so the order of the wheels
    // list matters. body and at least two wheels must be set before the first step.
    void FixedUpdate() override {
        ++steps;
        int phase = steps % 150;
        for (size_t i = 2; i < wheels.size(); ++i) {
            wheels[i]->motorTorque = phase < 90 ? 140.0f : 0.0f;
            wheels[i]->brakeTorque = phase > 120 ? 400.0f : 0.0f;
        }
        float steer = 18.0f * std::sin(static_cast<float>(steps) * 0.05f);
        wheels[0]->steerAngle = steer;
        wheels[1]->steerAngle = steer;
        body->setCenterOfMass({0, -0.2f, 0.1f * std::sin(static_cast<float>(steps) * 0.1f)});
        // At 0.02 s a step, 8 seconds are about 400 steps, so the kick falls on steps 97, 194, 291
        // and 388.
        if (steps % 97 == 0)
            body->AddRelativeTorque({0, 300, 0});
    }
    std::vector<WheelCollider*> wheels;
    Rigidbody* body = nullptr;
    int steps = 0;
};

class Counter : public Behaviour {
public:
    void OnTriggerEnter(Collider&) override { ++events; }
    void OnTriggerExit(Collider&) override { ++events; }
    void OnCollisionEnter(Collision&) override { ++events; }
    int events = 0;
};

float bumps(float x, float z) {
    return 0.3f * std::sin(x * 0.3f) * std::cos(z * 0.2f);
}

void buildScene(Runtime& r, std::vector<GameObject*>& tracked, Counter*& counter) {
    GameObject& track = r.createObject("Track");
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    const int cells = 30;
    for (int i = 0; i <= cells; ++i)
        for (int j = 0; j <= cells; ++j) {
            float x = -30 + 2.0f * static_cast<float>(i);
            float z = -30 + 2.0f * static_cast<float>(j);
            vertices.push_back({x, bumps(x, z), z});
        }
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            // Vertices are stored row by row with 31 to a row, so cell (0, 0) has a = 0, b = 1, c
            // = 31 and d = 32. It gives triangles 0, 1, 31 and 1, 32, 31, both wound so that
            // (second - first) x (third - first) points up.
            int a = i * (cells + 1) + j, b = a + 1, c = a + cells + 1, d = c + 1;
            indices.insert(indices.end(), {a, b, c, b, d, c});
        }
    track.addComponent<MeshCollider>().setMesh(vertices, indices);

    GameObject& gate = r.createObject("Gate");
    gate.transform().setPosition({0, 1, 6});
    auto& box = gate.addComponent<BoxCollider>();
    box.size = {8, 2, 1};
    box.isTrigger = true;
    counter = &gate.addComponent<Counter>();

    // i % 4 picks the column and i % 3 the row and the shape, so the twelve objects get twelve
    // different places on the ground plan, at rising heights and masses.
    for (int i = 0; i < 12; ++i) {
        GameObject& o = r.createObject("Thing" + std::to_string(i));
        o.transform().setPosition({-6.0f + static_cast<float>(i % 4) * 3.5f,
                                   2.0f + static_cast<float>(i), 10.0f + (i % 3)});
        o.transform().setRotation(Euler(static_cast<float>(i) * 17, static_cast<float>(i) * 29, 0));
        if (i % 3 == 0)
            o.addComponent<BoxCollider>().size = {0.8f, 0.5f, 1.2f};
        else if (i % 3 == 1)
            o.addComponent<SphereCollider>().radius = 0.4f;
        else
            o.addComponent<CapsuleCollider>().direction = 2;
        o.addComponent<Rigidbody>().setMass(1 + static_cast<float>(i));
        o.addComponent<Counter>();
        tracked.push_back(&o);
    }

    GameObject& cart = r.createObject("Cart");
    cart.transform().setPosition({0, 1, 0});
    auto& frame = cart.addComponent<BoxCollider>();
    frame.center = {0, 0.6f, 0};
    frame.size = {0.8f, 0.4f, 1.8f};
    auto& body = cart.addComponent<Rigidbody>();
    body.setMass(120);
    auto& driver = cart.addComponent<ScriptedDriver>();
    driver.body = &body;
    // The front pair comes first because ScriptedDriver steers wheels 0 and 1 and drives those
    // from 2 on.
    const Vec3 mounts[] = {{-0.5f, 0, 0.8f}, {0.5f, 0, 0.8f}, {-0.5f, 0, -0.8f}, {0.5f, 0, -0.8f}};
    for (const Vec3& m : mounts) {
        GameObject& w = r.createObject("Wheel", &cart.transform());
        w.transform().setLocalPosition(m);
        auto& wc = w.addComponent<WheelCollider>();
        wc.radius = 0.3f;
        wc.suspensionDistance = 0.2f;
        wc.suspensionSpring.damper = 4000;
        driver.wheels.push_back(&wc);
    }
    // The cart has to be the last entry: ride finds it through tracked.back().
    tracked.push_back(&cart);
}

struct RideResult {
    std::vector<float> state;
    int events = 0;
    Vec3 cartStart{0}, cartEnd{0};
};

// Runtime and scene are local, so a second call starts afresh, and the result holds plain values
// that outlive them.
RideResult ride(double seconds) {
    Runtime runtime;
    PhysicsWorld::install(runtime);
    std::vector<GameObject*> tracked;
    Counter* counter = nullptr;
    buildScene(runtime, tracked, counter);
    RideResult out;
    out.cartStart = tracked.back()->transform().position();
    HeadlessRunner(runtime).seconds(seconds);
    for (GameObject* o : tracked) {
        Vec3 p = o->transform().position();
        Quat q = o->transform().rotation();
        out.state.insert(out.state.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        if (auto* rb = o->getComponent<Rigidbody>()) {
            Vec3 v = rb->velocity();
            out.state.insert(out.state.end(), {v.x, v.y, v.z});
        }
        out.events += o->getComponent<Counter>() ? o->getComponent<Counter>()->events : 0;
    }
    for (auto* w : tracked.back()->getComponentsInChildren<WheelCollider>())
        out.state.push_back(w->rpm());
    // The gate is not in tracked, so its events are added here; the cart has no Counter and adds 0
    // above.
    out.events += counter->events;
    out.cartEnd = tracked.back()->transform().position();
    return out;
}

} // namespace

TEST(PhysicsDeterminism, TwoIdenticalRunsGiveBitIdenticalResults) {
    RideResult first = ride(8);
    RideResult second = ride(8);
    ASSERT_EQ(first.state.size(), second.state.size());
    // A tracked object fills ten values: position, rotation as w, x, y, z, then velocity. A
    // failure at value 25 therefore means Thing2, rotation y.
    for (size_t i = 0; i < first.state.size(); ++i)
        ASSERT_EQ(first.state[i], second.state[i]) << "value " << i;
    EXPECT_EQ(first.events, second.events);
    // The run did something worth comparing.
    EXPECT_GT(distance(first.cartStart, first.cartEnd), 2.0f);
    EXPECT_GT(first.events, 12);
}
