// One physics step with N bodies resting on and rolling over a track mesh, and
// with N wheel-collider carts driving on it: the cost of the world's own
// bookkeeping (scene sync, wheels, events) on top of Bullet's step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/physics.hpp"
#include "platform/runtime/runtime.hpp"

namespace {

using berm::Vec3;

// Times PhysicsWorld::step over a rolling mesh crossed by trigger gates, once with loose bodies
// and once with wheeled carts. Scene installs the world and adds the track; each benchmark then
// places its objects with slot(), runs warmUp() and measures single steps. The world is stepped
// directly, without running a frame of the runtime. Velocities, torques and steering angles are
// set once, before the warm-up, and not touched again.
constexpr float kStep = 0.02f;
constexpr int kCells = 60;
constexpr float kCellSize = 2.0f;

void addTrack(berm::Runtime& runtime) {
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    // 60 * 2 / 2 = 60, so the track spans -60 to 60 on both axes.
    const float half = kCells * kCellSize / 2;
    for (int i = 0; i <= kCells; ++i)
        for (int j = 0; j <= kCells; ++j) {
            float x = static_cast<float>(i) * kCellSize - half;
            float z = static_cast<float>(j) * kCellSize - half;
            vertices.emplace_back(x, 0.2f * std::sin(x / 6) * std::cos(z / 8), z);
        }
    for (int i = 0; i < kCells; ++i)
        for (int j = 0; j < kCells; ++j) {
            // One step in i skips a run of 61 vertices: i=1, j=2 gives a=63, b=64, c=124, d=125.
            // Both triangles wind so that their normals point up.
            int a = i * (kCells + 1) + j, b = a + 1, c = a + kCells + 1, d = c + 1;
            indices.insert(indices.end(), {a, b, d, a, d, c});
        }
    runtime.createObject("Track").addComponent<berm::MeshCollider>().setMesh(vertices, indices);
    // A few trigger gates across the track, as races have.
    for (int g = 0; g < 8; ++g) {
        berm::GameObject& gate = runtime.createObject("Gate");
        // The gates stand 12 m apart, from z=-50 to z=34.
        gate.transform().setPosition({0, 1, -50.0f + 12.0f * static_cast<float>(g)});
        auto& box = gate.addComponent<berm::BoxCollider>();
        box.size = {100, 2, 1};
        box.isTrigger = true;
    }
}

// Sixteen places to a row, 6 m apart both ways: k=0 is at x=-45, z=-40 and k=63 at x=45, z=-22.
// All start 1.5 m up, clear of the track's 0.2 m waves.
Vec3 slot(int k) {
    return Vec3(-45.0f + 6.0f * static_cast<float>(k % 16), 1.5f,
                -40.0f + 6.0f * static_cast<float>(k / 16));
}

struct Scene {
    berm::Runtime runtime;
    berm::PhysicsWorld* world = nullptr;
    std::vector<berm::WheelCollider*> driven;
    Scene() {
        world = &berm::PhysicsWorld::install(runtime);
        addTrack(runtime);
    }
    // Two simulated seconds, 100 * 0.02, in which the objects fall from their slots, so that the
    // drop isn't timed.
    void warmUp() {
        for (int i = 0; i < 100; ++i)
            world->step(kStep);
    }
};

void BM_BodiesOnTrack(benchmark::State& state) {
    Scene scene;
    for (int k = 0; k < state.range(0); ++k) {
        berm::GameObject& o = scene.runtime.createObject("Body" + std::to_string(k));
        o.transform().setPosition(slot(k));
        // Even numbers get boxes and odd ones spheres, so the run with a single body has just a
        // box, while the larger runs are half and half.
        if (k % 2)
            o.addComponent<berm::SphereCollider>().radius = 0.4f;
        else
            o.addComponent<berm::BoxCollider>().size = {0.6f, 0.6f, 1.4f};
        auto& rb = o.addComponent<berm::Rigidbody>();
        // Sends the bodies along +z; the first row starts at z=-40, 2 m short of the gate at -38.
        rb.setVelocity({0, 0, 3});
    }
    scene.warmUp();
    for (auto _ : state)
        scene.world->step(kStep);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BodiesOnTrack)->Arg(1)->Arg(16)->Arg(64);

void BM_WheelCartsOnTrack(benchmark::State& state) {
    Scene scene;
    // The first two mounts are the front pair and the last two the rear pair; the i >= 2 test
    // below depends on this order.
    const Vec3 mounts[] = {{-0.4f, 0, 0.7f}, {0.4f, 0, 0.7f}, {-0.4f, 0, -0.7f}, {0.4f, 0, -0.7f}};
    for (int k = 0; k < state.range(0); ++k) {
        berm::GameObject& cart = scene.runtime.createObject("Cart");
        cart.transform().setPosition(slot(k));
        auto& frame = cart.addComponent<berm::BoxCollider>();
        // Lifts the frame's centre half a metre above the height of the wheel mounts.
        frame.center = {0, 0.5f, 0};
        frame.size = {0.9f, 0.3f, 1.6f};
        cart.addComponent<berm::Rigidbody>().setMass(100);
        for (int i = 0; i < 4; ++i) {
            berm::GameObject& w = scene.runtime.createObject("Wheel", &cart.transform());
            w.transform().setLocalPosition(mounts[i]);
            auto& wc = w.addComponent<berm::WheelCollider>();
            wc.radius = 0.3f;
            wc.suspensionDistance = 0.2f;
            wc.suspensionSpring.damper = 4000;
            if (i >= 2) {
                wc.motorTorque = 60;
                scene.driven.push_back(&wc);
            } else {
                // Both front wheels of a cart turn the same way, and neighbouring carts turn
                // opposite ways: k=0 gets -8, k=1 gets 8.
                wc.steerAngle = k % 2 ? 8.0f : -8.0f;
            }
        }
    }
    scene.warmUp();
    for (auto _ : state)
        scene.world->step(kStep);
    // Items are carts, not wheels: 16 carts put 64 wheels through each step.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WheelCartsOnTrack)->Arg(1)->Arg(4)->Arg(16);

} // namespace
