// Waypoint riders: the steering rule with its dead band, waypoint gathering,
// reaching and wrapping, the release of all riders, bend triggers, the single
// challenger, and computer riders lapping a loop on the bicycle physics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bike/my_controls.hpp"
#include "opponents/all_opponents.hpp"
#include "opponents/front_detector.hpp"
#include "opponents/mover.hpp"
#include "opponents/quickrece_opponent.hpp"
#include "opponents/turner.hpp"
#include "opponents/waypointsnew.hpp"
#include "platform/kits/bike_physics.hpp"
#include "platform/kits/rider_input_hub.hpp"
#include "platform/physics/physics.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"
#include "race/pref_keys.hpp"

namespace {

using berm::GameObject;
using berm::Quat;
using berm::Vec3;

// The length of one physics step. Steering runs in these steps and not per frame, so expected
// turns are worked out from it.
constexpr float kStep = berm::Time::kFixedDeltaTime;

// Heading of a rotation about the world vertical, degrees in (-180, 180].
float yawOf(const Quat& q) {
    // Turns the forward axis and measures it from z towards x: a quarter turn to the right gives
    // (1, 0, 0), and atan2(1, 0) is 90 degrees. The height is ignored, so a pitched rotation still
    // has a heading.
    const Vec3 f = q * berm::kForward;
    return std::atan2(f.x, f.z) * 57.29578f;
}

// The inverse of yawOf for angles in its range; positive degrees turn to the right, towards x.
Quat yaw(float degrees) {
    return berm::angleAxis(degrees, berm::kUp);
}

// Counts physics steps, so a test knows how many steering steps ran.
class StepProbe : public berm::Behaviour {
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

// mover::isrunning is static and so shared by all tests in the process. It is cleared on entry and
// again on exit, or a test that sets it would leave the next scene's riders steering from their
// first step.
struct Scene {
    berm::Runtime rt;
    berm::HeadlessRunner run{rt};
    std::shared_ptr<berm::CaptureSink> log = std::make_shared<berm::CaptureSink>();

