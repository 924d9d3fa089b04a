/*
 * Builds a small riding scene in code and registers it with the runtime under a name. buildDemo
 * lays out the track, props, bikes, camera and HUD and joins their components through refs; the
 * behaviours then take over. DemoRider writes throttle and steering into its bike's hub in each
 * physics step, while DemoChaseCamera and DemoHud read the player's bike. The track builder and
 * the riders share ovalPoint, so the road and the line the bikes aim for stay the same curve.
 */
#include "app/demo/demo_scene.hpp"

#include <cmath>

#include <fmt/format.h>

#include "bike/vkt_bike_control.hpp"
#include "platform/kits/bike_physics.hpp"
#include "platform/kits/rider_input_hub.hpp"
#include "platform/physics/physics.hpp"
#include "platform/runtime/audio.hpp"
#include "platform/runtime/effects.hpp"
#include "platform/runtime/ui.hpp"

namespace app {

using berm::Vec3;

namespace {

constexpr float kRadiusX = 40, kRadiusZ = 25;

// Angle 0 lies on +Z and grows towards +X, matching the atan2(x, z) headings used here:
// ovalPoint(0) is (0, 0, 25) and a quarter turn gives (40, 0, 0).
Vec3 ovalPoint(float angle) {
    return {kRadiusX * std::sin(angle), 0, kRadiusZ * std::cos(angle)};
}

// Rides a bike round the oval: the player's with the keys (or by itself when
// nobody touches them), the others by themselves.
class DemoRider : public berm::Behaviour {
public:
    berm::Ref<berm::RiderInputHub> hub;
    float pace = 0.6f;
    bool player = false;
    float progress = 0; // laps, for the HUD

    void FixedUpdate() override {
        auto* h = hub.get();
        if (!h)
            return;
        Vec3 p = transform().position();
        // Dividing by the radii undoes the oval's stretch, which turns the position back into the
        // angle ovalPoint takes; a plain bearing would differ from it except on the axes.
        float angle = std::atan2(p.x / kRadiusX, p.z / kRadiusZ);
        progress = angle / (2 * berm::kPi);
        // Aiming 0.35 rad (about 20 degrees) ahead of the bike's own angle gives a target that
        // keeps moving on, and draws a bike that has strayed back to the line. From the start line
        // it is some 14 units away.
        Vec3 target = ovalPoint(angle + 0.35f);
        Vec3 to = target - p;
        float want = std::atan2(to.x, to.z) * berm::kRad2Deg;
        float heading = transform().eulerAngles().y;
        // Steering is proportional up to 25 degrees of heading error and full beyond that: 10
        // degrees off gives 0.4.
        float steer = berm::clamp(berm::deltaAngle(heading, want) / 25.f, -1, 1);
        const berm::Input& in = runtime().input();
        float v = in.GetAxis("Vertical"), x = in.GetAxis("Horizontal");
        // Touching either axis hands over both, so throttle alone also switches the automatic
        // steering off. Once both read zero again the bike rides itself from the next step.
        if (player && (v != 0 || x != 0)) {
            h->Vertical = v;
            h->Horizontal = x;
        } else {
            h->Vertical = pace;
            h->Horizontal = steer;
        }
        // Written in each step and outside the branch, so that letting go of the key releases the
        // brake; for the other riders it is always false.
        h->rearBrakeOn = player && in.GetKey("space");
    }
};

// Follows the player's bike from behind and above.
class DemoChaseCamera : public berm::Behaviour {
public:
    berm::Ref<berm::Transform> target;
    void LateUpdate() override {
        auto* t = target.get();
        if (!t)
            return;
        // Dropping the vertical part keeps the camera's height steady when the bike pitches. A
        // bike pointing almost straight up or down leaves next to nothing to normalise, so +Z
        // stands in.
        Vec3 back = t->forward();
        back.y = 0;
        back = glm::length(back) > 1e-3f ? glm::normalize(back) : Vec3(0, 0, 1);
        Vec3 want = t->position() - back * 6.0f + Vec3(0, 2.6f, 0);
        // Covers 15% of the remaining gap in each call, so the gap halves in a little over four
        // frames.
        transform().setPosition(berm::lerp(transform().position(), want, 0.15f));
        transform().lookAt(t->position() + Vec3(0, 1, 0));
    }
};

// The HUD: place, lap, clock, speed and the boost gauge; a pause button.
class DemoHud : public berm::Behaviour {
public:
    berm::Ref<berm::Text> place, lap, clock, speed;
    berm::Ref<berm::Image> boost;
    berm::Ref<berm::BikePhysics> bike;

