#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bike/pedal_controls.hpp"
#include "bike/perform_stunt.hpp"
#include "tests/bike/pedal_rig.hpp"

namespace {

using berm::Vec3;
using namespace berm::testing;

// ---------------- a bike held on a stand ----------------

// The bike component is switched off and the body held still, so the test sets
// the speed the pedals read.
class PedalStand : public ::testing::Test {
protected:
    PedalStand() {
        berm::PhysicsWorld::install(rt_);
        bike_ = &berm::makeBicycle(rt_, "bike", Vec3(0));
    }
    PedalRig& rig(bool ai = false, bool racer = false) {
        rig_ = rigPedals(rt_, *bike_, ai);
        rig_.pedals->racer = racer;
        rig_.physics->setEnabled(false);
        rig_.body->setIsKinematic(true);
        physicsStep(rt_); // first frame
        return rig_;
    }
    void speed(float kmh) { rig_.physics->bikeSpeed = kmh; }
    float crankPitch() const { return pitchOf(rig_.crank->transform().localRotation()); }

    berm::Runtime rt_;
    berm::GameObject* bike_ = nullptr;
    PedalRig rig_;
};

TEST_F(PedalStand, FirstFrameFindsHubBikeAndRider) {
    for (bool ai : {false, true}) {
        SCOPED_TRACE(ai ? "computer" : "player");
        berm::Runtime rt;
        berm::PhysicsWorld::install(rt);
        auto log = std::make_shared<berm::CaptureSink>();
        rt.log().addSink(log);
        PedalRig r = rigPedals(rt, berm::makeBicycle(rt, "bike", Vec3(0)), ai);
        physicsStep(rt);
        EXPECT_EQ(r.pedals->hub(), r.hub);
        EXPECT_EQ(r.pedals->linkToBike.get(), r.physics);
        EXPECT_EQ(r.pedals->linkToRider.get(), r.animator);
        EXPECT_EQ(r.physics->pedalControlsAs<pedalControls>(), r.pedals);
        EXPECT_EQ(r.physics->CoM.get(), &r.marker->transform());
        // The rider's pose follows this crank on this bike.
        EXPECT_EQ(r.animator->crank.get(), &r.crank->transform());
        EXPECT_EQ(r.animator->bike.get(), r.physics);
        EXPECT_EQ(log->contains("playerName==bike_rider"), !ai);
        r.pedals->stuntIsOn = true;
        EXPECT_TRUE(r.physics->stuntIsOn());
    }
}

TEST_F(PedalStand, MissingPiecesAreLoggedAndPedallingStillRuns) {
    auto log = std::make_shared<berm::CaptureSink>();
    rt_.log().addSink(log);
    rig_ = rigPedals(rt_, *bike_, false);
    rig_.pedals->bikeRoot = "nowhere";
    rig_.pedals->playerName = "nobody";
    rig_.physics->setEnabled(false);
    physicsStep(rt_);
    EXPECT_TRUE(log->contains("no BikePhysics on bikeRoot 'nowhere'"));
    EXPECT_TRUE(log->contains("no RiderAnimator on 'nobody'"));
    rig_.pedals->backstunt(); // no animator, no linked bike: logged, the pushes still go
    EXPECT_TRUE(log->contains("no rider animator to play backflip360"));
    rig_.hub->Vertical = 1;
    physicsStep(rt_, 10);
    EXPECT_NEAR(rig_.pedals->energy(), 0.1f, 1e-6f);
}

struct CrankCase {
    bool racer;
    float kmh;
    float degreesPerStep;
};

TEST_F(PedalStand, CrankAndPedalsTurnWithTheSpeed) {
    const CrankCase cases[] = {{false, 10, 2}, {true, 10, 1.25f}, {false, 0, 0}, {true, 24, 3}};
    for (const CrankCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "racer " << c.racer << " at " << c.kmh);
        berm::Runtime rt;
        berm::PhysicsWorld::install(rt);
        PedalRig r = rigPedals(rt, berm::makeBicycle(rt, "bike", Vec3(0)), false);
        r.pedals->racer = c.racer;
        r.physics->setEnabled(false);
        r.body->setIsKinematic(true);
        physicsStep(rt);
        r.physics->bikeSpeed = c.kmh;
        r.hub->Vertical = 0.5f;
        physicsStep(rt, 40);
        const float want = 40 * c.degreesPerStep;
        EXPECT_NEAR(pitchOf(r.crank->transform().localRotation()), want, 1e-2f);
        EXPECT_NEAR(pitchOf(r.right->transform().localRotation()), want, 1e-2f);
        EXPECT_NEAR(pitchOf(r.left->transform().localRotation()), -want, 1e-2f);
    }
}