    Scene() {
        rt.log().addSink(log);
        mover::isrunning = false;
    }
    ~Scene() { mover::isrunning = false; }
    int errors() const {
        int n = 0;
        for (const auto& l : log->lines)
            n += l.level == berm::LogLevel::Error;
        return n;
    }
    // A waypoint parent with one child per point, in order.
    GameObject& addLoop(const std::vector<Vec3>& points, const std::string& name = "Waypoints") {
        GameObject& parent = rt.createObject(name);
        for (std::size_t i = 0; i < points.size(); ++i) {
            // The names wp0, wp1 and so on follow the order of the points. Tests look waypoints up
            // and compare them by these names.
            GameObject& w = rt.createObject("wp" + std::to_string(i), &parent.transform());
            w.transform().setPosition(points[i]);
        }
        return parent;
    }
};

// ---- the steering rule ----

struct SteerCase {
    const char* name;
    // Positive is to the right, negative to the left.
    float offDegrees; // heading error towards the target
    float maxDegrees; // allowed turn this step
    float turned;     // expected turn
};

class SteeringRule : public ::testing::TestWithParam<SteerCase> {};

// The position is away from the origin, so a rule that used the target as a direction without
// subtracting the position would fail. The target lies 20 units away at the given angle.
TEST_P(SteeringRule, TurnsTowardsTheTargetByAtMostTheStepOutsideTheDeadBand) {
    const SteerCase& c = GetParam();
    const Vec3 position(5, 0, -3);
    const Vec3 target = position + yaw(c.offDegrees) * Vec3(0, 0, 20);
    const Quat start = yaw(0);
    const Quat after = mover::steerTowards(start, position, target, c.maxDegrees);
    EXPECT_NEAR(yawOf(after), c.turned, 1e-3f);
}

// The band includes its edge: exactly 5 degrees does not turn. Outside it the full error counts,
// not the part beyond 5, so 6 degrees off with a step of 10 turns by all 6 and ends on the target.
INSTANTIATE_TEST_SUITE_P(
    DeadBand, SteeringRule,
    ::testing::Values(SteerCase{"FourDegreesOffNoTurn", 4, 2, 0},
                      SteerCase{"FourDegreesOffLeftNoTurn", -4, 2, 0},
                      SteerCase{"FiveDegreesOffNoTurn", 5, 2, 0},
                      SteerCase{"SixDegreesOffTurnsByTheStep", 6, 0.04f, 0.04f},
                      SteerCase{"SixDegreesLeftTurnsByTheStep", -6, 0.04f, -0.04f},
                      SteerCase{"FarOffTurnsByTheStep", 90, 2, 2},
                      SteerCase{"BehindTurnsByTheStep", 170, 3, 3},
                      SteerCase{"StepLargerThanErrorLandsOnTarget", 6, 10, 6}),
    [](const auto& info) { return std::string(info.param.name); });

// The target is 10 ahead and 10 up, so the direction rises by 45 degrees and its height part is
// the square root of 0.5, about 0.707. The allowed 90 degrees let it get there in one call.
TEST(SteeringRuleHeight, LooksAtTheWaypointsHeightToo) {
    const Quat after = mover::steerTowards(yaw(0), Vec3(0), Vec3(0, 10, 10), 90);
    const Vec3 f = after * berm::kForward;
    EXPECT_NEAR(f.y, std::sqrt(0.5f), 1e-4f); // pitched up 45 degrees
}

// A zero distance has no direction, and normalising it would give NaN. The comparison below is
// false for NaN, so that would fail the test too.
TEST(SteeringRuleHeight, TargetOnThePositionKeepsTheRotation) {
    const Quat start = yaw(33);
    const Quat after = mover::steerTowards(start, Vec3(1, 2, 3), Vec3(1, 2, 3), 90);
    EXPECT_LT(berm::angleBetween(start, after), 1e-3f);
}

// ---- a mover on a plain object (moved by the test) ----

struct KinematicRider {
    // Borrowed pointers to the rider's object and components, which live in the scene's runtime.
    GameObject* object = nullptr;
    mover* m = nullptr;
    myControls* controls = nullptr;
    StepProbe* probe = nullptr;
};

// There is no bicycle here, so the rider stays where the test puts it and only the mover turns it.
// The parent and the slots are filled in after the component is added but before the first frame,
// when the mover gathers its waypoints.
KinematicRider addKinematicRider(Scene& s, GameObject* parent, std::size_t slots, Vec3 at = {}) {
    KinematicRider r;
    r.object = &s.rt.createObject("rider");
    r.object->transform().setPosition(at);
    r.object->addComponent<berm::RiderInputHub>();
    r.controls = &r.object->addComponent<myControls>();
    r.controls->mobileControls = true;
    r.m = &r.object->addComponent<mover>();
    r.m->WaypointParent = parent ? parent->ref() : berm::Ref<GameObject>();
    // Creates empty slots. Their number, not the number of children, limits how many waypoints the
    // mover takes over.
    r.m->waypoints.resize(slots);
    r.probe = &r.object->addComponent<StepProbe>();
    return r;
}

// The nested marker is created last, so creation order would give wp0, wp1, wp0a. Only a
// depth-first walk puts wp0a in the middle.
TEST(Mover, GathersDescendantsDepthFirstSkippingTheParentAndFacesTheFirst) {
    Scene s;
    GameObject& parent = s.addLoop({{0, 0, 10}, {10, 0, 10}});
    // A nested marker under the first waypoint comes right after it.
    GameObject& nested = s.rt.createObject("wp0a", parent.transform().find("wp0"));
    nested.transform().setPosition({5, 0, 20});
    KinematicRider r = addKinematicRider(s, &parent, 3);
    s.run.frames(1);
    const auto& w = r.m->waypoints;
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0]->name(), "wp0");
    EXPECT_EQ(w[1]->name(), "wp0a");
    EXPECT_EQ(w[2]->name(), "wp1");
    // One more than the slots: the gathered list also holds the parent itself, which is left out
    // when the slots are filled.
    EXPECT_EQ(r.m->gatheredWaypoints().size(), 4u);
    EXPECT_EQ(r.m->mycntrl.get(), r.controls);
    EXPECT_NEAR(yawOf(r.object->transform().rotation()), 0, 1e-3f);
    EXPECT_EQ(s.errors(), 0);
}