    void Update() override {
        double t = runtime().time().timeSinceLevelLoad();
        // 75.3 seconds shows as "01:15.3"; the width of 4 counts the point and the decimal, so 5
        // seconds shows as "05.0".
        if (auto* c = clock.get())
            c->text = fmt::format("{:02d}:{:04.1f}", static_cast<int>(t / 60), std::fmod(t, 60.0));
        if (auto* s = speed.get())
            s->text = fmt::format("{:.0f} km/h", bike ? std::abs(bike->bikeSpeed) : 0.f);
        // The gauge follows the clock and not the bike: the sine sweeps it between 0 and 1 and
        // back about every nine seconds.
        if (auto* b = boost.get())
            b->setFillAmount(static_cast<float>(0.5 + 0.5 * std::sin(t * 0.7)));
    }
    // Any running scale is stopped to 0, and the next call sets 1 whatever the scale was before.
    void pause() {
        auto& time = runtime().time();
        time.setTimeScale(time.timeScale() > 0 ? 0 : 1);
    }
    // The Pause button's binding in buildDemo finds the method by this string, so the two must be
    // changed together.
    void listOperations(berm::Operations& ops) override { ops.add("pause", &DemoHud::pause); }
};

// Makes a cube whose size goes into the local scale, with yaw and pitch in degrees. The material
// is created per box, so recolouring one leaves the others alone. With solid false there is no
// collider, as for the road strips, banners and coins.
berm::GameObject& box(berm::Runtime& rt, const std::string& name, Vec3 pos, Vec3 size,
                      berm::Color colour, float yaw = 0, float pitch = 0, bool solid = true) {
    auto& o = rt.createObject(name);
    o.transform().setPosition(pos);
    o.transform().setEulerAngles(Vec3(pitch, yaw, 0));
    o.transform().setLocalScale(size);
    auto& r = o.addComponent<berm::MeshRenderer>();
    r.mesh = "Cube";
    r.sharedMaterial = std::make_shared<berm::Material>();
    r.sharedMaterial->color = colour;
    if (solid)
        o.addComponent<berm::BoxCollider>();
    return o;
}

// Sets only parent, place and size; callers add the Text, Image or Button to the object it
// returns.
berm::GameObject& ui(berm::Runtime& rt, const std::string& name, berm::Transform& parent,
                     berm::Vec2 at, berm::Vec2 size) {
    auto& o = rt.createObject(name, &parent);
    auto& r = o.addComponent<berm::RectTransform>();
    r.anchoredPosition = at;
    r.sizeDelta = size;
    return o;
}

berm::Text& text(berm::Runtime& rt, const std::string& name, berm::Transform& parent, berm::Vec2 at,
                 berm::Vec2 size, const std::string& s, int fontSize) {
    auto& t = ui(rt, name, parent, at, size).addComponent<berm::Text>();
    t.text = s;
    t.fontSize = fontSize;
    return t;
}

// A motorbike parked by the start line, on its wheel colliders, its rider on.
void parkMotorbike(berm::Runtime& rt, const Vec3& position, float heading) {
    auto& root = rt.createObject("Motorbike");
    root.transform().setPosition(position);
    root.transform().setEulerAngles(Vec3(0, heading, 0));
    auto& frame = root.addComponent<berm::BoxCollider>();
    // The box reaches from 0.5 to 0.9 above the root, which keeps it off the ground with room for
    // the wheels below.
    frame.center = {0, 0.7f, 0};
    frame.size = {0.3f, 0.4f, 1.4f};
    root.addComponent<berm::Rigidbody>().setMass(250);
    // A null parent means the root. Offsets are relative to the parent, so the handlebar, 0.5
    // above a body that is itself at 0.5, sits 1.0 above the root, and each wheel sits exactly on
    // its axle.
    auto child = [&](const char* name, Vec3 local, berm::Transform* parent) -> berm::Transform& {
        auto& o = rt.createObject(name, parent ? parent : &root.transform());
        o.transform().setLocalPosition(local);
        return o.transform();
    };
    berm::Transform& body = child("Body", {0, 0.5f, 0}, nullptr);
    berm::Transform& bars = child("Handlebar", {0, 0.5f, 0.55f}, &body);
    berm::Transform& fork = child("ForkFront", {0, 0, 0.7f}, nullptr);
    berm::Transform& swing = child("SwingArm", {0, 0, -0.7f}, nullptr);
    auto& c = root.addComponent<VKT_BikeControl>();
    c.bikeWheels.wheels.wheelFront = child("FrontWheel", {0, 0, 0}, &fork).ref();
    c.bikeWheels.wheels.wheelBack = child("RearWheel", {0, 0, 0}, &swing).ref();
    c.bikeWheels.wheels.AxleFront = fork.ref();
    c.bikeWheels.wheels.AxleBack = swing.ref();
    c.bikeSetting.MainBody = body.ref();
    c.bikeSetting.bikeSteer = bars.ref();
    c.bikeSetting.bikerMan = child("Rider", {0, 0.9f, -0.1f}, &body).ref();
}

void buildDemo(berm::Runtime& rt) {
    berm::PhysicsWorld::install(rt);
    // Lives until the function returns, so all the objects and refs below are made inside it.
    berm::Runtime::BuildScope scope(rt);

    auto& sun = rt.createObject("Sun");
    sun.transform().setEulerAngles(Vec3(50, -30, 0));
    sun.addComponent<berm::Light>();

    // One unit thick and centred at -0.5, so its top face is at height 0, which the other heights
    // here count from.
    box(rt, "Ground", Vec3(0, -0.5f, 0), Vec3(300, 1, 300), {0.36f, 0.55f, 0.28f, 1});
    // The oval: road segments, a ramp and gates along it, coins, props around it.
    const int segments = 48;
    // Each strip spans the chord between two oval points 7.5 degrees apart. The extra 0.3 of
    // length overlaps the neighbours to close the joints, and the strip's top at 0.045 keeps it
    // just above the ground's face.
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * berm::kPi * static_cast<float>(i) / segments;
        float a1 = 2 * berm::kPi * static_cast<float>(i + 1) / segments;
        Vec3 p0 = ovalPoint(a0), p1 = ovalPoint(a1), mid = (p0 + p1) * 0.5f;
        float yaw = std::atan2(p1.x - p0.x, p1.z - p0.z) * berm::kRad2Deg;
        box(rt, fmt::format("Track {}", i), mid + Vec3(0, 0.02f, 0),
            Vec3(7, 0.05f, glm::length(p1 - p0) + 0.3f), {0.55f, 0.42f, 0.30f, 1}, yaw, 0, false);
        // Gates stand at segments 6, 18, 30 and 42, the first with a white banner. The posts are
        // 3.8 to either side, turned with the road, just outside its half width of 3.5.
        if (i % 12 == 6) {
            box(rt, "Gate post",
                mid + Vec3(0, 1.5f, 0) + berm::Euler(0, yaw, 0) * Vec3(-3.8f, 0, 0),
                Vec3(0.25f, 3, 0.25f), {0.3f, 0.3f, 0.32f, 1}, yaw);
            box(rt, "Gate post", mid + Vec3(0, 1.5f, 0) + berm::Euler(0, yaw, 0) * Vec3(3.8f, 0, 0),
                Vec3(0.25f, 3, 0.25f), {0.3f, 0.3f, 0.32f, 1}, yaw);
            box(rt, "Gate banner", mid + Vec3(0, 3.1f, 0), Vec3(7.8f, 0.5f, 0.15f),
                i == 6 ? berm::Color{0.95f, 0.95f, 0.95f, 1} : berm::Color{0.95f, 0.75f, 0.15f, 1},
                yaw, 0, false);
        }
        // Rows of three coins at segments 3, 11, 19, 27, 35 and 43; being odd, these never share a
        // segment with a gate or a ramp.
        if (i % 8 == 3)
            for (int k = 0; k < 3; ++k) {
                auto& c = box(rt, "Coin", mid + Vec3(0, 0.8f, 0), Vec3(0.6f, 0.6f, 0.1f),
                              {1.0f, 0.82f, 0.1f, 1}, yaw + 90.f * static_cast<float>(k), 0, false);
                // The mesh, rotation, scale and position set from here on replace what box was
                // given. The coin's thin axis is y, and the 90 degree pitch lays that axis along
                // the road; k - 1 spaces the three at -1.2, 0 and 1.2.
                c.getComponent<berm::MeshRenderer>()->mesh = "Coin";
                c.transform().setEulerAngles(Vec3(90, yaw, 0));
                c.transform().setLocalScale(Vec3(0.6f, 0.08f, 0.6f));
                c.transform().setPosition(mid + Vec3(0, 0.8f, 0) +
                                          berm::Euler(0, yaw, 0) *
                                              Vec3(0, 0, static_cast<float>(k - 1) * 1.2f));
            }
        // Ramps lie at segments 10, 26 and 42, the last of them under a gate.
        if (i % 16 == 10)
            box(rt, "Ramp", mid + Vec3(0, 0.2f, 0), Vec3(4, 0.4f, 3), {0.80f, 0.55f, 0.30f, 1}, yaw,
                -12, false);
    }
    for (int i = 0; i < 20; ++i) {
        float a = 2 * berm::kPi * static_cast<float>(i) / 20;
        // Scaling the oval by 1.35 puts the trees 8.75 to 14 units outside the road's centre line.
        // Only the trunks are solid, and the crowns start at 2.8 to overlap the trunk tops at 3.
        Vec3 p = ovalPoint(a) * 1.35f;
        box(rt, "Prop tree trunk", p + Vec3(0, 1.5f, 0), Vec3(0.4f, 3, 0.4f),
            {0.45f, 0.30f, 0.18f, 1});
        box(rt, "Prop tree crown", p + Vec3(0, 4, 0), Vec3(2.2f, 2.4f, 2.2f),
            {0.18f, 0.48f, 0.20f, 1}, static_cast<float>(i) * 17, 0, false);
    }