struct CoastCase {
    int pedalSteps;
    int coastSteps;
};

TEST_F(PedalStand, CoastsOnTheStoredEnergy) {
    // A full store (1000 pedalling steps) coasts for exactly 100 steps; the store
    // stops filling at 10.
    const CoastCase cases[] = {{0, 0}, {55, 6}, {1000, 100}, {1400, 100}};
    for (const CoastCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pedalSteps << " pedalling steps");
        berm::Runtime rt;
        berm::PhysicsWorld::install(rt);
        PedalRig r = rigPedals(rt, berm::makeBicycle(rt, "bike", Vec3(0)), false);
        r.physics->setEnabled(false);
        r.body->setIsKinematic(true);
        physicsStep(rt);
        r.hub->Vertical = 1; // at a standstill the crank stays put while filling the store
        physicsStep(rt, c.pedalSteps);
        EXPECT_NEAR(r.pedals->energy(), std::min(c.pedalSteps, 1000) / 100.0f, 1e-6f);
        EXPECT_NEAR(pitchOf(r.crank->transform().localRotation()), 0, 1e-6f);

        r.hub->Vertical = 0;
        r.physics->bikeSpeed = 10; // the coasting crank turns by energy / 4 degrees
        int moving = 0;
        for (int i = 0; i < 200; ++i) {
            const berm::Quat before = r.crank->transform().localRotation();
            physicsStep(rt);
            if (r.crank->transform().localRotation() != before)
                ++moving;
        }
        EXPECT_EQ(moving, c.coastSteps);
        EXPECT_LE(r.pedals->energy(), 0);
    }
}

TEST_F(PedalStand, FirstCoastingStepTurnsByWhatTheStoreHolds) {
    rig();
    rig_.hub->Vertical = 1;
    physicsStep(rt_, 400); // store at 4
    rig_.hub->Vertical = 0;
    speed(20);
    const float before = crankPitch();
    physicsStep(rt_);
    EXPECT_NEAR(crankPitch() - before, (20 - (10 - 4.0f)) * 0.25f, 1e-3f);
}

TEST_F(PedalStand, MarkerAndRiderSwayWithPedalsAndSteering) {
    rig();
    berm::Transform& marker = rig_.marker->transform();
    berm::Transform& rider = rig_.rider->transform();
    rider.setLocalPosition(Vec3(0, 0.9f, -0.1f));
    marker.setLocalPosition(Vec3(0.05f, 0.3f, 0.6f));
    rig_.hub->Vertical = 1;
    rig_.hub->Horizontal = -0.5f;
    speed(10);
    physicsStep(rt_);
    // The rider tilts with the marker's sideways offset before it sways.
    EXPECT_NEAR(rider.localEulerAngles().z, 10, 1e-3f);
    const float qx = rig_.crank->transform().localRotation().x;
    EXPECT_NEAR(marker.localPosition().x, (std::abs(qx) / 25 - 0.02f) / 3, 1e-6f);
    EXPECT_NEAR(marker.localPosition().y, 0.1f, 1e-6f);
    EXPECT_NEAR(marker.localPosition().z, 0.2f, 1e-6f);
    // The rider leans towards the steering side, keeping height and length.
    EXPECT_NEAR(rider.localPosition().x, -0.05f, 1e-6f);
    EXPECT_NEAR(rider.localPosition().y, 0.9f, 1e-6f);
    EXPECT_NEAR(rider.localPosition().z, -0.1f, 1e-6f);

    // A marker far off to the side leaves the rider's tilt alone.
    marker.setLocalPosition(Vec3(0.2f, 0, 0));
    const float tilt = rider.localEulerAngles().z;
    physicsStep(rt_);
    EXPECT_NEAR(rider.localEulerAngles().z, tilt, 1e-3f);

    // Not pedalling, the marker stays where it is; the steering still moves the rider.
    rig_.hub->Vertical = 0;
    rig_.hub->Horizontal = 1;
    marker.setLocalPosition(Vec3(0.01f, 0.3f, 0));
    physicsStep(rt_);
    EXPECT_NEAR(marker.localPosition().y, 0.3f, 1e-6f);
    EXPECT_NEAR(rider.localPosition().x, 0.1f, 1e-6f);
}

