/*
 * Builds one frame's draw list from the running scene. collectScene() sets the time and camera
 * first, since the drawing of objects reads both, then takes the sun and passes each active object
 * to addObject(), which picks one way to show it; the effects come last. Items point at meshes
 * kept by the SceneArt or name a custom mesh by its key, whose build function the renderer may
 * call later, so the scene's objects and the art must live until the list is drawn.
 */
#include "app/render/scene_collector.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "app/render/scene/bicycle_view.hpp"
#include "app/render/scene/gate_model.hpp"
#include "app/render/scene/mesh_builder.hpp"
#include "app/render/scene/motorbike_model.hpp"
#include "app/render/scene/scenery_model.hpp"
#include "app/render/track_meshes.hpp"
#include "bike/vkt_bike_control.hpp"
#include "content/riders/bike_model.hpp"
#include "content/tracks/track_scenery.hpp"
#include "opponents/netro.hpp"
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
    // The lambda takes an unsigned char because tolower() is undefined for negative values, which
    // a plain char may hold.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool contains(const std::string& haystack, const char* needle) {
    return haystack.find(needle) != std::string::npos;
}

// Matches pieces of the name in any case. The cylinder words are tried first, so "WheelBall" is a
// cylinder; a name with none of the words becomes a box.
Shape shapeForMesh(const std::string& mesh) {
    std::string m = lower(mesh);
    if (contains(m, "cylinder") || contains(m, "wheel") || contains(m, "coin") ||
        contains(m, "pole") || contains(m, "barrel"))
        return Shape::Cylinder;
    if (contains(m, "sphere") || contains(m, "ball") || contains(m, "head"))
        return Shape::Sphere;
    return Shape::Box;
}

// Leaves the transform's scale out, so sizes multiplied in afterwards are in metres; callers that
// want the scale use localToWorld() or apply it themselves.
Mat4 poseMatrix(const berm::Transform& t) {
    return glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
}

// Applied from right to left: the size first, then the turn, then the offset, so the offset is in
// the frame's units and is not stretched by the size.
Mat4 part(const Mat4& frame, const Vec3& offset, const Vec3& size,
          const Quat& turn = Quat(1, 0, 0, 0)) {
    return glm::scale(glm::translate(frame, offset) * glm::mat4_cast(turn), size);
}

// A motorbike as its controller poses it: the visible body leaning into the
// turns, the handlebar turned, the wheels on the suspension and spinning.
MotorbikeView motorbikeViewOf(const VKT_BikeControl& moto) {
    MotorbikeView v;
    const Mat4 root = poseMatrix(moto.transform());
    auto at = [](const berm::Ref<berm::Transform>& t, const Mat4& otherwise) {
        const berm::Transform* p = t.get();
        return p ? poseMatrix(*p) : otherwise;
    };
    v.body = at(moto.bikeSetting.MainBody, root * glm::translate(Mat4(1), Vec3(0, 0.5f, 0)));
    // Falls back from the body, not the root, so handlebars without a transform still lean with a
    // body that has one.
    v.bars = at(moto.bikeSetting.bikeSteer, v.body * glm::translate(Mat4(1), Vec3(0, 0.5f, 0.55f)));
    v.front =
        at(moto.bikeWheels.wheels.wheelFront, root * glm::translate(Mat4(1), Vec3(0, 0, 0.7f)));
    v.rear =
        at(moto.bikeWheels.wheels.wheelBack, root * glm::translate(Mat4(1), Vec3(0, 0, -0.7f)));
    v.wheelRadius = std::clamp(moto.bikeWheels.setting.Radius, 0.15f, 0.8f);
    // Without a handlebar transform the steering keeps the view's default.
    if (const berm::Transform* bars = moto.bikeSetting.bikeSteer.get())
        v.steer = berm::deltaAngle(0, bars->localEulerAngles().y);
    return v;
}

// What the add functions share for one frame. It holds references, so it must not outlive the list
// and the art it was made from.
struct Collect {
    DrawList& out;
    SceneArt& art;
    double now = 0;
    bool blobShadows = false;
};

