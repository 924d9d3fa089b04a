// Barriers along the road's edges: a bike that runs into one at a sprint, with
// the pedals held and the bars straight, is never lifted onto it; at a glancing
// angle it slides along it, losing a little speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "content/riders/bikes.hpp"
#include "content/tracks/track_builder.hpp"
#include "platform/kits/rider_input_hub.hpp"
#include "platform/physics/physics.hpp"
#include "platform/runtime/headless.hpp"

namespace {

using berm::Vec3;

// A loop with a long straight from z = 0 to z = 300 along +z, 8 m wide, with
// the lowest barrier the built-in tracks have.
content::TrackLoad straight(float barrier) {
    nlohmann::json j = nlohmann::json::parse(R"({
        "name": "Barrier Test", "width": 8, "ground": -1,
        "points": [[0, 0, -100], [0, 0, 0], [0, 0, 100], [0, 0, 200], [0, 0, 300], [0, 0, 400],
                   [-80, 0, 400], [-80, 0, -100]],
        "starts": [{"id": "main", "s": 20}]
    })");
    j["barrier"] = barrier;
    return content::parseTrack(j.dump(), "barrier.json");
}

struct Hit {
    float maxLift = 0;       // highest the bike's origin rose above the road
    float maxWheelTop = 0;   // highest a wheel stood
    float furthestRight = 0; // furthest the bike's origin went towards the barrier
    float speedBefore = 0;   // m/s along the road just before the contact
    float speedAfter = 0;    // m/s along the road two seconds after it
    float alongAfter = 0;    // metres along the road in those two seconds
};

class BarrierHit : public ::testing::TestWithParam<float> {
protected:
    BarrierHit() {
        berm::PhysicsWorld::install(rt);
        content::TrackLoad load = straight(0.6f);
        EXPECT_TRUE(load.ok()) << load.error.message();
        if (load.ok())
            content::buildTrack(rt, *load.track, {});
    }

    // Rides bike `spec` at a sprint from the road's centre at `angle` degrees
    // to the right of the road, pedals held, the bars at `steer` throughout.
    Hit ride(const content::BikeSpec& spec, float angle, float steer = 0) {
        berm::GameObject& o = content::buildBike(rt, spec, spec.name, Vec3(0, 0.05f, 100), angle);
        auto* bike = o.getComponent<berm::BikePhysics>();
        auto& hub = o.addComponent<berm::RiderInputHub>();
        hub.Vertical = 1;
        hub.Horizontal = steer;
        run.frames(1);
        auto* body = o.getComponent<berm::Rigidbody>();
        const float sprint = 11;
        body->setVelocity(o.transform().forward() * sprint);
        Hit h;
        const float wall = 4; // the barrier's inner face
        bool touched = false;
        int after = 0;
        float z0 = 0;
        for (int f = 0; f < 60 * 8 && after < 120; ++f) {
            const float zBefore = o.transform().position().z;
            run.frames(1);
            const Vec3 p = o.transform().position();
            const float along = (p.z - zBefore) * 60;
            h.maxLift = std::max(h.maxLift, p.y);
            for (const berm::BikeWheel* w : {&bike->frontWheel, &bike->rearWheel})
                if (w->grounded)
                    h.maxWheelTop = std::max(h.maxWheelTop, w->contactPoint.y);
            h.furthestRight = std::max(h.furthestRight, p.x);
            if (!touched && p.x > wall - 1.0f) {
                touched = true;
                h.speedBefore = along;
                z0 = p.z;
            } else if (touched) {
                ++after;
                h.speedAfter = along;
                h.alongAfter = p.z - z0;
            }
        }
        EXPECT_TRUE(touched) << "the bike never reached the barrier";
        o.destroy();
        run.frames(1);
        return h;
    }

    berm::Runtime rt;
    berm::HeadlessRunner run{rt};
};

TEST_P(BarrierHit, NeverOnTopAndSlidesAlongAtGlancingAngles) {
    const float angle = GetParam();
    for (const content::BikeSpec& spec : content::bikeList()) {
        SCOPED_TRACE(spec.name + " at " + std::to_string(angle) + " degrees");
        const Hit h = ride(spec, angle);
        EXPECT_LT(h.maxLift, 0.25f) << "lifted off the road";
        EXPECT_LT(h.maxWheelTop, 0.1f) << "a wheel stood on the barrier";
        EXPECT_LT(h.furthestRight, 4.0f) << "through the barrier";
        if (angle <= 30) {
            // Still riding on along the barrier, a little slower.
            EXPECT_GT(h.speedAfter, 0.6f * h.speedBefore);
            EXPECT_GT(h.alongAfter, 12);
        }
    }
}

TEST_P(BarrierHit, SteeredIntoItTheBikeStillRollsOnAlongIt) {
    // The player holds the pedals and the bars towards the wall: the bike runs
    // along it rather than stopping against it or climbing it.
    const float angle = GetParam();
    const content::BikeSpec& spec = content::bikeList().front();
    const Hit h = ride(spec, angle, 1);
    EXPECT_LT(h.maxLift, 0.25f);
    EXPECT_LT(h.maxWheelTop, 0.1f);
    EXPECT_LT(h.furthestRight, 4.0f);
    EXPECT_GT(h.speedAfter, 4) << "rolling on after two seconds against the wall";
    EXPECT_GT(h.alongAfter, 8);
}

INSTANTIATE_TEST_SUITE_P(Angles, BarrierHit, ::testing::Values(10.0f, 30.0f, 60.0f),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param)) + "degrees";
                         });

} // namespace
