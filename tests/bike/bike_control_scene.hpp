/*
 * Builds a motorbike with its parts wired up and moves it through time in fixed steps. BikeScene
 * owns the runtime, and makeMotorbike creates the object tree in it, connects the parts to the
 * controller, applies the caller's settings last and returns pointers to the parts a test wants to
 * read. A test then writes inputs or a velocity, advances time with step or run, and checks the
 * controller and the parts. In a scene with physics the ground should be made too, or the wheels
 * have nothing to stand on.
 */
#pragma once
// A small scene for the motorbike controller's tests: a runtime (with or
// without the physics world), an optional flat ground box tagged "street", and
// a motorbike built the way the content builds one: a frame collider and rigid
// body on the root, the visible body, handlebar, axles with their wheels,
// sound sources, a brake light and the two boost particle systems.
#include <functional>
#include <string>
#include <vector>

#include "bike/vkt_bike_control.hpp"
#include "platform/physics/physics.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"

namespace bike_test {

// Plain pointers that own nothing: copies refer to the same bike, and none may be used after the
// scene is gone.
struct Motorbike {
    berm::GameObject* root = nullptr;
    VKT_BikeControl* control = nullptr;
    berm::Rigidbody* body = nullptr;
    berm::Transform* mainBody = nullptr;
    berm::Transform* handlebar = nullptr;
    berm::AudioSource* switchGear = nullptr;
    berm::AudioSource* nitro = nullptr;
    berm::AudioSource* lowCrash = nullptr;
    berm::AudioSource* idleEngine = nullptr;
    berm::Light* brakeLight = nullptr;
    berm::ParticleSystem* shift1 = nullptr;
    berm::ParticleSystem* shift2 = nullptr;
};

class BikeScene {
public:
    explicit BikeScene(bool physics) {
        // world stays null in a scene without physics, so check it before use.
        if (physics)
            world = &berm::PhysicsWorld::install(runtime);
    }

    // A flat track at y = 0: a triangle mesh of 10 m cells, 40 m wide and a
    // kilometre long from z = -50. (A ray against one huge box is imprecise in
    // Bullet; the mesh keeps the wheel contacts exact.)
    berm::GameObject& makeGround() {
        constexpr int kAcross = 4, kAlong = 100;
        constexpr float kCell = 10;
        std::vector<berm::Vec3> vertices;
        std::vector<int> indices;
        // 5 by 101 vertices, stored strip by strip along z; x runs from -20 to 20 and z from -50
        // to 950.
        for (int i = 0; i <= kAcross; ++i)
            for (int j = 0; j <= kAlong; ++j)
                vertices.emplace_back(i * kCell - kAcross * kCell / 2, 0, j * kCell - 50);
        for (int i = 0; i < kAcross; ++i)
            for (int j = 0; j < kAlong; ++j) {
                // One strip holds kAlong + 1 = 101 vertices, so the neighbour in x is 101 further
                // on. For i = 1, j = 0 the corners are 101, 102, 202 and 203.
                int a = i * (kAlong + 1) + j, b = a + 1, c = a + kAlong + 1, d = c + 1;
                // Both triangles are wound the same way, with the cross product of their edges
                // pointing up along y. Keep this order, or the faces turn over.
                indices.insert(indices.end(), {a, b, d, a, d, c});
            }
        berm::GameObject& g = runtime.createObject("Ground");
        // The same tag as the surface entry given to the controller in makeMotorbike; the two must
        // match for the surface effects to apply.
        g.setTag("street");
        g.addComponent<berm::MeshCollider>().setMesh(std::move(vertices), std::move(indices));
        return g;
    }

