/*
 * Checks the scalar and rotation helpers of the math header against hand-worked values. The scalar
 * test runs a table of results computed up front; the rotation tests turn the fixed axes kForward,
 * kUp and kRight or measure the angle between two rotations, and compare within small tolerances
 * because the values are floats.
 */
#include <gtest/gtest.h>

#include "platform/runtime/math.hpp"

using namespace berm;

// angleLerp takes the shorter way round and does not wrap its result: from 350 to 10 is +20,
// giving 370, and half of the way from 10 to 350 is -10, giving 0. triangle repeats after twice
// its second argument, so with 0.5 it is back at 0 when t is 1.
TEST(MathHelpers, ScalarHelpersFollowTheirDefinitions) {
    struct Case {
        const char* what;
        float got, want;
    } cases[] = {
        {"clamp01 below", clamp01(-0.5f), 0},
        {"clamp01 above", clamp01(1.5f), 1},
        {"lerp clamps t", lerp(2, 4, 2), 4},
        {"lerp half", lerp(2, 4, 0.5f), 3},
        {"approach within d", approach(1, 1.05f, 0.1f), 1.05f},
        {"approach up", approach(1, 2, 0.25f), 1.25f},
        {"approach down", approach(1, -2, 0.25f), 0.75f},
        {"wrap negative", wrap(-30, 360), 330},
        {"wrap over", wrap(370, 360), 10},
        {"angleLerp across 0", angleLerp(350, 10, 1), 370},
        {"angleLerp the short way down", angleLerp(10, 350, 0.5f), 0},
        {"triangle rises", triangle(0.25f, 0.5f), 0.25f},
        {"triangle peak", triangle(0.5f, 0.5f), 0.5f},
        {"triangle falls", triangle(0.75f, 0.5f), 0.25f},
        {"triangle period", triangle(1.0f, 0.5f), 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.got, c.want, 1e-4) << c.what;
}

TEST(MathHelpers, EulerTurnsAboutYThenXThenZOfTheObject) {
    // Yaw 90 turns forward (+Z) to +X; pitch 90 points forward down.
    Vec3 f = Euler(0, 90, 0) * kForward;
    EXPECT_NEAR(f.x, 1, 1e-5);
    EXPECT_NEAR(f.z, 0, 1e-5);
    Vec3 d = Euler(90, 0, 0) * kForward;
    EXPECT_NEAR(d.y, -1, 1e-5);
    // Yaw then pitch about the object's own right axis.
    Vec3 both = Euler(90, 90, 0) * kForward;
    EXPECT_NEAR(both.y, -1, 1e-5);
    // The right-hand factor acts on the vector first, so pitch happens in the object's frame
    // before yaw turns it.
    Vec3 r = Euler(0, 90, 0) * Euler(90, 0, 0) * kRight;
    Vec3 r2 = Euler(90, 90, 0) * kRight;
    EXPECT_NEAR(glm::length(r - r2), 0, 1e-5);
}

TEST(MathHelpers, EulerAnglesRoundTrip) {
    // The angles must come back within 0 to 360: a pitch of 350 has to return as 350, not as the
    // equal turn -10.
    const Vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 5, 45}, {30, 200, 300}};
    for (Vec3 e : cases) {
        Vec3 back = eulerAngles(Euler(e));
        EXPECT_LT(angleBetween(Euler(back), Euler(e)), 0.01f) << e.x << "," << e.y << "," << e.z;
        EXPECT_NEAR(back.x, e.x, 0.01f);
        EXPECT_NEAR(back.y, e.y, 0.01f);
        EXPECT_NEAR(back.z, e.z, 0.01f);
    }
}

TEST(MathHelpers, LookRotationKeepsUpAndAngleBetweenMeasuresTheTurn) {
    Quat q = lookRotation({1, 0, 1}, kUp);
    Vec3 f = q * kForward;
    EXPECT_NEAR(f.x, f.z, 1e-5);
    EXPECT_NEAR((q * kUp).y, 1, 1e-5);
    EXPECT_NEAR(angleBetween(identityRotation(), Euler(0, 45, 0)), 45, 1e-3);
    EXPECT_NEAR(angleBetween(slerp(identityRotation(), Euler(0, 90, 0), 0.5f),
                             Euler(0, 45, 0)),
                0, 1e-2);
}