// A gate over a trigger volume: two posts and a banner, plus a faint curtain.
void addGate(DrawList& out, const berm::GameObject& o, Color colour) {
    // Stands in for an object with no box collider: 4 m wide, 3 m high, centred on the object.
    Vec3 size(4, 3, 0.5f), centre(0);
    if (auto* box = o.getComponent<berm::BoxCollider>()) {
        size = box->size;
        centre = box->center;
    }
    Vec3 scale = o.transform().lossyScale();
    // poseMatrix() carries no scale, so it is applied here. The size is made positive for mirrored
    // objects, while the centre keeps its sign and moves to the mirrored side.
    size = glm::abs(size * scale);
    centre *= scale;
    Mat4 frame = poseMatrix(o.transform());
    // Tiny triggers still get a gate at least 1 m wide and 1.5 m high. A box of 6 × 2 m puts the
    // posts 3 m to either side.
    float half = std::max(0.5f, size.x * 0.5f);
    float h = std::max(1.5f, size.y);
    // The posts are measured up from the bottom of the box, so a height raised to the minimum
    // grows upwards and not into the ground.
    float base = centre.y - size.y * 0.5f;
    Color post{0.25f, 0.25f, 0.28f, 1};
    for (float side : {-half, half})
        out.opaque.push_back(
            {Shape::Cylinder,
             part(frame, Vec3(centre.x + side, base + h * 0.5f, centre.z), Vec3(0.15f, h, 0.15f)),
             post,
             {}});
    // Centred on the tops of the posts and 0.2 m wider than the gap, so that it covers both of
    // them.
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

// The start and finish gantry over the lap line, its towers either side of
// the trigger that spans the road.
void addGantry(Collect& c, const berm::GameObject& o) {
    float half = 5;
    if (auto* box = o.getComponent<berm::BoxCollider>())
        half = std::max(1.0f, std::abs(box->size.x * o.transform().lossyScale().x) * 0.5f);
    // The width in tenths of a metre, so gates that differ by a hair share a model: halves of 4.98
    // and 5.02 both give 50.
    const int key = static_cast<int>(std::lround(half * 10));
    const MeshData& gantry =
        c.art.art.model("gantry:" + std::to_string(key), [half] { return gantryMesh(half); });
    const MeshData& lights = c.art.art.model("gantry-lights:" + std::to_string(key),
                                             [half] { return gantryLightsMesh(half); });
    DrawItem item;
    item.shape = Shape::Model;
    item.mesh = &gantry;
    item.model = poseMatrix(o.transform());
    c.out.opaque.push_back(item);
    // The same item goes in twice: once with the structure, then with the lights' mesh at full
    // glow in the same place.
    item.mesh = &lights;
    item.glow = 1;
    c.out.opaque.push_back(item);
}

// A boost strip shines, pulsing, with a haze of light over it.
void glowBoost(DrawList& out) {
    // Swings between 0 and 1 about once a second, which takes the strip's glow from 0.55 to 0.9.
    const float pulse = 0.5f + 0.5f * std::sin(out.view.time * 6.0f);
    // Takes the newest opaque item, so this must run straight after the strip was added. The
    // reference stays valid because only the translucent list grows below.
    DrawItem& strip = out.opaque.back();
    strip.glow = 0.55f + 0.35f * pulse;
    strip.shadow = false;
    DrawItem haze = strip;
    // The lift is applied in the strip's own space, so the haze rises along the strip's up axis
    // even on a slope.
    haze.model = strip.model * glm::translate(Mat4(1), Vec3(0, 0.04f, 0));
    haze.color = Color{1, 0.75f, 0.3f, 0.25f + 0.2f * pulse};
    haze.glow = 1;
    out.translucent.push_back(haze);
}

// The first match wins, so the order matters: "track_ramp" gets the ramp's colour, not the
// track's.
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

// The last resort for objects nothing else draws: shows their solid shapes. Triggers, disabled
// colliders and boxes that belong to a rigidbody are left out.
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
        // The address tells colliders apart, and the revision tells the renderer when to rebuild.
        // It is made from the counts: 100 vertices and 150 indices give 3250.
        src.key = "collider:" + std::to_string(reinterpret_cast<std::uintptr_t>(mesh));
        src.revision = mesh->vertices().size() * 31 + mesh->indices().size();
        // Holds the bare collider pointer and runs only if the renderer needs the mesh, so the
        // collider must still exist at that time.
        src.build = [mesh] { return makeFlatShaded(mesh->vertices(), mesh->indices()); };
        out.opaque.push_back(
            {Shape::Custom, o.transform().localToWorld(), solidColour(o), src.key});
        // Moved last, because the draw item above still needs src.key.
        out.meshes.push_back(std::move(src));
    }
}

constexpr float kNearBike = 16; // metres: bikes further off are drawn plainer

constexpr float kSceneryFadeFrom = 300, kSceneryFadeTo = 450; // metres, at the High level

// The track's scenery, merged into one mesh the renderer cuts into pieces; far
// pieces thin out. The open ground is laid at the scenery's ground.
void addScenery(DrawList& out, const content::TrackScenery& scenery) {
    // The pieces of scenery are already placed in the world, hence the identity matrix. The item
    // count is the revision, so adding or removing pieces rebuilds the mesh.
    CustomMeshSource src;
    src.key = "scenery:" + std::to_string(reinterpret_cast<std::uintptr_t>(&scenery));
    src.revision = scenery.items.size();
    src.build = [&scenery] { return sceneryMesh(scenery.items); };
    DrawItem item{Shape::Custom, Mat4(1), Color::white(), src.key};
    item.fadeFrom = kSceneryFadeFrom;
    item.fadeTo = kSceneryFadeTo;
    // Lets the renderer leave the scenery out of the shadow map when the detail settings ask for
    // it.
    item.backdrop = true;
    out.opaque.push_back(item);
    out.meshes.push_back(std::move(src));
    out.view.groundHeight = scenery.ground;
}