    Motorbike makeMotorbike(const berm::Vec3& position = {0, 0.45f, 0},
                            const std::function<void(VKT_BikeControl&)>& configure = {}) {
        using namespace berm;
        Motorbike m;
        // Holds back component set-up until the function returns. The controller is added before
        // its references are filled in, so without the scope it would set itself up with no
        // wheels.
        Runtime::BuildScope build(runtime);
        GameObject& root = runtime.createObject("Motorbike");
        m.root = &root;
        root.setTag("Player");
        root.transform().setPosition(position);
        auto& frame = root.addComponent<BoxCollider>();
        frame.center = {0, 0.7f, 0};
        frame.size = {0.3f, 0.4f, 1.4f};
        m.body = &root.addComponent<Rigidbody>();
        m.body->setMass(250);

        auto child = [&](const std::string& name, const Vec3& local, Transform* parent) {
            // With no parent given, the part hangs on the root.
            GameObject& o = runtime.createObject(name, parent ? parent : &root.transform());
            o.transform().setLocalPosition(local);
            return &o;
        };
        m.mainBody = &child("Body", {0, 0.5f, 0}, nullptr)->transform();
        // The handlebar is a child of the body, so it tilts with lean and wheelie.
        m.handlebar = &child("Handlebar", {0, 0.5f, 0.55f}, m.mainBody)->transform();
        // The axles hang on the root, so leaning or tipping the body leaves the wheels where they
        // are.
        Transform& axleFront = child("ForkFront", {0, 0, 0.7f}, nullptr)->transform();
        Transform& axleBack = child("SwingArm", {0, 0, -0.7f}, nullptr)->transform();
        Transform& wheelFront = child("FrontWheel", {0, 0, 0}, &axleFront)->transform();
        Transform& wheelBack = child("RearWheel", {0, 0, 0}, &axleBack)->transform();

        auto sound = [&](const std::string& name, bool loop) {
            auto& s = child(name, {0, 0, 0}, nullptr)->addComponent<AudioSource>();
            s.clip = makeAudioClip(name, 0.5f);
            s.loop = loop;
            // No source starts by itself, so play counts and isPlaying reflect what the controller
            // does.
            s.playOnAwake = false;
            return &s;
        };
        auto& c = root.addComponent<VKT_BikeControl>();
        m.control = &c;
        c.bikeWheels.wheels.wheelFront = wheelFront.ref();
        c.bikeWheels.wheels.wheelBack = wheelBack.ref();
        c.bikeWheels.wheels.AxleFront = axleFront.ref();
        c.bikeWheels.wheels.AxleBack = axleBack.ref();
        m.idleEngine = sound("IdleEngine", true);
        c.bikeSounds.IdleEngine = m.idleEngine->ref<AudioSource>();
        c.bikeSounds.LowEngine = sound("LowEngine", true)->ref<AudioSource>();
        c.bikeSounds.HighEngine = sound("HighEngine", true)->ref<AudioSource>();
        m.lowCrash = sound("LowCrash", false);
        c.bikeSounds.lowCrash = m.lowCrash->ref<AudioSource>();
        m.nitro = sound("Nitro", true);
        c.bikeSounds.nitro = m.nitro->ref<AudioSource>();
        m.switchGear = sound("SwitchGear", false);
        c.bikeSounds.switchGear = m.switchGear->ref<AudioSource>();

        m.brakeLight = &child("BrakeLight", {0, 0.6f, -0.8f}, nullptr)->addComponent<Light>();
        m.brakeLight->intensity = 0;
        c.bikeLights.brakeLights = {m.brakeLight->ref<Light>()};
        m.shift1 = &child("Exhaust1", {0.1f, 0.4f, -0.8f}, nullptr)->addComponent<ParticleSystem>();
        m.shift2 =
            &child("Exhaust2", {-0.1f, 0.4f, -0.8f}, nullptr)->addComponent<ParticleSystem>();
        // Both exhausts start at zero, so a rate above it comes from the boost.
        m.shift1->emission.rateOverTime = 0;
        m.shift2->emission.rateOverTime = 0;
        c.bikeParticles.shiftParticle1 = m.shift1->ref<ParticleSystem>();
        c.bikeParticles.shiftParticle2 = m.shift2->ref<ParticleSystem>();
        c.bikeParticles.brakeParticleTemplate =
            Template("WheelDust", [](Runtime& r) -> GameObject& {
                GameObject& o = r.createObject("WheelDust");
                // Dust starts switched off, so any emission seen in a test was turned on by the
                // controller.
                o.addComponent<ParticleSystem>().emission.enabled = false;
                return o;
            });

        VKT_BikeControl::HitGround street;
        street.tag = "street";
        street.grounded = true;
        street.brakeSound = makeAudioClip("skid", 1);
        street.groundSound = makeAudioClip("gravel", 1);
        street.brakeColor = {0.5f, 0.4f, 0.3f, 1};
        c.bikeSetting.hitGround = {street};
        c.bikeSetting.MainBody = m.mainBody->ref();
        c.bikeSetting.bikeSteer = m.handlebar->ref();
        c.bikeSetting.bikerMan = child("Rider", {0, 0.9f, -0.1f}, m.mainBody)->transform().ref();
        // Runs after the default wiring but still inside the build scope, so a test can change
        // settings or clear a reference before set-up reads them. An empty function is skipped,
        // since calling one throws.
        if (configure)
            configure(c);
        return m;
    }

    // One physics step followed by one frame step.
    void step(int count = 1) {
        // The frame is as long as the fixed time step, which keeps physics and frame steps at one
        // each.
        for (int i = 0; i < count; ++i)
            runtime.frame(berm::Time::kFixedDeltaTime);
    }

    berm::Runtime runtime;
    berm::PhysicsWorld* world = nullptr;
    // Declared after runtime because it is initialised from it; members are built in the order of
    // declaration.
    berm::HeadlessRunner run{runtime};
};

// Speed in the controller's display unit from a velocity in metres per second.
constexpr float kSpeedScale = 2.7f;

} // namespace bike_test