    parkMotorbike(rt, ovalPoint(0) + Vec3(9, 0.45f, 5.5f), 70);

    // Riders on the start line.
    berm::BikePhysics* playerBike = nullptr;
    berm::GameObject* playerObject = nullptr;
    const char* tags[] = {"Player", "Opponent_1", "Opponent_2", "Opponent_3"};
    for (int i = 0; i < 4; ++i) {
        // Fills a two by two block: bike 0 starts at (-1.2, 0.1, 25) and bike 3 at (1.2, 0.1,
        // 22.5). The heading of 90 faces +X, the way the oval runs at angle 0.
        Vec3 start = ovalPoint(0) + Vec3(static_cast<float>(i % 2) * 2.4f - 1.2f, 0.1f,
                                         -static_cast<float>(i / 2) * 2.5f);
        auto& bike = berm::makeBicycle(rt, fmt::format("Bike {}", i), start, 90);
        bike.setTag(tags[i]);
        auto& hub = bike.addComponent<berm::RiderInputHub>();
        auto* physics = bike.getComponent<berm::BikePhysics>();
        // Control passes from rider to hub to physics; all three sit on the same bike object.
        hub.currentBicycle = physics->ref<berm::BikePhysics>();
        auto& rider = bike.addComponent<DemoRider>();
        rider.hub = hub.ref<berm::RiderInputHub>();
        rider.player = i == 0;
        // Paces run 0.55, 0.60, 0.65 and 0.70, which spreads the field; the player's bike is the
        // slowest when it rides itself.
        rider.pace = 0.55f + 0.05f * static_cast<float>(i);
        if (i == 0) {
            playerBike = physics;
            playerObject = &bike;
        }
    }