// A round shadow under a bike, where its wheels touch the ground.
void addBlobShadow(Collect& c, const berm::BikePhysics& bike) {
    // The patch sits midway between the touching wheels, or under the single one that touches.
    const berm::BikeWheel* wheels[] = {&bike.frontWheel, &bike.rearWheel};
    Vec3 at(0), normal(0);
    int touching = 0;
    for (const berm::BikeWheel* w : wheels)
        if (w->grounded) {
            at += w->contactPoint;
            normal += w->contactNormal;
            ++touching;
        }
    // A bike in the air gets no patch. The length test also catches opposed normals that cancel
    // out, which could not be normalised.
    if (touching == 0 || glm::length(normal) < 1e-4f)
        return;
    at /= static_cast<float>(touching);
    normal = glm::normalize(normal);
    // The key is fixed, so all bikes share this one disc and differ only in their matrices.
    const MeshData& disc = c.art.art.model("shadow:blob", [] {
        MeshData m;
        shapes::ring(m, Vec3(0), Vec3(0, 1, 0), 0, 0.5f, 0.001f, 16, Vec3(0));
        return m;
    });
    Vec3 heading = bike.transform().forward();
    // Takes away the part along the normal, so the heading lies in the surface and the patch
    // follows a slope.
    heading -= normal * glm::dot(heading, normal);
    heading = glm::length(heading) > 1e-4f ? glm::normalize(heading) : Vec3(0, 0, 1);
    const Vec3 side = glm::cross(normal, heading);
    Mat4 m(1);
    // The columns are the patch's own axes: across the bike, out of the surface and along the
    // bike, then its place, 2 cm up so that it does not flicker against the road.
    m[0] = berm::Vec4(side, 0);
    m[1] = berm::Vec4(normal, 0);
    m[2] = berm::Vec4(heading, 0);
    m[3] = berm::Vec4(at + normal * 0.02f, 1);
    // A smaller patch over a larger one imitates a soft edge: the rim darkens by 0.18, the middle
    // by 1 - 0.82 × 0.78, about 0.36.
    for (auto [scale, alpha] : {std::pair{1.0f, 0.18f}, std::pair{0.7f, 0.22f}}) {
        DrawItem item;
        item.shape = Shape::Model;
        item.mesh = &disc;
        item.model = m * glm::scale(Mat4(1), Vec3(0.9f * scale, 1, 1.7f * scale));
        item.color = {0, 0, 0, alpha};
        item.shadow = false;
        c.out.translucent.push_back(item);
    }
}

