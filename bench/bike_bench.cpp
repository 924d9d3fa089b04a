// One physics step of 1, 4 and 16 bicycles riding a track mesh: the game's
// bicycle kit on its physics world, and, as the reference, the same scene with
// Bullet's own two-wheel btRaycastVehicle. Goal: ours costs at most 1.5x.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/kits/bike_physics.hpp"
#include "platform/kits/rider_input_hub.hpp"
#include "platform/physics/physics.hpp"
#include "platform/runtime/runtime.hpp"

namespace {

using berm::Vec3;

// Builds a KitScene or a BulletScene for a given number of bikes, rides it for the warm-up in the
// constructor, then times calls of its step(). Both scenes use the triangles of track(), the
// places of startOf() and the same restart period, so their times compare like with like. A step
// first makes each bike apply its drive, then advances the world by kStep, then on every
// kStepsPerLap-th call puts the bikes back. In BulletScene the order of the members matters,
// because its Bullet objects keep plain pointers to one another.
constexpr float kStep = 0.02f;
constexpr int kCells = 100;       // per side
constexpr float kCellSize = 2.0f; // metres
constexpr int kStepsPerLap = 400; // then every bike goes back to its start
constexpr float kWarmUp = 1.0f;   // seconds ridden before timing

// A gently rolling track surface, kCells x kCells quads centred on the origin.
struct TrackMesh {
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    TrackMesh() {
        // Half the side, 100 * 2 / 2 = 100 m, so x and z run from -100 to 100.
        const float half = kCells * kCellSize / 2;
        // A row of 100 cells needs 101 points, hence the <= in both loops: 10201 vertices in all.
        for (int i = 0; i <= kCells; ++i)
            for (int j = 0; j <= kCells; ++j) {
                float x = i * kCellSize - half, z = j * kCellSize - half;
                vertices.emplace_back(x, 0.15f * std::sin(x / 7) * std::cos(z / 9), z);
            }
        for (int i = 0; i < kCells; ++i)
            for (int j = 0; j < kCells; ++j) {
                // Vertices lie in runs of kCells + 1 along z, so c is a's neighbour one step along
                // x. Cell (0, 0) gives a=0, b=1, c=101, d=102 and the triangles (0, 1, 102) and
                // (0, 102, 101), whose winding makes both normals point up.
                int a = i * (kCells + 1) + j, b = a + 1, c = a + kCells + 1, d = c + 1;
                indices.insert(indices.end(), {a, b, d, a, d, c});
            }
    }
};

// Built on the first call and then shared by every scene, so making the mesh isn't repeated for
// each run.
const TrackMesh& track() {
    static const TrackMesh mesh;
    return mesh;
}

// Sixteen bikes to a row, 5 m apart, with rows 3 m apart along z: k=15 starts at x=35, z=-60 and
// k=16 at x=-40, z=-57.
Vec3 startOf(int k) {
    return Vec3(-40.0f + 5.0f * (k % 16), 0.3f, -60.0f + 3.0f * (k / 16));
}

// ---------------- the game's bicycle ----------------

struct KitScene {
    berm::Runtime runtime;
    berm::PhysicsWorld* world = nullptr;
    // Plain pointers to components of objects created in runtime; the scene never deletes them.
    std::vector<berm::BikePhysics*> bikes;
    int steps = 0;