    auto& cam = rt.createObject("Main Camera");
    cam.setTag(berm::Camera::kMainCameraTag);
    cam.addComponent<berm::Camera>().backgroundColor = {0.33f, 0.55f, 0.85f, 1};
    cam.addComponent<berm::AudioListener>();
    // Roughly the chase camera's own place behind a bike facing +X, so the view does not swoop in
    // at the start.
    cam.transform().setPosition(ovalPoint(0) + Vec3(-6, 2.6f, 0));
    // The rider loop's first pass sets playerObject and playerBike, so it has to run before the
    // camera and the HUD are wired.
    cam.addComponent<DemoChaseCamera>().target = playerObject->transform().ref();

    // The HUD.
    auto& canvas = rt.createObject("HUD");
    canvas.addComponent<berm::Canvas>();
    auto& c = canvas.transform();
    auto& hud = canvas.addComponent<DemoHud>();
    auto& panel = ui(rt, "Place panel", c, {-520, 290}, {220, 120});
    panel.addComponent<berm::Image>().color = {0, 0, 0, 0.45f};
    hud.place =
        text(rt, "Place", panel.transform(), {0, 10}, {220, 80}, "1/4", 64).ref<berm::Text>();
    hud.lap =
        text(rt, "Lap", panel.transform(), {0, -40}, {220, 30}, "LAP 1/3", 24).ref<berm::Text>();
    hud.clock = text(rt, "Clock", c, {0, 320}, {300, 60}, "00:00.0", 40).ref<berm::Text>();
    hud.speed = text(rt, "Speed", c, {520, -300}, {220, 50}, "0 km/h", 36).ref<berm::Text>();
    auto& gaugeBack = ui(rt, "Boost back", c, {520, -250}, {220, 22});
    gaugeBack.addComponent<berm::Image>().color = {0, 0, 0, 0.5f};
    // Four units smaller than its backing each way, which leaves a border of 2 all round.
    auto& gauge = ui(rt, "Boost", gaugeBack.transform(), {0, 0}, {216, 18});
    auto& fill = gauge.addComponent<berm::Image>();
    fill.color = {0.2f, 0.8f, 1.0f, 1};
    fill.type = berm::ImageType::Filled;
    hud.boost = fill.ref<berm::Image>();
    auto& pause = ui(rt, "Pause", c, {580, 310}, {90, 60});
    pause.addComponent<berm::Image>().color = {0.15f, 0.15f, 0.2f, 0.8f};
    auto& button = pause.addComponent<berm::Button>();
    button.onClick.bindings.push_back({hud.ref<berm::Behaviour>(), "pause", {}});
    text(rt, "Pause label", pause.transform(), {0, 0}, {90, 60}, "II", 32);
    hud.bike = playerBike->ref<berm::BikePhysics>();
}

} // namespace

// The build index is above 0, so a GameHost told to run the ads first still goes through the first
// scene before this one.
void registerDemoScene(berm::Runtime& runtime) {
    runtime.registerScene(kDemoSceneName, 9999, buildDemo);
}

} // namespace app
