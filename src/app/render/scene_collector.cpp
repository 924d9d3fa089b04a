#include "app/render/scene_collector.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

#include "app/render/track_meshes.hpp"
#include "content/riders/bike_model.hpp"
#include "platform/kits/bike_physics.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/runtime/effects.hpp"
#include "progression/coin.hpp"
#include "race/finish_line.hpp"
#include "race/vkt_check_point.hpp"
#include "race/vkt_time_adder.hpp"

namespace app {

using berm::Color;
using berm::Mat4;
using berm::Quat;
using berm::Vec3;

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool contains(const std::string& haystack, const char* needle) {
    return haystack.find(needle) != std::string::npos;
}

Shape shapeForMesh(const std::string& mesh) {
    std::string m = lower(mesh);
    if (contains(m, "cylinder") || contains(m, "wheel") || contains(m, "coin") ||
        contains(m, "pole") || contains(m, "barrel"))
        return Shape::Cylinder;
    if (contains(m, "sphere") || contains(m, "ball") || contains(m, "head"))
        return Shape::Sphere;
    return Shape::Box;
}

Mat4 poseMatrix(const berm::Transform& t) {
    return glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
}

Mat4 part(const Mat4& frame, const Vec3& offset, const Vec3& size,
          const Quat& turn = Quat(1, 0, 0, 0)) {
    return glm::scale(glm::translate(frame, offset) * glm::mat4_cast(turn), size);
}

Color riderColour(const berm::GameObject& o) {
    const std::string& tag = o.tag();
    if (tag == "Player")
        return {0.90f, 0.25f, 0.15f, 1};
    if (tag == "Opponent_1" || tag == "Opponent1")
        return {0.20f, 0.45f, 0.90f, 1};
    if (tag == "Opponent_2" || tag == "Opponent2")
        return {0.20f, 0.75f, 0.35f, 1};
    if (tag == "Opponent_3" || tag == "Opponent3")
        return {0.75f, 0.30f, 0.80f, 1};
    return {0.85f, 0.70f, 0.20f, 1};
}

// A bicycle to draw, from a race bike's physics or a display model.
struct BicyclePose {
    Mat4 frame{1};
    berm::BikeWheel front, rear;
    float steer = 0; // degrees
    Color paint, jersey, helmet;
    bool rider = true;
};

void addWheel(DrawList& out, const Mat4& frame, const berm::BikeWheel& w) {
    Vec3 centre = w.mount - Vec3(0, std::max(0.f, w.travel - w.compression), 0);
    float d = std::max(0.05f, w.radius * 2);
    Quat axle = berm::angleAxis(w.spin, Vec3(1, 0, 0)) * berm::angleAxis(90, Vec3(0, 0, 1));
    out.opaque.push_back({Shape::Cylinder,
                          part(frame, centre, Vec3(d, 0.06f, d), axle),
                          {0.08f, 0.08f, 0.09f, 1},
                          {}});
    out.opaque.push_back({Shape::Cylinder,
                          part(frame, centre, Vec3(d * 0.55f, 0.07f, d * 0.55f), axle),
                          {0.75f, 0.75f, 0.78f, 1},
                          {}});
}

void addBicycle(DrawList& out, const BicyclePose& bike) {
    const Mat4& frame = bike.frame;
    const Color paint = bike.paint;
    addWheel(out, frame, bike.front);
    addWheel(out, frame, bike.rear);
    float front = bike.front.mount.z, rear = bike.rear.mount.z;
    float axle = (bike.front.mount.y + bike.rear.mount.y) * 0.5f - 0.1f;
    float mid = (front + rear) * 0.5f;
    float len = std::max(0.2f, front - rear);
    const Quat bars = berm::angleAxis(bike.steer, Vec3(0, 1, 0));
    // Frame tubes, seat and bars.
    out.opaque.push_back({Shape::Box,
                          part(frame, Vec3(0, axle + 0.18f, mid), Vec3(0.06f, 0.06f, len * 0.8f)),
                          paint,
                          {}});
    out.opaque.push_back(
        {Shape::Box,
         part(frame, Vec3(0, axle + 0.35f, rear + len * 0.3f), Vec3(0.06f, 0.4f, 0.06f)),
         paint,
         {}});
    out.opaque.push_back(
        {Shape::Box,
         part(frame, Vec3(0, axle + 0.5f, front - 0.05f), Vec3(0.06f, 0.5f, 0.06f), bars),
         {0.2f, 0.2f, 0.22f, 1},
         {}});
    out.opaque.push_back(
        {Shape::Box,
         part(frame, Vec3(0, axle + 0.75f, front - 0.05f), Vec3(0.6f, 0.04f, 0.04f), bars),
         {0.2f, 0.2f, 0.22f, 1},
         {}});
    if (!bike.rider)
        return;
    // The rider: legs, torso leaning over the bars, arms, helmet.
    Color skin{0.95f, 0.78f, 0.62f, 1}, trousers{0.15f, 0.15f, 0.2f, 1};
    float seat = axle + 0.6f;
    for (float side : {0.12f, -0.12f})
        out.opaque.push_back(
            {Shape::Box,
             part(frame, Vec3(side, seat - 0.25f, mid + 0.05f), Vec3(0.12f, 0.5f, 0.14f)),
             trousers,
             {}});
    Quat lean = berm::angleAxis(35, Vec3(1, 0, 0));
    out.opaque.push_back(
        {Shape::Box,
         part(frame, Vec3(0, seat + 0.3f, mid + 0.05f), Vec3(0.38f, 0.6f, 0.22f), lean),
         bike.jersey,
         {}});
    for (float side : {0.2f, -0.2f})
        out.opaque.push_back({Shape::Box,
                              part(frame, Vec3(side, seat + 0.35f, front - 0.25f),
                                   Vec3(0.08f, 0.08f, 0.45f), berm::angleAxis(20, Vec3(1, 0, 0))),
                              skin,
                              {}});
    out.opaque.push_back({Shape::Sphere,
                          part(frame, Vec3(0, seat + 0.68f, mid + 0.3f), Vec3(0.28f)),
                          bike.helmet,
                          {}});
}

BicyclePose poseOf(const berm::BikePhysics& bike) {
    const auto& o = bike.gameObject();
    BicyclePose p;
    p.frame = poseMatrix(o.transform());
    p.front = bike.frontWheel;
    p.rear = bike.rearWheel;
    p.steer = bike.steerAngle();
    p.paint = p.jersey = riderColour(o);
    p.helmet = Color{p.paint.r * 0.6f, p.paint.g * 0.6f, p.paint.b * 0.6f, 1};
    p.rider = !bike.crashed; // a crashed rider is off the bike
    return p;
}

// A display model stands on its object's origin: the wheels touch the ground
// plane there, the suspension fully extended.
BicyclePose poseOf(const content::BikeModel& model) {
    const auto& t = model.gameObject().transform();
    BicyclePose p;
    p.frame = poseMatrix(t) * glm::scale(Mat4(1), glm::abs(t.lossyScale()));
    const float radius = std::clamp(model.wheelRadius, 0.1f, 1.0f);
    const float half = std::clamp(model.wheelbase, 0.5f, 3.0f) * 0.5f;
    for (auto [wheel, z] : {std::pair{&p.front, half}, std::pair{&p.rear, -half}}) {
        wheel->radius = radius;
        wheel->travel = 0;
        wheel->compression = 0;
        wheel->mount = Vec3(0, radius, z);
    }
    p.steer = std::clamp(model.steer, -80.0f, 80.0f);
    p.paint = model.paint;
    p.jersey = model.jersey;
    p.helmet = model.helmet;
    p.rider = model.rider;
    return p;
}

// A gate over a trigger volume: two posts and a banner, plus a faint curtain.
void addGate(DrawList& out, const berm::GameObject& o, Color colour) {
    Vec3 size(4, 3, 0.5f), centre(0);
    if (auto* box = o.getComponent<berm::BoxCollider>()) {
        size = box->size;
        centre = box->center;
    }
    Vec3 scale = o.transform().lossyScale();
    size = glm::abs(size * scale);
    centre *= scale;
    Mat4 frame = poseMatrix(o.transform());
    float half = std::max(0.5f, size.x * 0.5f);
    float h = std::max(1.5f, size.y);
    float base = centre.y - size.y * 0.5f;
    Color post{0.25f, 0.25f, 0.28f, 1};
    for (float side : {-half, half})
        out.opaque.push_back(
            {Shape::Cylinder,
             part(frame, Vec3(centre.x + side, base + h * 0.5f, centre.z), Vec3(0.15f, h, 0.15f)),
             post,
             {}});
    out.opaque.push_back(
        {Shape::Box,
         part(frame, Vec3(centre.x, base + h, centre.z), Vec3(half * 2 + 0.2f, 0.45f, 0.12f)),
         colour,
         {}});
    out.translucent.push_back(
        {Shape::Box,
         part(frame, centre, Vec3(half * 2, h, std::max(0.05f, size.z * 0.2f))),
         colour.withAlpha(0.18f),
         {}});
}

Color solidColour(const berm::GameObject& o) {
    std::string n = lower(o.name());
    if (contains(n, "ramp") || contains(n, "jump") || contains(n, "kicker"))
        return {0.80f, 0.55f, 0.30f, 1};
    if (contains(n, "ground") || contains(n, "terrain") || contains(n, "floor"))
        return {0.36f, 0.55f, 0.28f, 1};
    if (contains(n, "track") || contains(n, "road"))
        return {0.55f, 0.42f, 0.30f, 1};
    return {0.62f, 0.62f, 0.66f, 1};
}

void addColliders(DrawList& out, const berm::GameObject& o) {
    for (auto* box : o.getComponents<berm::BoxCollider>()) {
        if (box->isTrigger || !box->isActiveAndEnabled() || box->attachedRigidbody())
            continue;
        Mat4 m = o.transform().localToWorld();
        out.opaque.push_back({Shape::Box,
                              glm::scale(glm::translate(m, box->center), box->size),
                              solidColour(o),
                              {}});
    }
    for (auto* mesh : o.getComponents<berm::MeshCollider>()) {
        if (mesh->isTrigger || !mesh->isActiveAndEnabled() || mesh->vertices().empty())
            continue;
        CustomMeshSource src;
        src.key = "collider:" + std::to_string(reinterpret_cast<std::uintptr_t>(mesh));
        src.revision = mesh->vertices().size() * 31 + mesh->indices().size();
        src.build = [mesh] { return makeFlatShaded(mesh->vertices(), mesh->indices()); };
        out.opaque.push_back(
            {Shape::Custom, o.transform().localToWorld(), solidColour(o), src.key});
        out.meshes.push_back(std::move(src));
    }
}

void addObject(DrawList& out, const berm::GameObject& o) {
    if (auto* bike = o.getComponent<berm::BikePhysics>(); bike && bike->isActiveAndEnabled()) {
        addBicycle(out, poseOf(*bike));
        return;
    }
    if (auto* model = o.getComponent<content::BikeModel>(); model && model->isActiveAndEnabled()) {
        addBicycle(out, poseOf(*model));
        return;
    }
    if (addTrackMeshes(out, o))
        return;
    bool drawn = false;
    for (auto* r : o.getComponents<berm::MeshRenderer>()) {
        if (!r->isVisible())
            continue;
        Color c = r->sharedMaterial ? r->sharedMaterial->color : Color::white();
        DrawItem item{shapeForMesh(r->mesh), o.transform().localToWorld(), c, {}};
        (c.a < 0.99f ? out.translucent : out.opaque).push_back(item);
        drawn = true;
    }
    if (drawn)
        return;
    if (auto* c = o.getComponent<coin>(); c && c->isActiveAndEnabled()) {
        Mat4 m = poseMatrix(o.transform()) * glm::mat4_cast(berm::angleAxis(90, Vec3(1, 0, 0)));
        out.opaque.push_back(
            {Shape::Cylinder, glm::scale(m, Vec3(0.6f, 0.08f, 0.6f)), {1.0f, 0.82f, 0.1f, 1}, {}});
        return;
    }
    if (auto* f = o.getComponent<FinishLine>(); f && f->isActiveAndEnabled()) {
        addGate(out, o, {0.95f, 0.95f, 0.95f, 1});
        return;
    }
    if (auto* t = o.getComponent<VKT_TimeAdder>(); t && t->isActiveAndEnabled()) {
        addGate(out, o, {0.2f, 0.85f, 0.95f, 1});
        return;
    }
    if (auto* cp = o.getComponent<VKT_checkPoint>(); cp && cp->isActiveAndEnabled()) {
        addGate(out, o, {0.95f, 0.75f, 0.15f, 1});
        return;
    }
    addColliders(out, o);
}

void placeCamera(berm::Runtime& runtime, const CollectOptions& options, SceneView& v) {
    Vec3 eye(0, 6, -12), forward = glm::normalize(Vec3(0, -0.35f, 1)), up(0, 1, 0);
    float fov = 60, nearClip = 0.3f, farClip = 1000;
    if (berm::Camera* cam = activeCamera(runtime)) {
        const auto& t = cam->transform();
        eye = t.position();
        forward = t.forward();
        up = t.up();
        fov = std::clamp(cam->fieldOfView, 1.0f, 179.0f);
        nearClip = std::max(0.01f, cam->nearClipPlane);
        farClip = std::max(nearClip + 1, cam->farClipPlane);
        v.sky = cam->backgroundColor;
        v.hasCamera = true;
    }
    farClip = std::min(farClip, std::max(nearClip + 1, options.drawDistance));
    v.eye = eye;
    v.farClip = farClip;
    v.view = glm::lookAtLH(eye, eye + forward, up);
    v.projection = glm::perspectiveLH_NO(fov * berm::kDeg2Rad, std::max(0.01f, options.aspect),
                                         nearClip, farClip);
}

} // namespace

berm::Camera* activeCamera(berm::Runtime& runtime) {
    if (auto* main = berm::Camera::main(runtime))
        return main;
    berm::Camera* best = nullptr;
    for (auto* c : runtime.findObjectsOfType<berm::Camera>())
        if (c->isActiveAndEnabled() && (!best || c->depth > best->depth))
            best = c;
    return best;
}

DrawList collectScene(berm::Runtime& runtime, const CollectOptions& options) {
    DrawList out;
    placeCamera(runtime, options, out.view);
    for (auto* light : runtime.findObjectsOfType<berm::Light>()) {
        if (!light->isLit())
            continue;
        out.view.sunDirection = light->transform().forward();
        float k = std::min(light->intensity, 2.0f);
        out.view.sunColor = {light->color.r * k, light->color.g * k, light->color.b * k, 1};
        break;
    }
    for (const auto& o : runtime.objects())
        if (o->activeInHierarchy() && !o->destroyPending())
            addObject(out, *o);
    return out;
}

} // namespace app
