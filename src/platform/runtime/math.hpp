#pragma once
// Vectors, rotations and the game's angle conventions, on GLM.
//
// The world is Y-up with +Z forward and +X right. Angles are degrees. An Euler
// rotation (x, y, z) turns about Z first, then X, then Y (each about the world
// axes, which is the same as Y, then X, then Z about the object's own axes).
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace berm {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kRight{1, 0, 0};
inline const Vec3 kForward{0, 0, 1};

inline Quat identityRotation() { return Quat(1, 0, 0, 0); }

// Rotation from Euler angles in degrees.
Quat Euler(float x, float y, float z);
inline Quat Euler(const Vec3& e) { return Euler(e.x, e.y, e.z); }
// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 eulerAngles(const Quat& q);
// Rotation by an angle in degrees about an axis.
Quat angleAxis(float degrees, const Vec3& axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);
// Angle in degrees between two rotations.
float angleBetween(const Quat& a, const Quat& b);
// Spherical interpolation with t limited to [0, 1].
Quat slerp(const Quat& a, const Quat& b, float t);
// Rotation that turns `from` onto `to`.
Quat fromToRotation(const Vec3& from, const Vec3& to);
// Unsigned angle in degrees between two directions.
float angleBetween(const Vec3& a, const Vec3& b);

// The helpers the bike and rider code uses, all angles in degrees.
float clamp01(float x);
float clamp(float x, float lo, float hi);
// a + (b - a) * clamp01(t)
float lerp(float a, float b, float t);
Vec3 lerp(const Vec3& a, const Vec3& b, float t);
// b when |b - a| <= d, else a moved by d towards b.
float approach(float a, float b, float d);
// t - floor(t / L) * L, limited to [0, L].
float wrap(float t, float length);
// a moved by the shortest signed difference towards b, times clamp01(t).
float angleLerp(float a, float b, float t);
// Triangle wave between 0 and L: L - |wrap(t, 2L) - L|.
float triangle(float t, float length);
// Signed shortest difference b - a in (-180, 180].
float deltaAngle(float a, float b);

float magnitude(const Vec3& v);
Vec3 normalized(const Vec3& v);
float distance(const Vec3& a, const Vec3& b);

} // namespace berm