    explicit KitScene(int count) {
        world = &berm::PhysicsWorld::install(runtime);
        berm::GameObject& ground = runtime.createObject("track");
        ground.addComponent<berm::MeshCollider>().setMesh(track().vertices, track().indices);
        for (int k = 0; k < count; ++k) {
            berm::GameObject& bike = berm::makeBicycle(runtime, "bike", startOf(k));
            auto* physics = bike.getComponent<berm::BikePhysics>();
            auto& hub = bike.addComponent<berm::RiderInputHub>();
            hub.currentBicycle = physics->ref<berm::BikePhysics>();
            hub.Vertical = 1;
            bikes.push_back(physics);
        }
        // step() drives the bikes and the world directly, so this zero-length frame is the only
        // one the runtime gets here.
        runtime.frame(0); // creation and first-frame steps
        for (int i = 0; i < static_cast<int>(kWarmUp / kStep); ++i)
            step();
    }
    // FixedUpdate comes before the world's step, so what the bikes apply acts within that same
    // step.
    void step() {
        for (berm::BikePhysics* b : bikes)
            b->FixedUpdate();
        world->step(kStep);
        // The warm-up counts too: it takes 1 / 0.02 = 50 steps, so the first restart falls in the
        // 350th timed step. Restarts are part of the measured time.
        if (++steps % kStepsPerLap == 0)
            for (berm::BikePhysics* b : bikes)
                b->restartAtStart();
    }
};

void BM_BikeKitStep(benchmark::State& state) {
    KitScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state)
        scene.step();
    // Items are bike-steps, so the rates for 1, 4 and 16 bikes compare per bike.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BikeKitStep)->Arg(1)->Arg(4)->Arg(16);

// ---------------- Bullet's own vehicle ----------------

struct BulletScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // The world keeps the addresses of the four objects above, so they must be declared first:
    // they are then built before it and destroyed after it.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btTriangleMesh mesh;
    // The shape refers to mesh instead of copying it, so mesh has to outlive it.
    std::unique_ptr<btBvhTriangleMeshShape> groundShape;
    std::unique_ptr<btRigidBody> ground; // Bullet's vehicle rays only stand on bodies
    // Bullet takes half extents: the box is 0.5 m wide, 1 m high and 1.6 m long.
    btBoxShape chassisShape{btVector3(0.25f, 0.5f, 0.8f)};
    btCompoundShape chassisCompound;
    btDefaultVehicleRaycaster raycaster{&world};
    btRaycastVehicle::btVehicleTuning tuning;
    // The body points to its motion state and the vehicle to its body. Declared in this order,
    // they are destroyed in the reverse one, users first.
    struct Vehicle {
        std::unique_ptr<btDefaultMotionState> motion;
        std::unique_ptr<btRigidBody> body;
        std::unique_ptr<btRaycastVehicle> vehicle;
        btTransform start;
    };
    std::vector<Vehicle> vehicles;
    int steps = 0;

