/*
 * Turns a bicycle's state into items on the opaque draw list. Meshes come from the art cache under
 * keys made of the look and the sizes, and are placed in the frame space of bicycleFrame, with the
 * steering turn added for the front end. The rider is posed in that same space, or after a crash
 * laid out in a level frame worked out from the wheel centres in the world.
 */
#include "app/render/scene/bicycle_view.hpp"

#include <cmath>

#include <fmt/format.h>

#include "app/render/scene/bike_model.hpp"
#include "app/render/scene/rider_model.hpp"

namespace app {

using berm::Mat4;
using berm::Vec3;

namespace {

// The item keeps only the mesh's address, so the mesh must outlive the draw list; references from
// the art cache stay valid as long as the cache does.
void add(DrawList& out, const MeshData& mesh, const Mat4& model) {
    DrawItem d;
    d.shape = Shape::Model;
    d.mesh = &mesh;
    d.model = model;
    out.opaque.push_back(d);
}

// Whole millimetres make steady cache keys: 1.05 becomes 1050, and sizes that round alike share a
// mesh.
int millimetres(float metres) {
    return static_cast<int>(std::lround(metres * 1000));
}

// Where the thrown rider lies: on the ground beside the bike, along its heading.
Mat4 crashFrame(const BicycleView& view) {
    const Vec3 rear = Vec3(view.body * berm::Vec4(view.rearWheel, 1));
    const Vec3 front = Vec3(view.body * berm::Vec4(view.frontWheel, 1));
    Vec3 heading = front - rear;
    // Flattened so that the rider lies level however the bike is tilted. A bike standing on end
    // leaves no heading, and +Z is used instead.
    heading.y = 0;
    heading = glm::length(heading) > 1e-4f ? glm::normalize(heading) : Vec3(0, 0, 1);
    // For a heading of +Z this is +X, so right, up and heading form a pure rotation without
    // mirroring.
    const Vec3 right(heading.z, 0, -heading.x);
    const float ground = std::min(rear.y, front.y) - view.wheelRadius * 0.5f;
    const Vec3 centre = (rear + front) * 0.5f;
    const Vec3 at = Vec3(centre.x, ground, centre.z) + right * 0.9f - heading * 0.3f;
    Mat4 m(1);
    m[0] = berm::Vec4(right, 0);
    m[1] = berm::Vec4(0, 1, 0, 0);
    m[2] = berm::Vec4(heading, 0);
    m[3] = berm::Vec4(at, 1);
    return m;
}

} // namespace

Mat4 bicycleFrame(const BicycleView& view) {
    const Vec3 d = view.frontWheel - view.rearWheel;
    // A positive turn about X tips +Z downwards, so the pitch is negated below: a front wheel 0.1
    // higher over a length of 1 lifts +Z by about 5.7 degrees.
    const float pitch = std::atan2(d.y, std::max(1e-4f, std::abs(d.z)));
    return view.body * glm::translate(Mat4(1), view.rearWheel) *
           glm::rotate(Mat4(1), -pitch, Vec3(1, 0, 0));
}

BikeGeometry geometryOf(const BicycleView& view) {
    return bikeGeometry(view.look, view.wheelbase, view.wheelRadius);
}

void addBicycle(DrawList& out, ArtCache& art, const BicycleView& view) {
    const BikeGeometry g = geometryOf(view);
    const Mat4 frame = bicycleFrame(view);
    // Sizes come from the geometry, after clamping, so the key matches what is built. The look
    // counts only through lookKey: two looks under one key would both get the mesh built first.
    const std::string key =
        fmt::format("{}:{}:{}", view.lookKey, millimetres(g.wheelbase), millimetres(g.wheelRadius));
    const auto& look = view.look;
    const MeshData& frameMesh =
        art.model("bike:frame:" + key, [&] { return bikeFrameMesh(g, look); });
    const MeshData& frontMesh =
        art.model("bike:front:" + key, [&] { return bikeFrontMesh(g, look); });
    const MeshData& crankMesh =
        art.model("bike:crank:" + key, [&] { return bikeCrankMesh(g, look); });
    const MeshData& pedalMesh = art.model("bike:pedal:" + key, [&] { return bikePedalMesh(look); });
    const bool far = view.far;
    const MeshData& wheelMesh =
        art.model(fmt::format("bike:wheel:{}:{}", key, far ? "far" : "near"),
                  [&] { return bikeWheelMesh(g.wheelRadius, look, far); });
    const MeshData& plateMesh =
        art.model(fmt::format("bike:plate:{}:{}", key, riderLookKey(view.rider)),
                  [&] { return bikePlateMesh(g, view.rider); });

    const float steer = view.pose.steer;
    // The front end turns about the steering axis through the front axle.
    const Vec3 axle = g.frontAxle();
    // Moving the axle to the origin, turning and moving back leaves the axle where it was.
    const Mat4 turn = glm::translate(Mat4(1), axle) * glm::mat4_cast(g.steerRotation(steer)) *
                      glm::translate(Mat4(1), -axle);
    add(out, frameMesh, frame);
    add(out, frontMesh, frame * turn);
    if (!far)
        add(out, plateMesh, frame * turn);
    add(out, crankMesh,
        frame * glm::translate(Mat4(1), g.bottomBracket) *
            glm::mat4_cast(berm::angleAxis(view.pose.crank, Vec3(1, 0, 0))));
    // Pedals take their position from the crank angle but no rotation, which keeps them level.
    for (bool right : {true, false})
        if (!far)
            add(out, pedalMesh, frame * glm::translate(Mat4(1), g.pedal(view.pose.crank, right)));
    // The wheels where the suspension puts them, spun.
    const float reach = glm::length(view.frontWheel - view.rearWheel);
    auto spin = [](float degrees) {
        return glm::mat4_cast(berm::angleAxis(degrees, Vec3(1, 0, 0)));
    };
    add(out, wheelMesh, frame * spin(view.rearSpin));
    // Read from the right: the wheel spins about its own axle, then steers, then moves forward by
    // the measured distance between the wheel centres, not the nominal wheelbase.
    add(out, wheelMesh,
        frame * glm::translate(Mat4(1), Vec3(0, 0, reach)) *
            glm::mat4_cast(g.steerRotation(steer)) * spin(view.frontSpin));

    // A crash takes precedence over riding, which is true by default; with neither set the bike is
    // drawn alone.
    if (view.crashed)
        addRider(out, art, crashFrame(view), crashPose(), view.rider, far);
    else if (view.riding)
        addRider(out, art, frame, poseRider(g, view.pose), view.rider, far);
}

} // namespace app