// Tries the kinds in order and returns at the first that fits, so an object is drawn one way only.
// Whole vehicles come before generic renderers, and bare colliders come last.
void addObject(Collect& c, const berm::GameObject& o) {
    DrawList& out = c.out;
    if (auto* bike = o.getComponent<berm::BikePhysics>(); bike && bike->isActiveAndEnabled()) {
        BicycleView view = c.art.motion.viewOf(*bike, c.now);
        // Needs the eye that placeCamera() has already stored in the view.
        view.far = glm::distance(o.transform().position(), out.view.eye) > kNearBike;
        addBicycle(out, c.art.art, view);
        if (c.blobShadows)
            addBlobShadow(c, *bike);
        return;
    }
    if (auto* moto = o.getComponent<VKT_BikeControl>(); moto && moto->isActiveAndEnabled()) {
        addMotorbike(out, c.art.art, motorbikeViewOf(*moto));
        return;
    }
    if (auto* model = o.getComponent<content::BikeModel>(); model && model->isActiveAndEnabled()) {
        addBicycle(out, c.art.art, RiderMotion::viewOf(*model));
        return;
    }
    if (auto* scenery = o.getComponent<content::TrackScenery>();
        scenery && scenery->isActiveAndEnabled()) {
        addScenery(out, *scenery);
        return;
    }
    if (addTrackMeshes(out, o)) {
        // glowBoost() changes the last opaque item, so it is called here, right after the track
        // mesh went in.
        if (auto* boost = o.getComponent<Netro>(); boost && boost->isActiveAndEnabled())
            glowBoost(out);
        return;
    }
    bool drawn = false;
    for (auto* r : o.getComponents<berm::MeshRenderer>()) {
        if (!r->isVisible())
            continue;
        Color c = r->sharedMaterial ? r->sharedMaterial->color : Color::white();
        // Here `c` is the colour and hides the Collect of the same name. Anything under 0.99 alpha
        // goes to the translucent list, which is blended and sorted far to near.
        DrawItem item{shapeForMesh(r->mesh), o.transform().localToWorld(), c, {}};
        (c.a < 0.99f ? out.translucent : out.opaque).push_back(item);
        drawn = true;
    }
    // An object with a visible renderer keeps its own look; the made-up coins, gates and solids
    // below are for those without one.
    if (drawn)
        return;
    if (auto* c = o.getComponent<coin>(); c && c->isActiveAndEnabled()) {
        // The quarter turn about X stands the thin cylinder on its edge, so the coin's round face
        // is upright.
        Mat4 m = poseMatrix(o.transform()) * glm::mat4_cast(berm::angleAxis(90, Vec3(1, 0, 0)));
        out.opaque.push_back(
            {Shape::Cylinder, glm::scale(m, Vec3(0.6f, 0.08f, 0.6f)), {1.0f, 0.82f, 0.1f, 1}, {}});
        return;
    }
    if (auto* f = o.getComponent<FinishLine>(); f && f->isActiveAndEnabled()) {
        addGantry(c, o);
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

// Starts from a fixed view above and behind the origin, which stays in use when there is no
// camera; the sky colour and hasCamera then keep their defaults.
void placeCamera(berm::Runtime& runtime, const CollectOptions& options, SceneView& v) {
    Vec3 eye(0, 6, -12), forward = glm::normalize(Vec3(0, -0.35f, 1)), up(0, 1, 0);
    float fov = 60, nearClip = 0.3f, farClip = 1000;
    if (berm::Camera* cam = activeCamera(runtime)) {
        const auto& t = cam->transform();
        eye = t.position();
        forward = t.forward();
        up = t.up();
        // A projection breaks down at 0 and at 180 degrees. Below, the far plane is likewise kept
        // at least 1 m past the near one.
        fov = std::clamp(cam->fieldOfView, 1.0f, 179.0f);
        nearClip = std::max(0.01f, cam->nearClipPlane);
        farClip = std::max(nearClip + 1, cam->farClipPlane);
        v.sky = cam->backgroundColor;
        v.hasCamera = true;
    }
    // The draw distance can only pull the far plane nearer, and it applies to the fixed view too.
    // The inner max stops a very short distance from passing the near plane.
    farClip = std::min(farClip, std::max(nearClip + 1, options.drawDistance));
    v.eye = eye;
    v.viewForward = forward;
    v.farClip = farClip;
    // Left-handed, with depth from -1 to 1 as OpenGL expects by default; the renderer's light
    // matrices follow the same convention.
    v.view = glm::lookAtLH(eye, eye + forward, up);
    v.projection = glm::perspectiveLH_NO(fov * berm::kDeg2Rad, std::max(0.01f, options.aspect),
                                         nearClip, farClip);
}

} // namespace

berm::Camera* activeCamera(berm::Runtime& runtime) {
    if (auto* main = berm::Camera::main(runtime))
        return main;
    berm::Camera* best = nullptr;
    // The comparison is strict, so of several cameras with equal depth the first one found stays.
    for (auto* c : runtime.findObjectsOfType<berm::Camera>())
        if (c->isActiveAndEnabled() && (!best || c->depth > best->depth))
            best = c;
    return best;
}

DrawList collectScene(berm::Runtime& runtime, const CollectOptions& options, SceneArt& art) {
    DrawList out;
    Collect c{out, art, runtime.time().time(), options.blobShadows};
    // Wrapped while still a double: a float of a very large time would be too coarse for smooth
    // pulses and moving clouds.
    out.view.time = static_cast<float>(std::fmod(runtime.time().time(), 100000.0));
    placeCamera(runtime, options, out.view);
    // The first light that is lit becomes the sun and the rest are ignored. With none, the view's
    // default sun stays.
    for (auto* light : runtime.findObjectsOfType<berm::Light>()) {
        if (!light->isLit())
            continue;
        out.view.sunDirection = light->transform().forward();
        // Intensity counts up to 2, so a stronger light does not wash the picture out.
        float k = std::min(light->intensity, 2.0f);
        out.view.sunColor = {light->color.r * k, light->color.g * k, light->color.b * k, 1};
        break;
    }
    for (const auto& o : runtime.objects())
        if (o->activeInHierarchy() && !o->destroyPending())
            addObject(c, *o);
    // Time since the level loaded falls back when a scene loads, and that drop is how the effects
    // know to clear themselves. collect() turns the particles by the view matrix set above.
    art.effects.update(runtime, runtime.time().timeSinceLevelLoad());
    art.effects.collect(out);
    return out;
}

} // namespace app
