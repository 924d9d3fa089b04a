#pragma once
// A small physics scene for the physics tests: a runtime with the world
// installed, a ground box whose top is at y = 0, and helpers for bodies and
// event recorders.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/physics.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"

namespace berm::testing {

// Writes every trigger and collision callback it receives, with the other
// collider's object name.
class EventRecorder : public Behaviour {
public:
    void OnTriggerEnter(Collider& other) override {
        events.push_back("enter " + other.gameObject().name());
    }
    void OnTriggerExit(Collider& other) override {
        events.push_back("exit " + other.gameObject().name());
    }
    void OnCollisionEnter(Collision& collision) override {
        events.push_back("hit " + collision.gameObject().name());
        lastCollision = collision;
    }
    int count(const std::string& event) const {
        int n = 0;
        for (const auto& e : events)
            n += e == event;
        return n;
    }
    std::vector<std::string> events;
    Collision lastCollision;
};

class PhysicsFixture : public ::testing::Test {
protected:
    PhysicsFixture() : world(PhysicsWorld::install(runtime)), run(runtime) {}

    GameObject& makeGround(const Vec3& size = {60, 1, 60}, const std::string& tag = "street") {
        GameObject& g = runtime.createObject("Ground");
        g.setTag(tag);
        g.transform().setPosition({0, -size.y / 2, 0});
        g.addComponent<BoxCollider>().size = size;
        return g;
    }

    // A root object with a rigid body and a box collider.
    GameObject& makeBox(const std::string& name, const Vec3& position, const Vec3& size = Vec3(1),
                        float mass = 1) {
        GameObject& o = runtime.createObject(name);
        o.transform().setPosition(position);
        o.addComponent<BoxCollider>().size = size;
        o.addComponent<Rigidbody>().setMass(mass);
        return o;
    }

    GameObject& makeTrigger(const std::string& name, const Vec3& position, const Vec3& size) {
        GameObject& o = runtime.createObject(name);
        o.transform().setPosition(position);
        auto& box = o.addComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = true;
        return o;
    }

    // One physics step through the world, outside the frame loop.
    void step(int count = 1) {
        for (int i = 0; i < count; ++i)
            world.step(Time::kFixedDeltaTime);
    }

    Runtime runtime;
    PhysicsWorld& world;
    HeadlessRunner run;
};

} // namespace berm::testing