// ---------------- stunt schedules ----------------

// A bike whose body is a free ball in empty space with the bike component off:
// every change of its motion in a step is what the stunts pushed.
class StuntBall {
public:
    static constexpr float kMass = 2000;

    // What one physics step did to the body, with the axes the pushes used.
    struct StepRecord {
        Vec3 velocity{0}, angular{0};
        Vec3 right{0}, up{0}; // at the end of the frame, when the next pushes are made
        std::vector<std::string> played;
    };
    class Probe : public berm::Behaviour {
    public:
        PedalRig* rig = nullptr;
        std::vector<StepRecord>* out = nullptr;
        int seenPlays = 0;
        void LateUpdate() override { out->push_back(record()); }
        StepRecord record() {
            StepRecord s;
            s.velocity = rig->body->velocity();
            s.angular = rig->body->angularVelocity();
            s.right = rig->crank->transform().right();
            s.up = rig->bike->transform().up();
            const auto& history = rig->animator->played();
            const int fresh = rig->animator->playCount() - seenPlays;
            for (int i = static_cast<int>(history.size()) - fresh;
                 i < static_cast<int>(history.size()); ++i)
                s.played.push_back(history[static_cast<std::size_t>(i)]);
            seenPlays = rig->animator->playCount();
            return s;
        }
    };

    StuntBall() {
        berm::PhysicsWorld::install(rt_);
        berm::GameObject& bike = rt_.createObject("bike");
        bike.addComponent<berm::Rigidbody>();
        bike.addComponent<berm::SphereCollider>().radius = 5;
        bike.addComponent<berm::BikePhysics>();
        rig_ = rigPedals(rt_, bike, false);
        rig_.physics->setEnabled(false);
        berm::Rigidbody& rb = *rig_.body;
        rb.setMass(kMass);
        rb.setCenterOfMass(Vec3(0));
        rb.setUseGravity(false);
        rb.setDrag(0);
        rb.setAngularDrag(0);
        rb.setMaxAngularVelocity(1e6f);
        probe_ = &rt_.createObject("probe").addComponent<Probe>();
        probe_->rig = &rig_;
        probe_->out = &steps_;
        physicsStep(rt_, 2);
        steps_.clear();
        start_ = probe_->record();
    }
    float inverseInertia() const {
        btVector3 inv = rig_.body->link().body->getInvInertiaDiagLocal();
        EXPECT_NEAR(inv.x(), inv.y(), inv.x() * 1e-4f);
        EXPECT_NEAR(inv.x(), inv.z(), inv.x() * 1e-4f);
        return inv.x();
    }

    berm::Runtime rt_;
    PedalRig rig_;
    Probe* probe_ = nullptr;
    std::vector<StepRecord> steps_; // steps_[k]: after physics step k + 1
    StepRecord start_;
};

class StuntSchedule : public ::testing::Test, public StuntBall {};

// A push: up force (world) and torques about the bike's right and up axes, newtons
// and newton metres, landing in physics step `step` after the call.
struct Push {
    int step;
    float up, aboutRight, aboutUp;
};

struct ScheduleCase {
    const char* operation;
    std::vector<std::string> firstFrameAnimations;
    std::vector<Push> pushes;
    int flagsClearedAtStep; // 0: the stunt never sets them
};

