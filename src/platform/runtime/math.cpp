/*
 * Rotation, angle and interpolation helpers in degrees on top of GLM, which works in radians.
 * Euler and eulerAngles share one turn order and must change together. The angle blends and the
 * triangle wave build on wrap, and the interpolations limit their factor to 0 to 1.
 */
#include "platform/runtime/math.hpp"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace berm {

Quat angleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quat Euler(float x, float y, float z) {
    // The rightmost factor acts first: z, then x, then y.
    return angleAxis(y, kUp) * angleAxis(x, kRight) * angleAxis(z, kForward);
}

static float positiveDegrees(float radians) {
    float d = radians * kRad2Deg;
    d = std::fmod(d, 360.0f);
    if (d < 0)
        d += 360.0f;
    // Adding 360 to a tiny negative such as -1e-6 rounds to exactly 360, which must read as 0.
    if (d >= 360.0f)
        d -= 360.0f;
    return d;
}

Vec3 eulerAngles(const Quat& q) {
    // R = Ry * Rx * Rz; recover x from the forward axis' height, then y and z.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // Column-major: m[col][row].
    float sinX = -m[2][1];
    // Rounding can push the value just past 1, where asin gives NaN.
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y, z;
    // Within about 0.8 degrees of straight up or down, y and z turn about nearly the same axis and
    // cannot be told apart.
    if (std::fabs(sinX) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put all of the remaining turn into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {positiveDegrees(x), positiveDegrees(y), positiveDegrees(z)};
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    if (glm::length(forward) < 1e-6f)
        return identityRotation();
    Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight along `up`: any right vector will do; keep it stable.
        r = glm::cross(std::fabs(f.x) < 0.9f ? kRight : kForward, f);
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float angleBetween(const Quat& a, const Quat& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value; the dot
    // product is the cosine of half the angle.
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    d = std::min(d, 1.0f);
    return 2.0f * std::acos(d) * kRad2Deg;
}

Quat slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, clamp01(t)); }

Quat fromToRotation(const Vec3& from, const Vec3& to) {
    Vec3 f = normalized(from), t = normalized(to);
    // normalized gives zero for a very short vector, which has no direction to turn from or to.
    if (glm::length(f) < 1e-6f || glm::length(t) < 1e-6f)
        return identityRotation();
    return glm::rotation(f, t);
}

float angleBetween(const Vec3& a, const Vec3& b) {
    float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-15f || lb < 1e-15f)
        return 0;
    float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
    return std::acos(c) * kRad2Deg;
}

float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
float clamp(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }

float approach(float a, float b, float d) {
    // Lands on b rather than overshooting: from 9 towards 10 by 3 gives 10.
    if (std::fabs(b - a) <= d)
        return b;
    return b >= a ? a + d : a - d;
}

float wrap(float t, float length) {
    if (length == 0)
        return 0;
    // floor keeps negatives in range: wrap(-30, 360) is -30 + 360 = 330. The clamp absorbs
    // rounding.
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float angleLerp(float a, float b, float t) {
    // Takes the shorter way round: 350 to 10 gives a delta of 20, so halfway is 360. The result is
    // not wrapped.
    float delta = wrap(b - a, 360.0f);
    if (delta > 180.0f)
        delta -= 360.0f;
    return a + delta * clamp01(t);
}

// Rises to length and falls back: with length 3, t = 4 gives 3 - |4 - 3| = 2.
float triangle(float t, float length) { return length - std::fabs(wrap(t, length * 2) - length); }

float deltaAngle(float a, float b) {
    // The result lies above -180 and up to 180: from 10 to 350, 340 becomes -20.
    float delta = wrap(b - a, 360.0f);
    if (delta > 180.0f)
        delta -= 360.0f;
    return delta;
}

float magnitude(const Vec3& v) { return glm::length(v); }
Vec3 normalized(const Vec3& v) {
    float l = glm::length(v);
    return l > 1e-5f ? v / l : Vec3(0);
}
float distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

} // namespace berm
