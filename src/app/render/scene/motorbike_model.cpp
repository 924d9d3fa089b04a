/*
 * Builds a motorbike's meshes from simple shapes and queues them for drawing with a posed rider on
 * top. addMotorbike is the way in: it gets the body, bars and wheel meshes through the art cache,
 * then pushes one draw item per part, each with its own matrix from the view; one wheel mesh
 * serves both ends. The rider's joints are worked out in the body's space, so the rider leans with
 * the body matrix. Meshes and pose agree only through matching numbers, so moving the grips or the
 * seat means changing the pose too.
 */
#include "app/render/scene/motorbike_model.hpp"

#include <cmath>

#include "app/render/scene/mesh_builder.hpp"
#include "app/render/scene/rider_model.hpp"
#include "content/riders/looks.hpp"

namespace app {

using berm::Mat4;
using berm::Vec3;

namespace {

const Vec3 kPaint(0.9f, 0.45f, 0.06f), kDark(0.12f, 0.12f, 0.13f), kMetal(0.7f, 0.71f, 0.74f);
// The rider's hands are placed from this point, so the bars matrix in the view must put the bars'
// origin here for the gloves to meet the grips.
const Vec3 kBarsAt(0, 0.5f, 0.55f); // where the handlebar stands in the body's space

// The draw item keeps the mesh's address, not a copy, so the mesh must stay in place until the
// list has been drawn.
void item(DrawList& out, const MeshData& mesh, const Mat4& model, float shine) {
    DrawItem d;
    d.shape = Shape::Model;
    d.mesh = &mesh;
    d.model = model;
    d.shine = shine;
    out.opaque.push_back(d);
}

} // namespace

MeshData motorbikeBodyMesh() {
    MeshData m;
    // Engine and frame.
    shapes::box(m, Vec3(0, -0.25f, 0.05f), Vec3(0.32f, 0.36f, 0.5f), kDark);
    shapes::box(m, Vec3(0, -0.05f, 0.02f), Vec3(0.26f, 0.12f, 0.3f), kMetal * 0.8f);
    for (float side : {-1.0f, 1.0f}) {
        shapes::tube(m, Vec3(side * 0.09f, 0.38f, 0.5f), Vec3(side * 0.11f, -0.2f, -0.15f), 0.03f,
                     0.03f, 6, kMetal);
        // The swingarm to the rear axle.
        shapes::tube(m, Vec3(side * 0.12f, -0.25f, -0.15f), Vec3(side * 0.12f, -0.5f, -0.7f),
                     0.028f, 0.024f, 6, kMetal);
    }
    // Tank, seat, tail and the front cowl.
    shapes::sphere(
        m, glm::scale(glm::translate(Mat4(1), Vec3(0, 0.2f, 0.22f)), Vec3(0.36f, 0.26f, 0.55f)), 10,
        kPaint);
    shapes::box(m, Vec3(0, 0.29f, -0.26f), Vec3(0.28f, 0.08f, 0.52f), kDark * 0.6f);
    // glm takes radians: -0.25 is about 14 degrees and raises the front end, so the tail slopes
    // down towards the back. The scale stands last in the product and so acts first, along the
    // box's own axes.
    shapes::box(
        m,
        glm::rotate(glm::translate(Mat4(1), Vec3(0, 0.24f, -0.62f)), -0.25f, Vec3(1, 0, 0)) *
            glm::scale(Mat4(1), Vec3(0.22f, 0.1f, 0.34f)),
        kPaint);
    shapes::box(m, Vec3(0, 0.26f, -0.8f), Vec3(0.14f, 0.05f, 0.03f), Vec3(0.9f, 0.1f, 0.08f));
    // Cowl and number board share the 0.5 radian tilt, which keeps their faces parallel. Measured
    // along that tilt the board's centre is about 0.043 ahead of the cowl's; with half thicknesses
    // of 0.01 and 0.05 its face stands out by about 3 mm, so a small shift of either can bury it.
    shapes::box(m,
                glm::rotate(glm::translate(Mat4(1), Vec3(0, 0.38f, 0.6f)), 0.5f, Vec3(1, 0, 0)) *
                    glm::scale(Mat4(1), Vec3(0.34f, 0.32f, 0.1f)),
                kPaint);
    // The number board on the cowl and the exhaust along the right.
    shapes::box(m,
                glm::rotate(glm::translate(Mat4(1), Vec3(0, 0.4f, 0.66f)), 0.5f, Vec3(1, 0, 0)) *
                    glm::scale(Mat4(1), Vec3(0.22f, 0.16f, 0.02f)),
                Vec3(0.95f));
    shapes::tube(m, Vec3(0.16f, -0.35f, 0.1f), Vec3(0.19f, -0.3f, -0.3f), 0.035f, 0.04f, 8, kMetal,
                 Material::Plain, false);
    // Starts at the point where the previous pipe ends, so the two have to be moved together.
    shapes::tube(m, Vec3(0.19f, -0.3f, -0.3f), Vec3(0.2f, -0.12f, -0.75f), 0.055f, 0.06f, 8,
                 kMetal * 0.9f);
    return m;
}

MeshData motorbikeWheelMesh(float radius) {
    MeshData m;
    // The clamp keeps the lengths derived from the radius positive: at 0.15 the rim's edge is at
    // 0.07 and a spoke is still 0.01 long.
    const float R = std::clamp(radius, 0.15f, 0.8f), width = 0.13f, height = 0.1f;
    // The circle through the middle of the tyre's section. For R = 0.32 it is 0.27, and the
    // section's half height of 0.05 brings the tread back out to 0.32.
    const float core = R - height / 2;
    constexpr int kAround = 20, kSection = 6;
    // Both loops include their end value, so the seams get vertices of their own, 21 x 7 = 147 in
    // all. The tread coordinate can then run from 0 to 30 round the wheel without falling back to
    // 0 in the last strip.
    for (int i = 0; i <= kAround; ++i)
        for (int j = 0; j <= kSection; ++j) {
            const float a = 2 * berm::kPi * static_cast<float>(i) / kAround;
            const float b = 2 * berm::kPi * static_cast<float>(j) / kSection;
            const Vec3 radial(0, std::sin(a), std::cos(a));
            const Vec3 p =
                radial * (core + std::cos(b) * height / 2) + Vec3(std::sin(b) * width / 2, 0, 0);
            // On an ellipse the normal divides each component by its own half axis; the factor 2
            // drops out when normalizing.
            const Vec3 n =
                glm::normalize(radial * (std::cos(b) / height) + Vec3(std::sin(b) / width, 0, 0));
            m.addVertex(p, n, Vec3(0.08f), {static_cast<float>(i) * 1.5f, 0}, Material::Tread);
        }
    for (std::uint32_t i = 0; i < kAround; ++i)
        for (std::uint32_t j = 0; j < kSection; ++j) {
            const std::uint32_t row = kSection + 1, a = i * row + j, b = a + row;
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    // For R = 0.32 this is 0.24, while the tyre's inner surface is at 0.22, so the rim's edge sits
    // inside the tyre and leaves no gap.
    const float rimOut = R - height * 0.8f;
    shapes::ring(m, Vec3(0), Vec3(1, 0, 0), rimOut - 0.03f, rimOut, width * 0.7f, kAround, kDark);
    shapes::tube(m, Vec3(-0.07f, 0, 0), Vec3(0.07f, 0, 0), 0.045f, 0.045f, 8, kMetal);
    for (int k = 0; k < 6; ++k) {
        const float a = 2 * berm::kPi * static_cast<float>(k) / 6;
        const Vec3 dir(0, std::sin(a), std::cos(a));
        // The half-unit shift makes the box start at the hub end instead of being centred on it.
        // Its length, rimOut - 0.06, is the distance between the segment's ends at 0.04 and rimOut
        // - 0.02.
        shapes::box(m,
                    shapes::alongSegment(dir * 0.04f, dir * (rimOut - 0.02f)) *
                        glm::scale(Mat4(1), Vec3(0.03f, rimOut - 0.06f, 0.045f)) *
                        glm::translate(Mat4(1), Vec3(0, 0.5f, 0)),
                    kPaint);
    }
    // The brake disc.
    shapes::ring(m, Vec3(0.075f, 0, 0), Vec3(1, 0, 0), 0.07f, 0.15f, 0.006f, 14, kMetal * 1.1f);
    return m;
}

MeshData motorbikeBarsMesh() {
    MeshData m;
    // The upper fork, the triple clamp and the bars with their grips.
    for (float side : {-1.0f, 1.0f})
        shapes::tube(m, Vec3(side * 0.1f, 0.02f, 0), Vec3(side * 0.1f, -0.55f, 0.08f), 0.035f,
                     0.035f, 6, kMetal);
    shapes::box(m, Vec3(0, 0, 0), Vec3(0.3f, 0.05f, 0.1f), kDark);
    shapes::tube(m, Vec3(-0.3f, 0.05f, -0.03f), Vec3(0.3f, 0.05f, -0.03f), 0.014f, 0.014f, 6,
                 kDark);
    for (float side : {-1.0f, 1.0f})
        shapes::tube(m, Vec3(side * 0.26f, 0.05f, -0.03f), Vec3(side * 0.37f, 0.05f, -0.03f),
                     0.022f, 0.022f, 8, Vec3(0.05f));
    return m;
}

// Only the arms depend on `steer`, in degrees; the seat, the pegs and the forward lean of about 29
// degrees are fixed. Knees and elbows come from solveTwoBones, whose last argument says which way
// the joint bends.
RiderPose motorbikeRiderPose(float steer) {
    const RiderBody body;
    RiderPose p;
    p.pelvis = Vec3(0, 0.42f, -0.22f);
    p.torsoUp = glm::normalize(Vec3(0, 1, 0.55f));
    p.torsoRight = Vec3(1, 0, 0);
    p.torsoForward = glm::cross(p.torsoRight, p.torsoUp);
    p.neck = p.pelvis + p.torsoUp * body.torso;
    p.head = p.neck + glm::normalize(Vec3(0, 1, 0.3f)) * (body.neck + body.headRadius);
    const berm::Quat turn = berm::angleAxis(steer, Vec3(0, 1, 0));
    for (int side = 0; side < 2; ++side) {
        const float s = side == RiderPose::Right ? 1.0f : -1.0f;
        p.hips[side] = p.pelvis + Vec3(s * body.hipHalf, 0, 0);
        p.feet[side] = Vec3(s * 0.2f, -0.2f, 0.02f);
        p.ankles[side] = p.feet[side] + Vec3(0, body.ankleHeight, -body.footBack);
        p.knees[side] = solveTwoBones(p.hips[side], p.ankles[side], body.thigh, body.shin,
                                      Vec3(s * 0.4f, 0.3f, 1));
        p.shoulders[side] = p.neck + Vec3(s * body.shoulderHalf, -0.04f, 0);
        // The same height and setback as the grips in motorbikeBarsMesh, with 0.32 falling between
        // a grip's ends at 0.26 and 0.37.
        p.hands[side] = kBarsAt + turn * Vec3(s * 0.32f, 0.05f, -0.03f);
        p.elbows[side] = solveTwoBones(p.shoulders[side], p.hands[side], body.upperArm,
                                       body.forearm, Vec3(s * 0.6f, -0.4f, -0.3f));
    }
    return p;
}

void addMotorbike(DrawList& out, ArtCache& art, const MotorbikeView& view) {
    const MeshData& body = art.model("motorbike:body", [] { return motorbikeBodyMesh(); });
    const MeshData& bars = art.model("motorbike:bars", [] { return motorbikeBarsMesh(); });
    // The radius enters the key in whole millimetres, so 0.32 gives "motorbike:wheel:320" and tiny
    // float differences do not make new wheels.
    const int mm = static_cast<int>(std::lround(view.wheelRadius * 1000));
    const MeshData& wheel = art.model("motorbike:wheel:" + std::to_string(mm),
                                      [&] { return motorbikeWheelMesh(view.wheelRadius); });
    item(out, body, view.body, 0.5f);
    item(out, bars, view.bars, 0.3f);
    item(out, wheel, view.front, 0.2f);
    item(out, wheel, view.rear, 0.2f);
    if (view.riding)
        addRider(out, art, view.body, motorbikeRiderPose(view.steer), content::playerLook());
}

} // namespace app