    explicit BulletScene(int count) {
        world.setGravity(btVector3(0, -9.81f, 0));
        const TrackMesh& t = track();
        for (size_t i = 0; i + 2 < t.indices.size(); i += 3) {
            auto v = [&](size_t k) {
                const Vec3& p = t.vertices[static_cast<size_t>(t.indices[i + k])];
                return btVector3(p.x, p.y, p.z);
            };
            mesh.addTriangle(v(0), v(1), v(2));
        }
        // The constructor builds its bounding volume tree from the triangles present now, so the
        // mesh must be filled before this.
        groundShape = std::make_unique<btBvhTriangleMeshShape>(&mesh, true);
        // Mass 0 makes the body static, so it needs neither a motion state nor inertia.
        ground = std::make_unique<btRigidBody>(0, nullptr, groundShape.get());
        world.addRigidBody(ground.get());
        // The frame box sits above the wheel mounts: the vehicle's rays must
        // start outside its own chassis.
        btTransform frame;
        frame.setIdentity();
        // The box reaches down to 0.62 - 0.5 = 0.12 above the body's origin, while the wheel
        // mounts are at -0.08, which leaves a gap of 0.2 m.
        frame.setOrigin(btVector3(0, 0.62f, 0));
        chassisCompound.addChildShape(frame, &chassisShape);
        // addWheel copies the tuning into each wheel, so these values must be set before the
        // vehicles are added.
        tuning.m_suspensionStiffness = 175; // 35000 N/m over 200 kg
        // Bullet multiplies damping by the chassis mass as it does stiffness: 20 * 200 kg = 4000 N
        // s/m.
        tuning.m_suspensionDamping = 20;
        tuning.m_suspensionCompression = 20;
        tuning.m_frictionSlip = 1.1f;
        tuning.m_maxSuspensionTravelCm = 20;
        for (int k = 0; k < count; ++k)
            addVehicle(startOf(k));
        for (int i = 0; i < static_cast<int>(kWarmUp / kStep); ++i)
            step();
    }
    void addVehicle(const Vec3& at) {
        Vehicle v;
        v.start.setIdentity();
        // With startOf's 0.3 the origin is at 0.85, the mounts at 0.77 and the wheels' lowest
        // points at 0.77 - 0.2 - 0.3 = 0.27. That is above the track's highest 0.15, so the bike
        // drops on to it during the warm-up.
        v.start.setOrigin(btVector3(at.x, at.y + 0.55f, at.z));
        btVector3 inertia;
        chassisCompound.calculateLocalInertia(200, inertia);
        v.motion = std::make_unique<btDefaultMotionState>(v.start);
        v.body = std::make_unique<btRigidBody>(200, v.motion.get(), &chassisCompound, inertia);
        // A sleeping body would drop out of the simulation and make the step look cheaper than it
        // is.
        v.body->setActivationState(DISABLE_DEACTIVATION);
        // Held upright about its length, as the bike's own balance does.
        v.body->setAngularFactor(btVector3(1, 1, 0));
        world.addRigidBody(v.body.get());
        v.vehicle = std::make_unique<btRaycastVehicle>(tuning, v.body.get(), &raycaster);
        // Axis indices for right, up and forward: x, y and z.
        v.vehicle->setCoordinateSystem(0, 1, 2);
        // As an action of the world, the vehicle is updated inside stepSimulation; step() need not
        // call it.
        world.addAction(v.vehicle.get());
        const btVector3 down(0, -1, 0), axle(-1, 0, 0);
        // The order of the calls gives the wheel indices: the steerable front wheel is 0, the rear
        // one 1, and step() drives wheel 1.
        v.vehicle->addWheel(btVector3(0, -0.08f, 0.525f), down, axle, 0.2f, 0.3f, tuning, true);
        v.vehicle->addWheel(btVector3(0, -0.08f, -0.525f), down, axle, 0.2f, 0.3f, tuning, false);
        // Moving hands over the unique_ptrs but leaves the objects where they are, so the world's
        // pointers to them stay valid, even when the vector grows.
        vehicles.push_back(std::move(v));
    }
    void step() {
        // The rear wheel alone is driven.
        for (Vehicle& v : vehicles)
            v.vehicle->applyEngineForce(400, 1);
        // With 0 substeps Bullet advances once by exactly kStep, instead of cutting the time into
        // its default 1/60 s steps and carrying over a remainder.
        world.stepSimulation(kStep, 0);
        if (++steps % kStepsPerLap == 0)
            for (Vehicle& v : vehicles) {
                v.body->setWorldTransform(v.start);
                // Moving the body keeps its velocities, so without these two calls it would leave
                // the start at its old speed.
                v.body->setLinearVelocity(btVector3(0, 0, 0));
                v.body->setAngularVelocity(btVector3(0, 0, 0));
                v.vehicle->resetSuspension();
            }
    }
    // The bodies and vehicles are declared after world and so are destroyed before it. They are
    // taken out here first, or the world's destructor would follow pointers to freed objects.
    ~BulletScene() {
        for (Vehicle& v : vehicles) {
            world.removeAction(v.vehicle.get());
            world.removeRigidBody(v.body.get());
        }
        world.removeRigidBody(ground.get());
    }
};

void BM_BulletRaycastVehicleStep(benchmark::State& state) {
    BulletScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state)
        scene.step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BulletRaycastVehicleStep)->Arg(1)->Arg(4)->Arg(16);

} // namespace