std::vector<Push> flipPushes(float sign) {
    std::vector<Push> p;
    for (int i = 0; i <= 10; ++i)
        p.push_back({1 + 5 * i, 0, sign * 2500000, 0});
    return p;
}
std::vector<Push> turnPushes() {
    std::vector<Push> p;
    for (int i = 0; i <= 5; ++i)
        p.push_back({1 + 5 * i, 0, 0, 20000});
    return p;
}
std::vector<Push> joined(std::vector<Push> a, const std::vector<Push>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// Bunny hop: up 40000 at once, dip after 0.1 s, lift after 0.3 s.
const std::vector<Push> kHop = {{1, 40000, 0, 0}, {6, 0, -14000, 0}, {16, 0, 20000, 0}};
// Hop with kick: up 45000 at once, the kick about the bike's right axis after 0.1 s.
const std::vector<Push> kKick = {{1, 45000, 0, 0}, {6, 0, -4000, 0}};

TEST_F(StuntSchedule, TheOperationsPushAtTheirTimesAndAskForTheirAnimations) {
    const ScheduleCase cases[] = {
        {"backstunt",
         {"backflip360", "bannyhope", "bannyhope"},
         joined(joined(flipPushes(-1), kHop), kKick),
         85},
        {"frontstunt",
         {"backflip360", "bannyhope", "bannyhope"},
         joined(joined(flipPushes(1), kHop), kKick),
         85},
        {"rightstunt", {"bannyhope", "bannyhope"}, joined(kKick, kHop), 0},
        {"leftstunt",
         {"rightflip180", "bannyhope", "bannyhope"},
         joined(joined(turnPushes(), kHop), kKick),
         60},
        {"simplepush", {"bannyhope"}, kHop, 0},
        {"StuntManual", {"manual"}, {}, 0},
    };
    for (const ScheduleCase& c : cases) {
        SCOPED_TRACE(c.operation);
        StuntBall fresh; // each stunt on a bike at rest
        fresh.rig_.marker->transform().setLocalPosition(Vec3(0.01f, 0.4f, 0.02f));
        ASSERT_TRUE(fresh.rig_.pedals->call(c.operation));
        // The first steps of the sequences run at once, in the order started.
        StepRecord now = fresh.probe_->record();
        EXPECT_EQ(now.played, c.firstFrameAnimations);
        const bool flags = c.flagsClearedAtStep > 0;
        EXPECT_EQ(fresh.rig_.pedals->stuntIsOn, flags);
        EXPECT_EQ(fresh.rig_.pedals->isInStunt(), flags);
        if (flags) { // the marker drops to the bike's own height for the stunt
            EXPECT_EQ(fresh.rig_.marker->transform().localPosition(), Vec3(0.01f, 0, 0.02f));
        }

        std::map<int, Push> due;
        for (const Push& p : c.pushes) {
            Push& d = due.try_emplace(p.step, Push{p.step, 0, 0, 0}).first->second;
            d.up += p.up;
            d.aboutRight += p.aboutRight;
            d.aboutUp += p.aboutUp;
        }
        const float dt = berm::Time::kFixedDeltaTime;
        const float invI = fresh.inverseInertia();
        StepRecord before = now;
        for (int step = 1; step <= 100; ++step) {
            physicsStep(fresh.rt_);
            const StepRecord& after = fresh.steps_.back();
            const Push want = due.count(step) ? due[step] : Push{step, 0, 0, 0};
            const Vec3 dv = after.velocity - before.velocity;
            const Vec3 dw = after.angular - before.angular;
            const Vec3 wantDw =
                (before.right * want.aboutRight + before.up * want.aboutUp) * (invI * dt);
            EXPECT_NEAR(dv.y, want.up * dt / kMass, 1e-4f) << "step " << step;
            EXPECT_NEAR(berm::magnitude(Vec3(dv.x, 0, dv.z)), 0, 1e-4f) << "step " << step;
            EXPECT_NEAR(berm::magnitude(dw - wantDw), 0, 1e-3f + 1e-3f * berm::magnitude(wantDw))
                << "step " << step;
            if (step > 1) {
                EXPECT_TRUE(after.played.empty()) << "step " << step;
            }
            EXPECT_EQ(fresh.rig_.pedals->stuntIsOn, flags && step < c.flagsClearedAtStep)
                << "step " << step;
            before = after;
        }
    }
}

TEST_F(StuntSchedule, TheBikeReadsTheStuntFlagAndACutStuntClearsIt) {
    rig_.pedals->backstunt();
    EXPECT_TRUE(rig_.physics->stuntIsOn());
    physicsStep(rt_, 20);
    rig_.crank->setActive(false);
    EXPECT_FALSE(rig_.physics->stuntIsOn());
    rig_.crank->setActive(true);
    physicsStep(rt_, 100);
    EXPECT_FALSE(rig_.pedals->stuntIsOn);
}

TEST_F(StuntSchedule, OverlappingFlipsClearTheFlagsWhenTheFirstEnds) {
    rig_.pedals->leftstunt(); // ends 1.2 s later
    physicsStep(rt_, 25);
    rig_.pedals->backstunt(); // would end 1.7 s after that
    physicsStep(rt_, 35);
    EXPECT_FALSE(rig_.pedals->stuntIsOn);
    EXPECT_FALSE(rig_.pedals->isInStunt());
    // ... while the back flip still pushes.
    const Vec3 w = rig_.body->angularVelocity();
    physicsStep(rt_, 5);
    EXPECT_GT(berm::magnitude(rig_.body->angularVelocity() - w), 1.0f);
}

// ---------------- a back flip off a ramp ----------------

// A run-up, a ramp rising 1.2 m over 4 m and a stunt trigger on its lip that
// makes the player's bike back flip.
class RampFlip {
public:
    struct Result {
        float pitchDegrees = 0; // nose up positive, from the trigger to the landing
        float airSeconds = 0;
        float uprightAfter = 0;
        bool flipped = false, landed = false;
        Vec3 restPosition{0};
    };

    Result run() {
        berm::Runtime rt;
        berm::HeadlessRunner run(rt);
        berm::PhysicsWorld::install(rt);
        berm::GameObject& ground = rt.createObject("ground");
        const float e = 500;
        ground.addComponent<berm::MeshCollider>().setMesh(
            {Vec3(-e, 0, -e), Vec3(e, 0, -e), Vec3(e, 0, e), Vec3(-e, 0, e)}, {0, 2, 1, 0, 3, 2});
        // The ramp: a wedge across the track from z = 20 to 24, 1.2 m high at its lip.
        berm::GameObject& ramp = rt.createObject("ramp");
        ramp.addComponent<berm::MeshCollider>().setMesh({Vec3(-3, 0, 20), Vec3(3, 0, 20),
                                                         Vec3(3, 1.2f, 24), Vec3(-3, 1.2f, 24),
                                                         Vec3(-3, 0, 24), Vec3(3, 0, 24)},
                                                        {0, 1, 2, 0, 2, 3, 3, 2, 5, 3, 5, 4});

        berm::GameObject& bike = berm::makeBicycle(rt, "bike", Vec3(0, 0, 0));
        bike.setTag("Player");
        PedalRig r = rigPedals(rt, bike, false);

        berm::GameObject& lip = rt.createObject("stuntTrigger");
        lip.transform().setPosition(Vec3(0, 2.2f, 23.6f));
        auto& box = lip.addComponent<berm::BoxCollider>();
        box.isTrigger = true;
        box.size = Vec3(6, 2, 0.4f);
        auto& trigger = lip.addComponent<performStunt>();
        trigger.backflip = true;
        trigger._pedalcontroles = r.pedals->ref<pedalControls>();

        run.seconds(0.5);
        r.hub->Vertical = 1;
        Result out;
        // Ride up to the trigger.
        out.flipped = run.until([&] { return r.pedals->stuntIsOn; }, 20);
        if (!out.flipped)
            return out;
        bool airborne = false;
        for (int i = 0; i < 6 * 60; ++i) {
            const Vec3 right = bike.transform().right();
            run.frames(1);
            out.pitchDegrees -= glm::dot(r.body->angularVelocity(), right) *
                                static_cast<float>(berm::HeadlessRunner::kFrame) * berm::kRad2Deg;
            const bool touching = r.physics->grounded();
            if (!touching)
                airborne = true;
            if (airborne) {
                if (touching) {
                    out.landed = true;
                    break;
                }
                out.airSeconds += static_cast<float>(berm::HeadlessRunner::kFrame);
            }
        }
        r.hub->Vertical = 0;
        run.seconds(3);
        out.uprightAfter = glm::dot(bike.transform().up(), berm::kUp);
        out.restPosition = bike.transform().position();
        return out;
    }
};

TEST(RampBackFlip, TurnsTheBikeAboutOnceBeforeItLandsUpright) {
    const RampFlip::Result a = RampFlip().run();
    ASSERT_TRUE(a.flipped) << "the bike never reached the stunt trigger";
    ASSERT_TRUE(a.landed);
    EXPECT_GE(a.pitchDegrees, 300);
    EXPECT_LE(a.pitchDegrees, 420);
    EXPECT_GT(a.airSeconds, 1.0f);
    EXPECT_GT(a.uprightAfter, 0.95f);
    // The same run again is the same to the last bit.
    const RampFlip::Result b = RampFlip().run();
    EXPECT_EQ(a.pitchDegrees, b.pitchDegrees);
    EXPECT_EQ(a.restPosition, b.restPosition);
}

} // namespace
