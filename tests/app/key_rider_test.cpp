// A player on the keyboard, as a rig: only the arrow keys and the full-pedal
// key, pressed and let go through the desktop host's steering ramp, with a
// tenth of a second between looks at the road. On the street course and the
// figure of eight (the tracks with the tightest corners and the bridge) such a
// rider finishes the lap, rarely touches a barrier, and is not far off the
// autopilot's pace: the steering is neither twitchy nor sluggish there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/window/input_feed_steering.hpp"
#include "platform/physics/physics.hpp"
#include "race/pref_keys.hpp"
#include "race/scps_manager.hpp"
#include "tests/content/game_rig.hpp"

namespace {

using berm::Vec3;
using content_test::GameRig;

constexpr int kLookEvery = 6;      // frames between the rider's decisions
constexpr float kLookAhead = 9;    // metres ahead on the line it aims at
constexpr float kPressAt = 3;      // degrees off the aim point: press the key
constexpr float kLetGoAt = 1;      // degrees: let it go
constexpr float kCornering = 4.5f; // m/s^2 the rider takes bends at
constexpr float kBrakeLook = 30;   // metres ahead it looks for bends

struct Lap {
    bool finished = false;
    double seconds = 0;
    int wallFrames = 0; // frames with the frame against a wall
    int frames = 0;
};

class KeyRider {
public:
    explicit KeyRider(GameRig& g) : g_(g) {
        berm::GameObject* line = g.rt.find("RiderLine 1");
        if (line)
            for (int k = 0; k < line->transform().childCount(); ++k)
                line_.push_back(line->transform().child(k).position());
    }

    bool ready() const { return line_.size() >= 8; }

    void key(const char* name, bool down) {
        bool& held = held_[name];
        if (held == down)
            return;
        held = down;
        down ? g_.rt.input().keyDown(name) : g_.rt.input().keyUp(name);
        steering_.key(name, down);
    }

    // One frame: maybe a decision, then the host's ramp and the frame itself.
    void frame(berm::GameObject& bike, int f) {
        if (f % kLookEvery == 0)
            decide(bike);
        steering_.update(1.0f / 60);
        steering_.feed(g_.rt.input());
        g_.run.frames(1);
    }

private:
    std::size_t nearest(const Vec3& p) const {
        std::size_t best = 0;
        float d = 1e30f;
        for (std::size_t k = 0; k < line_.size(); ++k) {
            const float e = glm::length(line_[k] - p);
            if (e < d) {
                d = e;
                best = k;
            }
        }
        return best;
    }
    // The point `metres` along the line from point k.
    Vec3 along(std::size_t k, float metres, std::size_t* at = nullptr) const {
        const std::size_t n = line_.size();
        float gone = 0;
        while (gone < metres) {
            gone += glm::length(line_[(k + 1) % n] - line_[k]);
            k = (k + 1) % n;
        }
        if (at)
            *at = k;
        return line_[k];
    }
    void decide(berm::GameObject& bike) {
        const berm::Transform& t = bike.transform();
        const std::size_t here = nearest(t.position());
        const Vec3 aim = along(here, kLookAhead);
        const Vec3 local = t.inverseTransformDirection(aim - t.position());
        const float off = std::atan2(local.x, local.z) * berm::kRad2Deg;
        const bool right = held_["right"], left = held_["left"];
        if (off > kPressAt)
            key("right", true), key("left", false);
        else if (off < -kPressAt)
            key("left", true), key("right", false);
        else if (std::abs(off) < kLetGoAt || (right && off < 0) || (left && off > 0))
            key("right", false), key("left", false);
        // The bends ahead: the slowest they allow, braking at 3 m/s^2 until there.
        const auto* physics = bike.getComponent<berm::BikePhysics>();
        const float speed = physics ? physics->forwardSpeed() : 0;
        float limit = 1e9f;
        for (float d = 4; d < kBrakeLook; d += 4) {
            std::size_t k = 0;
            const Vec3 a = along(here, d - 4), b = along(here, d, &k), c = along(here, d + 4);
            Vec3 u = b - a, v = c - b;
            u.y = v.y = 0;
            if (glm::length(u) < 1e-3f || glm::length(v) < 1e-3f)
                continue;
            const float turn =
                std::acos(std::clamp(glm::dot(glm::normalize(u), glm::normalize(v)), -1.0f, 1.0f));
            const float curvature = turn / 4;
            if (curvature > 1e-3f)
                limit = std::min(limit, std::sqrt(kCornering / curvature + 2 * 3 * d));
        }
        const bool brake = speed > limit + 0.5f;
        key("down", brake);
        key("up", !brake && speed < limit);
        key("2", !brake && speed < limit - 1);
    }

    GameRig& g_;
    std::vector<Vec3> line_;
    std::map<std::string, bool> held_;
    app::KeySteering steering_;
};

Lap rideALap(int levelIndex) {
    GameRig g;
    Lap lap;
    EXPECT_TRUE(g.waitScene(content::scenes::kMenu, 30));
    berm::PreferenceStore& prefs = g.rt.prefs();
    prefs.SetInt(PrefKeys::StuntMode, 0);
    prefs.SetInt(PrefKeys::GameMode, 0);
    VKT_PlayerPositionManager::currentLevel = levelIndex;
    EXPECT_TRUE(g.rt.loadSceneNow(content::scenes::kRace));
    g.run.seconds(0.5);
    EXPECT_TRUE(g.click("StartButton"));
    berm::GameObject* bike = g.player();
    const SCPSManager* standings = g.rt.findObjectOfType<SCPSManager>();
    KeyRider rider(g);
    EXPECT_TRUE(bike && standings && rider.ready());
    if (!bike || !standings || !rider.ready())
        return lap;
    const auto* body = bike->getComponent<berm::Rigidbody>();
    const double start = g.rt.time().time();
    for (int f = 0; f < 60 * 200; ++f) {
        rider.frame(*bike, f);
        ++lap.frames;
        for (const berm::SurfaceContact& c : body->surfaceContacts())
            if (std::abs(c.normal.y) < 0.5f) {
                ++lap.wallFrames;
                break;
            }
        if (standings->Finished) {
            lap.finished = true;
            break;
        }
    }
    lap.seconds = g.rt.time().time() - start;
    return lap;
}

struct Course {
    const char* name;
    int level;          // index
    double mostSeconds; // from the start button: the countdown, then the autopilot takes 65 s
};

class KeyRiderLap : public ::testing::TestWithParam<Course> {};

TEST_P(KeyRiderLap, FinishesCleanlyNearTheAutopilotsPace) {
    const Course& c = GetParam();
    const Lap lap = rideALap(c.level);
    ASSERT_TRUE(lap.finished) << c.name << ": the lap was not finished";
    EXPECT_LT(lap.seconds, c.mostSeconds) << c.name;
    EXPECT_LT(lap.wallFrames, lap.frames / 20)
        << c.name << ": against a barrier for " << lap.wallFrames << " of " << lap.frames
        << " frames";
}

INSTANTIATE_TEST_SUITE_P(Tracks, KeyRiderLap,
                         ::testing::Values(Course{"street course", 1, 80},
                                           Course{"figure of eight", 3, 80}),
                         [](const auto& info) { return std::to_string(info.param.level + 1); });

} // namespace
