// Bikes meeting each other, kickers and hard landings: a bump stays a bump, a
// kicker launches along its lip, and a landing does not throw the bike back up.
#include <algorithm>
#include <vector>

#include "tests/platform/kits/bike_scene.hpp"

namespace berm::testing {
namespace {

// Highest rise of each bike above where it stood, over `secs` of simulated time.
std::vector<float> peakRises(BikeWorld& w, const std::vector<Bike*>& bikes, double secs) {
    std::vector<float> base, peak(bikes.size(), 0.0f);
    for (Bike* b : bikes)
        base.push_back(b->position().y);
    for (int i = 0; i < static_cast<int>(secs * 60); ++i) {
        w.frames(1);
        for (size_t k = 0; k < bikes.size(); ++k)
            peak[k] = std::max(peak[k], bikes[k]->position().y - base[k]);
    }
    return peak;
}

// ---------------- bike against bike ----------------

struct RamCase {
    const char* name;
    float offset;   // sideways offset of the rammer, metres
    float fallenAt; // lean of the bike rammed, degrees (0: standing)
};

class BikeBump : public BikeScene, public ::testing::WithParamInterface<RamCase> {};

TEST_P(BikeBump, RammedFromBehindAtEightMetresASecond) {
    const RamCase& c = GetParam();
    // The rammer is ridden by a player: a computer rider would move aside.
    Bike rammed = addBike(Vec3(0, 0, 10));
    Bike rammer = addBike(Vec3(c.offset, 0, 4));
    if (c.fallenAt != 0) {
        rammed.physics->crashed = true;
        rammed.body->setRotation(Euler(0, 0, c.fallenAt));
    }
    seconds(1.5);
    const Vec3 before = rammed.position();
    rammer.body->setVelocity(Vec3(0, 0, 8));
    rammer.hub->Vertical = 1;
    std::vector<float> rise = peakRises(*this, {&rammed, &rammer}, 3);
    // They did meet: the rammed bike was shoved, or the rammer was stopped.
    EXPECT_TRUE(glm::length(rammed.position() - before) > 0.3f || rammer.position().z < 9)
        << c.name;
    // A bump is a bump: neither bike is thrown into the air.
    EXPECT_LT(rise[0], 0.5f) << c.name;
    EXPECT_LT(rise[1], 0.5f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Rams, BikeBump,
                         ::testing::Values(RamCase{"straight", 0, 0}, RamCase{"offset", 0.3f, 0},
                                           RamCase{"fallen", -0.25f, 60},
                                           RamCase{"fallenWide", -0.75f, 60}),
                         [](const auto& info) { return std::string(info.param.name); });

// A computer rider catching a slower bike moves aside and passes it rather
// than pushing it along; boxed in between walls, it stays behind it.
TEST_F(BikeScene, AComputerRiderPassesAStandingBikeWithoutPushingIt) {
    Bike standing = addBike(Vec3(0, 0, 20));
    Bike rider = addBike(Vec3(0.2f, 0, 0), 0, true);
    rider.hub->Vertical = 1;
    seconds(8);
    EXPECT_LT(glm::length(standing.position() - Vec3(0, 0, 20)), 0.2f) << "not pushed";
    EXPECT_GT(rider.position().z, 40) << "went past it";
    EXPECT_GT(rider.uprightness(), 0.99f);
}

TEST_F(BikeScene, BoxedInAComputerRiderStaysBehindASlowerBike) {
    for (const float side : {-1.0f, 1.0f}) {
        GameObject& wall = runtime().createObject("wall");
        wall.transform().setPosition(Vec3(side * 1.0f, 1, 50));
        wall.addComponent<BoxCollider>().size = Vec3(0.4f, 2, 100);
    }
    Bike standing = addBike(Vec3(0, 0, 20));
    Bike rider = addBike(Vec3(0, 0, 5), 0, true);
    rider.hub->Vertical = 1;
    seconds(6);
    EXPECT_LT(glm::length(standing.position() - Vec3(0, 0, 20)), 0.3f) << "not pushed";
    EXPECT_LT(rider.position().z, 19) << "held back behind it";
}

TEST_F(BikeScene, WheelsStandOnTheGroundUnderAnotherBike) {
    // One bike lowered onto another's frame: its wheels find no support there, so
    // it rests on the frame's collider instead of springing off it.
    Bike below = addBike(Vec3(0));
    Bike above = addBike(Vec3(0, 1.3f, 0));
    std::vector<float> rise = peakRises(*this, {&below, &above}, 2);
    EXPECT_LT(rise[0], 0.1f);
    EXPECT_LT(rise[1], 0.3f);
    if (above.position().y > 0.5f) {
        EXPECT_FALSE(above.physics->grounded());
    }
    EXPECT_TRUE(below.physics->grounded());
}

// ---------------- kickers ----------------

// A ramp extruded from its side profile (z along the run, y up), `width` across, as a
// triangle mesh standing on the ground from z = `start`.
void addRamp(BikeWorld& w, float start, float height, float length, float down) {
    std::vector<Vec2> profile{{0, -0.3f}, {length + down, -0.3f}};
    if (down > 0)
        profile.push_back({length + down, 0});
    profile.push_back({length, height});
    profile.push_back({0, 0});
    std::vector<Vec3> v;
    std::vector<int> idx;
    const int n = static_cast<int>(profile.size());
    for (float x : {-2.0f, 2.0f})
        for (const Vec2& p : profile)
            v.push_back(Vec3(x, p.y, p.x + start));
    for (int i = 1; i + 1 < n; ++i) {
        idx.insert(idx.end(), {0, i, i + 1});
        idx.insert(idx.end(), {n, n + i + 1, n + i});
    }
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        idx.insert(idx.end(), {i, j, n + j, i, n + j, n + i});
    }
    w.runtime().createObject("ramp").addComponent<MeshCollider>().setMesh(v, idx);
}

struct KickerCase {
    const char* name;
    float length; // run-up, metres, for a 1 m lip
    float down;   // landing slope, metres (0: sheer drop)
    float speed;  // m/s at the foot
};

class BikeKicker : public BikeScene, public ::testing::WithParamInterface<KickerCase> {};

TEST_P(BikeKicker, LaunchesAlongTheLipAndLandsWithoutBouncing) {
    const KickerCase& c = GetParam();
    const float start = 20, lip = 1;
    addRamp(*this, start, lip, c.length, c.down);
    Bike b = addBike(Vec3(0));
    seconds(0.5);
    b.body->setVelocity(Vec3(0, 0, c.speed));
    b.hub->Vertical = 0.3f;
    // Ballistic apex above the lip for the ramp's own angle.
    const float sinA = lip / std::hypot(lip, c.length);
    const float ballistic = (c.speed * sinA) * (c.speed * sinA) / (2 * 9.81f);
    float apex = 0, reboundFrom = 0, rebound = 0, landedAt = 0;
    bool airborne = false, landed = false;
    for (int i = 0; i < 6 * 60; ++i) {
        frames(1);
        const float y = b.position().y, z = b.position().z;
        if (z > start + c.length && !b.physics->grounded())
            airborne = true;
        if (airborne && !landed) {
            apex = std::max(apex, y);
            if (b.physics->grounded() && z > start + c.length + 1) {
                landed = true;
                landedAt = z;
                reboundFrom = y;
            }
        } else if (landed) {
            rebound = std::max(rebound, y - reboundFrom);
        }
    }
    ASSERT_TRUE(landed) << c.name;
    EXPECT_GT(apex - lip, 0.5f * ballistic - 0.1f) << c.name;
    EXPECT_LT(apex - lip, ballistic + 0.3f) << c.name;
    EXPECT_LT(landedAt - (start + c.length), c.speed * 1.2f) << c.name;
    EXPECT_LT(rebound, 0.15f) << c.name;
    EXPECT_GT(b.uprightness(), 0.99f) << c.name;
    EXPECT_GT(b.physics->forwardSpeed(), 3.0f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Kickers, BikeKicker,
                         ::testing::Values(KickerCase{"steep", 3, 0, 9},
                                           KickerCase{"steepWithLanding", 3, 3, 9},
                                           KickerCase{"long", 4.5f, 0, 9},
                                           KickerCase{"longFast", 4.5f, 0, 14}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------- hard landings ----------------

class BikeLanding : public BikeScene, public ::testing::WithParamInterface<float> {};

TEST_P(BikeLanding, DropDoesNotBounceBack) {
    const float drop = GetParam();
    Bike b = addBike(Vec3(0, drop, 0));
    // Once down, the bike rises no higher above its resting height (0) than a
    // little give of the suspension.
    float rebound = -1;
    bool touched = false;
    for (int i = 0; i < 4 * 60; ++i) {
        frames(1);
        touched = touched || b.physics->grounded();
        if (touched && b.body->velocity().y > 0)
            rebound = std::max(rebound, b.position().y);
    }
    ASSERT_TRUE(touched);
    EXPECT_LT(rebound, 0.15f) << drop;
    EXPECT_NEAR(b.position().y, 0.0f, 0.05f) << drop;
    EXPECT_GT(b.uprightness(), 0.99f) << drop;
}

INSTANTIATE_TEST_SUITE_P(Heights, BikeLanding, ::testing::Values(0.5f, 2.0f, 4.0f, 7.0f));

} // namespace
} // namespace berm::testing