// Five points for three slots: the array is not enlarged, the first three are used and the rest
// are reported in a single error.
TEST(Mover, LoopLongerThanTheArrayIsLoggedAndUsesWhatFits) {
    Scene s;
    GameObject& parent = s.addLoop({{0, 0, 10}, {10, 0, 10}, {10, 0, 0}, {0, 0, 0}, {-5, 0, 5}});
    KinematicRider r = addKinematicRider(s, &parent, 3);
    s.run.frames(1);
    ASSERT_EQ(r.m->waypoints.size(), 3u);
    EXPECT_EQ(r.m->waypoints[2]->name(), "wp2");
    EXPECT_EQ(s.errors(), 1);
    EXPECT_TRUE(s.log->contains("do not fit"));
}

// Two points fill slots 0 and 1. Slot 2 was set by hand and must not be cleared.
TEST(Mover, SlotsBeyondTheLoopKeepTheirEditorValues) {
    Scene s;
    GameObject& parent = s.addLoop({{0, 0, 10}, {10, 0, 10}});
    GameObject& extra = s.rt.createObject("extra");
    KinematicRider r = addKinematicRider(s, &parent, 3);
    r.m->waypoints[2] = extra.transform().ref();
    s.run.frames(1);
    EXPECT_EQ(r.m->waypoints[2].get(), &extra.transform());
}

// Running is switched on so that the steering steps are exercised without waypoints as well. The
// number of errors is a lower bound, one for the parent and one for the controls.
TEST(Mover, MissingParentOrControlsIsLoggedNotACrash) {
    Scene s;
    GameObject& o = s.rt.createObject("rider");
    auto& m = o.addComponent<mover>();
    m.waypoints.resize(2);
    mover::isrunning = true;
    s.run.frames(10);
    EXPECT_GE(s.errors(), 2);
    m.goNeutral(); // no controls: logged
    EXPECT_EQ(m.currentWaypointIndex(), 0);
}

// Puts the rider on waypoint k before each step and reads where it aims next.
TEST(Mover, ReachingWaypointsAdvancesAndWrapsWithExactlyNSlots) {
    Scene s;
    const std::vector<Vec3> points{{0, 0, 20}, {20, 0, 20}, {20, 0, 0}, {0, 0, 0}};
    GameObject& parent = s.addLoop(points);
    // Starts 50 units from the first waypoint, far outside the reach of 1, so nothing advances
    // until the test moves the rider.
    KinematicRider r = addKinematicRider(s, &parent, points.size(), Vec3(0, 0, -30));
    r.m->accuracy = 1;
    s.run.frames(1);
    mover::isrunning = true;
    std::vector<int> seen;
    for (int k = 0; k < 6; ++k) {
        const int current = r.m->currentWaypointIndex();
        // Half a unit beside the waypoint is within the reach of 1, while the other waypoints are
        // 20 units away or more.
        r.object->transform().setPosition(points[static_cast<std::size_t>(current)] +
                                          Vec3(0.5f, 0, 0));
        // Waits for a step rather than a frame: a frame of 1/60 s is shorter than a step of 0.02
        // s, so some frames contain no step at all.
        const int before = r.probe->steps;
        s.run.until([&] { return r.probe->steps > before; }, 1);
        seen.push_back(r.m->currentWaypointIndex());
    }
    // With four slots the index after 3 is 0. An off-by-one in the wrap would show as a 4 or as a
    // missing 3.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1, 2}));
}

// The first two waypoints are 0.5 and 1 unit away, both within the reach of 3. The index must
// still go 0, 1, 2 over two steps, so no waypoint is skipped within one.
TEST(Mover, WithinReachOfTwoWaypointsAdvancesOnlyOnePerStep) {
    Scene s;
    GameObject& parent = s.addLoop({{0, 0, 0.5f}, {0, 0, 1}, {30, 0, 30}});
    KinematicRider r = addKinematicRider(s, &parent, 3);
    r.m->accuracy = 3;
    s.run.frames(1);
    mover::isrunning = true;
    // The probe counts from the scene's start, so this relies on the frame above having held no
    // physics step. Such a step, taken before running was set, would end the wait with the index
    // still 0.
    s.run.until([&] { return r.probe->steps >= 1; }, 1);
    EXPECT_EQ(r.probe->steps, 1);
    EXPECT_EQ(r.m->currentWaypointIndex(), 1);
    s.run.until([&] { return r.probe->steps >= 2; }, 1);
    EXPECT_EQ(r.m->currentWaypointIndex(), 2);
}

struct BandCase {
    const char* name;
    float offDegrees;
    bool turns;
};

class MoverDeadBand : public ::testing::TestWithParam<BandCase> {};

// The waypoint is 1000 units away, so it is not reached and only the steering acts.
TEST_P(MoverDeadBand, TurnsByRotSpeedTimesStepOnlyBeyondFiveDegrees) {
    const BandCase& c = GetParam();
    Scene s;
    // One far waypoint straight ahead; the rider is then turned off it by hand.
    GameObject& parent = s.addLoop({{0, 0, 1000}});
    KinematicRider r = addKinematicRider(s, &parent, 1);
    r.m->rotSpeed = 50; // 1 degree per step
    s.run.frames(1);
    // Done after the first frame, because the mover faces its first waypoint when it starts and
    // would undo an earlier turn.
    r.object->transform().setRotation(yaw(c.offDegrees));
    mover::isrunning = true;
    const int before = r.probe->steps;
    s.run.until([&] { return r.probe->steps > before; }, 1);
    ASSERT_EQ(r.probe->steps, before + 1);
    // 50 degrees per second over a step of 0.02 s is 1 degree, so 6 becomes 5 and 40 becomes 39,
    // while 4 lies inside the band and stays 4.
    const float expected = c.turns ? c.offDegrees - r.m->rotSpeed * kStep : c.offDegrees;
    EXPECT_NEAR(yawOf(r.object->transform().rotation()), expected, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Band, MoverDeadBand,
                         ::testing::Values(BandCase{"FourDegrees", 4, false},
                                           BandCase{"SixDegrees", 6, true},
                                           BandCase{"FortyDegrees", 40, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A heading of 60 degrees is far outside the dead band, so a running mover would turn within the
// second. Neither the heading nor the index may change while the flag is off.
TEST(Mover, StandsStillWhileNotRunning) {
    Scene s;
    GameObject& parent = s.addLoop({{0, 0, 0.2f}, {50, 0, 50}});
    KinematicRider r = addKinematicRider(s, &parent, 2);
    s.run.frames(1);
    r.object->transform().setRotation(yaw(60));
    s.run.seconds(1);
    EXPECT_EQ(r.m->currentWaypointIndex(), 0);
    EXPECT_NEAR(yawOf(r.object->transform().rotation()), 60, 1e-3f);
}

// Neither method needs waypoints, so the rider has no parent and no slots. brakee changes the
// mover's own flag only: gas stays on and the brake stays off.
TEST(Mover, GoNeutralStraightensAndBrakeeOnlyClearsForward) {
    Scene s;
    KinematicRider r = addKinematicRider(s, nullptr, 0);
    s.run.frames(1);
    r.controls->left = true;
    r.controls->gas = true;
    EXPECT_TRUE(r.m->call("goNeutral"));
    EXPECT_FALSE(r.controls->left);
    EXPECT_FALSE(r.controls->right);
    EXPECT_TRUE(r.m->call("brakee"));
    EXPECT_FALSE(r.m->forwardFlag());
    EXPECT_TRUE(r.controls->gas);
    EXPECT_FALSE(r.controls->brakeee);
}

// ---- allOpponents, turner ----

struct Riders : Scene {
    std::vector<GameObject*> bikes;

    explicit Riders(int count) {
        berm::PhysicsWorld::install(rt);
        GameObject& ground = rt.createObject("ground");
        const float e = 500;
        // A flat square of two triangles, 1000 units across. Their corners are listed so that both
        // normals point up, towards the riders; reversing the order would turn the ground face
        // down.
        ground.addComponent<berm::MeshCollider>().setMesh(
            {Vec3(-e, 0, -e), Vec3(e, 0, -e), Vec3(e, 0, e), Vec3(-e, 0, e)}, {0, 2, 1, 0, 3, 2});
        for (int i = 0; i < count; ++i)
            bikes.push_back(
                &addRider("rider " + std::to_string(i), Vec3(3.0f * float(i), 0, 0), 0));
    }
    // A computer rider as the content builds it: the bike with its own hub,
    // button-style controls and, when given a loop, a mover.
    GameObject& addRider(const std::string& name, const Vec3& at, float heading,
                         GameObject* loop = nullptr, std::size_t slots = 0) {
        GameObject& o = berm::makeBicycle(rt, name, at, heading);
        auto* bike = o.getComponent<berm::BikePhysics>();
        bike->AI = true;
        auto& hub = o.addComponent<berm::RiderInputHub>();
        // Each rider has a hub of its own, bound to its own bike, so the controls of one rider do
        // not drive another.
        hub.currentBicycle = bike->ref<berm::BikePhysics>();
        o.addComponent<myControls>().mobileControls = true;
        // Without a loop there is no mover, and the rider then only follows the control flags a
        // test or a trigger sets.
        if (loop) {
            auto& m = o.addComponent<mover>();
            m.WaypointParent = loop->ref();
            m.waypoints.resize(slots);
        }
        return o;
    }
    // Follows the pointer without a check, so the object must have a myControls component. The
    // bike lookup below has the same condition.
    static myControls& controlsOf(GameObject* o) { return *o->getComponent<myControls>(); }
    static berm::BikePhysics& bikeOf(GameObject* o) {
        return *o->getComponent<berm::BikePhysics>();
    }
};

// The list holds two computer riders, one player's bike and an empty slot. The last two are
// skipped, and only the empty slot counts as an error.
TEST(AllOpponents, ReleasesComputerRidersOneSecondLaterAndSkipsTheRest) {
    Riders s(3);
    Riders::bikeOf(s.bikes[2]).AI = false; // the player's bike listed by mistake
    auto& all = s.rt.createObject("opponents").addComponent<allOpponents>();
    for (GameObject* b : s.bikes)
        all.cycles.push_back(b->getComponent<berm::BikePhysics>()->ref<berm::BikePhysics>());
    all.cycles.push_back(nullptr); // an empty slot
    EXPECT_EQ(allOpponents::instance.get(), &all);
    // Lets the bikes settle on the ground before the position is taken, so that settling is not
    // counted as riding.
    s.run.seconds(1);
    const Vec3 start0 = s.bikes[0]->transform().position();
    // Given a value other than 0 so the reset can be seen. It happens at once in the call, while
    // the gas comes a second later.
    Riders::controlsOf(s.bikes[0]).accer = 0.7f;
    EXPECT_TRUE(all.call("activateAllCycles"));
    EXPECT_FLOAT_EQ(Riders::controlsOf(s.bikes[0]).accer, 0);
    // Brackets the one second delay: nothing at 0.9 s, gas at 1.1 s.
    s.run.seconds(0.9);
    EXPECT_FALSE(Riders::controlsOf(s.bikes[0]).gas);
    s.run.seconds(0.2);
    EXPECT_TRUE(Riders::controlsOf(s.bikes[0]).gas);
    EXPECT_TRUE(Riders::controlsOf(s.bikes[1]).gas);
    EXPECT_FALSE(Riders::controlsOf(s.bikes[2]).gas);
    EXPECT_EQ(s.errors(), 1); // the empty slot
    s.run.seconds(3);
    EXPECT_GT(berm::distance(s.bikes[0]->transform().position(), start0), 5);
}

struct TurnCase {
    const char* name;
    turn type;
    bool ai;
    bool hasBike;
    int expected; // -1 left, 1 right, 0 untouched
};

class TurnerEntry : public ::testing::TestWithParam<TurnCase> {};

// The trigger method is called directly with the rider's collider. A computer rider gets the turn
// and its duration; for the others the flags stay off and turntime keeps its 1.
TEST_P(TurnerEntry, SteersOnlyComputerRidersForItsDuration) {
    const TurnCase& c = GetParam();
    Riders s(1);
    GameObject* rider = s.bikes[0];
    Riders::bikeOf(rider).AI = c.ai;
    berm::Collider* other = rider->getComponent<berm::Collider>();
    // The crate has controls but no bicycle, so it shows that having controls alone is not enough
    // to be steered.
    if (!c.hasBike) {
        GameObject& crate = s.rt.createObject("crate");
        crate.addComponent<myControls>();
        other = &crate.addComponent<berm::BoxCollider>();
        rider = &crate;
    }
    GameObject& zone = s.rt.createObject("bend");
    auto& t = zone.addComponent<turner>();
    t.turnType = c.type;
    t.turnDuration = 0.5f;
    s.run.frames(1);
    t.OnTriggerEnter(*other);
    myControls& mc = Riders::controlsOf(rider);
    EXPECT_EQ(mc.left, c.expected < 0);
    EXPECT_EQ(mc.right, c.expected > 0);
    EXPECT_FLOAT_EQ(mc.turntime, c.expected != 0 ? 0.5f : 1.0f);
    // 0.1 s more than the turn lasts, so a steered rider has been straightened again by then.
    s.run.seconds(0.6);
    EXPECT_FALSE(mc.left || mc.right);
}

INSTANTIATE_TEST_SUITE_P(
    Riders, TurnerEntry,
    ::testing::Values(TurnCase{"ComputerRiderLeft", turn::left, true, true, -1},
                      TurnCase{"ComputerRiderRight", turn::right, true, true, 1},
                      TurnCase{"PlayerIgnored", turn::right, false, true, 0},
                      TurnCase{"NonBikeIgnored", turn::left, true, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- QuickreceOpponent ----

struct QuickCase {
    const char* name;
    int gameMode;
    int challenger;
    // One entry per opponent, in the order of the list: whether it is still active after the
    // start.
    std::vector<bool> active;
    int errors;
};

class QuickRace : public ::testing::TestWithParam<QuickCase> {};

// The preferences are written before the first frame because the component reads them when it
// starts. The challenger is an index from 0, so 3 leaves the fourth opponent.
TEST_P(QuickRace, LeavesOnlyTheChosenChallengerInOneOpponentModes) {
    const QuickCase& c = GetParam();
    Scene s;
    s.rt.prefs().SetInt(PrefKeys::GameMode, c.gameMode);
    s.rt.prefs().SetInt(PrefKeys::Challangernbr, c.challenger);
    auto& q = s.rt.createObject("quick").addComponent<QuickreceOpponent>();
    std::vector<GameObject*> opponents;
    for (int i = 0; i < 4; ++i) {
        opponents.push_back(&s.rt.createObject("opponent " + std::to_string(i)));
        q.Opponents.push_back(opponents.back()->ref());
    }
    s.run.frames(1);
    EXPECT_EQ(q.challangernbr, c.challenger);
    EXPECT_TRUE(s.log->contains("Challanger Member is " + std::to_string(c.challenger)));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(opponents[static_cast<std::size_t>(i)]->activeSelf(),
                  c.active[static_cast<std::size_t>(i)])
            << "opponent " << i;
    EXPECT_EQ(s.errors(), c.errors);
}

// Modes 0 and 1 ignore the challenger, modes 2 and 3 keep only that one. With 7 or -1 there is no
// such entry among four, so nobody is switched off and one error is logged, which avoids a race
// without opponents.
INSTANTIATE_TEST_SUITE_P(
    Modes, QuickRace,
    ::testing::Values(QuickCase{"CircuitKeepsAll", 0, 3, {true, true, true, true}, 0},
                      QuickCase{"EliminationKeepsAll", 1, 2, {true, true, true, true}, 0},
                      QuickCase{"TimeAttackFourth", 2, 3, {false, false, false, true}, 0},
                      QuickCase{"LapEliminationFirst", 3, 0, {true, false, false, false}, 0},
                      QuickCase{"ChallengerOutOfRange", 2, 7, {true, true, true, true}, 1},
                      QuickCase{"NegativeChallenger", 2, -1, {true, true, true, true}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the editor marker ----

TEST(Waypointsnew, GizmoIsAYellowSphereWithALineToTheNextMarker) {
    // Without a next marker the gizmo has no line, so lineEnd is only meaningful while hasLine is
    // true.
    Scene s;
    GameObject& a = s.rt.createObject("a");
    a.transform().setPosition({1, 2, 3});
    GameObject& b = s.rt.createObject("b");
    b.transform().setPosition({4, 5, 6});
    auto& marker = a.addComponent<waypointsnew>();
    EXPECT_FALSE(marker.OnDrawGizmos().hasLine);
    marker.nextway = b.ref();
    const waypointsnew::Gizmo g = marker.OnDrawGizmos();
    EXPECT_EQ(g.centre, Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(g.radius, 2.5f);
    EXPECT_EQ(g.colour, berm::Vec4(1, 0.92156863f, 0.015686275f, 1));
    EXPECT_TRUE(g.hasLine);
    EXPECT_EQ(g.lineEnd, Vec3(4, 5, 6));
}

// ---- riders lapping a loop on the bicycle physics ----

// A hexagonal loop of radius 35 m around the origin, ridden anticlockwise seen
// from above, and three riders on the grid just before its first waypoint.
struct LoopRace : Riders {
    static constexpr int kWaypoints = 6;
    static constexpr float kRadius = 35;
    std::vector<Vec3> points;
    std::vector<mover*> movers;
    std::vector<int> laps;
    std::vector<int> lastWaypoint;
    float farthestOff = 0; // largest distance of a rider from the loop's edges

    // Passes 0 to Riders because these riders need the loop, which is built here first. The last
    // frame lets the movers gather their waypoints.
    LoopRace() : Riders(0) {
        for (int k = 0; k < kWaypoints; ++k) {
            // Point k lies at k times 60 degrees: point 0 is (35, 0, 0) and point 1 about (17.5,
            // 0, 30.3). In a hexagon each edge is as long as the radius, so waypoints are 35 m
            // apart.
            const float a = float(k) * 60.0f * 0.017453293f;
            points.push_back(Vec3(kRadius * std::cos(a), 0, kRadius * std::sin(a)));
        }
        GameObject& loop = addLoop(points);
        auto& all = rt.createObject("opponents").addComponent<allOpponents>();
        for (int i = 0; i < 3; ++i) {
            // On the edge from the last waypoint towards the first, in a row.
            const Vec3 at =
                points[5] + (points[0] - points[5]) * 0.2f + Vec3(-1.5f + 1.5f * float(i), 0, 0);
            // The edge from the last point to the first runs along about (17.5, 0, 30.3), which
            // gives a heading of 30 degrees. The riders start 7 m along it, with about 28 m left
            // to the first waypoint.
            const Vec3 d = points[0] - points[5];
            GameObject& o = addRider("rider " + std::to_string(i), at,
                                     std::atan2(d.x, d.z) * 57.29578f, &loop, kWaypoints);
            auto* m = o.getComponent<mover>();
            m->accuracy = 4;
            // At 0.02 s a step this allows 2.4 degrees per step.
            m->rotSpeed = 120;
            // Slightly different legs, so the riders spread out.
            o.getComponent<berm::BikePhysics>()->AILegsPower = 1400 + 150 * float(i);
            bikes.push_back(&o);
            movers.push_back(m);
            all.cycles.push_back(o.getComponent<berm::BikePhysics>()->ref<berm::BikePhysics>());
        }
        laps.assign(3, 0);
        lastWaypoint.assign(3, 0);
        run.frames(1);
    }

    // Clamping t keeps the nearest point on the edge: for an edge from x 0 to 10 and a point at x
    // 12, t is 1.2, becomes 1, and the distance is 2. The height is dropped, so a bike's centre
    // above the ground does not count. The two ends must differ, or the division is by zero.
    static float distanceToSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
        const Vec3 ab = b - a;
        const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        Vec3 d = p - (a + ab * t);
        d.y = 0;
        return glm::length(d);
    }
    // The distance to the nearest edge. The modulo closes the loop, so the last edge joins point 5
    // to point 0.
    float offTrack(const Vec3& p) const {
        float best = 1e9f;
        for (int k = 0; k < kWaypoints; ++k)
            best = std::min(
                best, distanceToSegment(p, points[static_cast<std::size_t>(k)],
                                        points[static_cast<std::size_t>((k + 1) % kWaypoints)]));
        return best;
    }
    // The start sequence: pedalling is released, steering a little later.
    void start() {
        allOpponents::instance->activateAllCycles();
        // Longer than the one second release delay, so the riders are already pedalling when
        // steering begins.
        run.seconds(1.5);
        mover::isrunning = true;
    }
    // Laps and farthestOff are only updated here, so a test that needs them has to advance by this
    // method and not by the runner.
    void frame() {
        run.frames(1);
        for (std::size_t i = 0; i < movers.size(); ++i) {
            const int w = movers[i]->currentWaypointIndex();
            // A lap counts when the index goes from 5 to 0, that is on reaching the last waypoint.
            // Riders start with both values at 0, so the start itself is not taken for a lap.
            if (w == 0 && lastWaypoint[i] == kWaypoints - 1)
                ++laps[i];
            lastWaypoint[i] = w;
            farthestOff = std::max(farthestOff, offTrack(bikes[i]->transform().position()));
        }
    }
    bool allLapped(int n) const {
        for (int l : laps)
            if (l < n)
                return false;
        return true;
    }
};

TEST(LoopRace, RidersWaitForTheReleaseThenEachCompleteTwoLapsOnTheTrack) {
    LoopRace race;
    std::vector<Vec3> grid;
    for (GameObject* b : race.bikes)
        grid.push_back(b->transform().position());
    // Nothing has been released yet, so three seconds may bring no more than a little settling.
    race.run.seconds(3);
    for (std::size_t i = 0; i < grid.size(); ++i)
        EXPECT_LT(berm::distance(race.bikes[i]->transform().position(), grid[i]), 0.3f);
    race.start();
    int frames = 0;
    // 9000 frames are 150 seconds. The limit ends the loop when a rider gets stuck, and the check
    // below then reports the laps of all three.
    while (!race.allLapped(2) && frames < 60 * 150) {
        race.frame();
        ++frames;
    }
    EXPECT_TRUE(race.allLapped(2)) << "laps " << race.laps[0] << " " << race.laps[1] << " "
                                   << race.laps[2] << " after " << frames / 60 << " s";
    EXPECT_LT(race.farthestOff, 4.0f);
    for (GameObject* b : race.bikes) {
        EXPECT_FALSE(Riders::bikeOf(b).crashed);
        // An up axis with a height part of 0.8 leans about 37 degrees, so leaning in a bend is
        // allowed but lying on the side is not.
        EXPECT_GT(b->transform().up().y, 0.8f); // still upright
    }
    EXPECT_EQ(race.errors(), 0);
}

TEST(LoopRace, SteeringStopsWhenRunningIsCleared) {
    LoopRace race;
    race.start();
    race.run.seconds(4);
    mover::isrunning = false;
    const int w = race.movers[0]->currentWaypointIndex();
    const float heading = yawOf(race.bikes[0]->transform().rotation());
    // Half a second holds 25 steps of up to 2.4 degrees, so steering that went on could turn the
    // bike by far more than the 3 degrees allowed.
    race.run.seconds(0.5);
    EXPECT_EQ(race.movers[0]->currentWaypointIndex(), w);
    // The kit alone keeps the heading with the bars straight.
    EXPECT_NEAR(yawOf(race.bikes[0]->transform().rotation()), heading, 3.0f);
}

TEST(LoopRace, IsDeterministic) {
    // The race ends with the lambda, and its destructor clears the running flag. The second ride
    // therefore starts from the same state as the first.
    auto ride = [] {
        LoopRace race;
        race.start();
        for (int i = 0; i < 60 * 20; ++i)
            race.frame();
        std::vector<Vec3> out;
        for (GameObject* b : race.bikes)
            out.push_back(b->transform().position());
        return out;
    };
    const std::vector<Vec3> a = ride();
    const std::vector<Vec3> b = ride();
    ASSERT_EQ(a.size(), b.size());
    // Compared exactly and without a tolerance: the same steps in the same order must give the
    // same floats, even after 20 seconds of physics.
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i], b[i]) << "rider " << i;
}

} // namespace
