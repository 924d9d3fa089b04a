/*
 * Rides simulated bicycles through a physics world and checks how they pedal, brake, turn,
 * reverse, crash, restart, obey their input hub and perform stunts. A test adds bikes with
 * addBike, writes rider input into the hub, advances the world with seconds or frames, then reads
 * the outcome from the physics component, the rigid body or the pose. Input values stay as written
 * until the test changes them, while restart requests are cleared once served. Bikes get a hub of
 * their own, so several can ride side by side in one world. The loops that sample frame by frame
 * count 60 frames to a second.
 */
#include <cstring>
#include <vector>

#include "tests/platform/kits/bike_scene.hpp"

namespace berm::testing {
namespace {

// Compass angle of a level heading in degrees, from -180 to 180: 0 along +z and 90 along +x. It
// jumps at 180, so turns that may pass that point are summed from deltaAngle steps rather than
// taken from two readings.
float yawOf(const Vec3& heading) {
    return std::atan2(heading.x, heading.z) * kRad2Deg;
}

// ---------------- riding ----------------

class BikeRide : public BikeScene {};

// The speed band of 10 to 12 m/s is 36 to 43 km/h. The distance bound is loose, since 25 s at 10
// m/s would give 250 m and the bike has to gather speed first.
TEST_F(BikeRide, FullPedallingReachesSprintSpeed) {
    Bike b = addBike();
    b.hub->Vertical = 1;
    seconds(25);
    EXPECT_GE(b.physics->forwardSpeed(), 10.0f);
    EXPECT_LE(b.physics->forwardSpeed(), 12.0f);
    // bikeSpeed is the speed in km/h.
    EXPECT_NEAR(b.physics->bikeSpeed, b.body->speed() * 3.6f, 0.5f);
    EXPECT_GT(b.position().z, 150.0f);
    EXPECT_NEAR(b.position().x, 0.0f, 0.01f);
    EXPECT_GT(b.uprightness(), 0.999f);
}

TEST_F(BikeRide, StandsStillWithoutInput) {
    Bike b = addBike();
    seconds(5);
    EXPECT_LT(b.body->speed(), 0.01f);
    EXPECT_NEAR(b.position().y, 0.0f, 0.05f);
    EXPECT_GT(b.uprightness(), 0.999f);
    EXPECT_TRUE(b.physics->grounded());
}

struct BrakeCase {
    const char* name;
    bool rearBrake;
    float vertical;
};

class BikeBrake : public BikeScene, public ::testing::WithParamInterface<BrakeCase> {};

// The ASSERT makes sure the bike is really at a sprint, as stopping from a crawl would prove
// little. Losing 9 m/s within 4 s takes an average deceleration of about 2.2 m/s².
TEST_P(BikeBrake, StopsFromSprint) {
    Bike b = addBike();
    b.hub->Vertical = 1;
    seconds(15);
    ASSERT_GT(b.physics->forwardSpeed(), 9.0f);
    b.hub->Vertical = GetParam().vertical;
    b.hub->rearBrakeOn = GetParam().rearBrake;
    seconds(4);
    EXPECT_LT(b.body->speed(), 0.05f);
    // Held on the brake it stays put rather than creeping either way.
    float z = b.position().z;
    seconds(2);
    EXPECT_NEAR(b.position().z, z, 0.01f);
    EXPECT_GT(b.uprightness(), 0.999f);
}

// The second case keeps the pedals fully pressed, so the rear brake has to win over the drive,
// both while stopping and while holding still.
INSTANTIATE_TEST_SUITE_P(Brakes, BikeBrake,
                         ::testing::Values(BrakeCase{"rearBrake", true, 0},
                                           BrakeCase{"rearBrakeWhilePedalling", true, 1},
                                           BrakeCase{"backPedal", false, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both bikes ride in the same world with the same input, 5 m apart, so airRes is the only setting
// that differs. The second half releases the pedals and expects the draggy bike to lose over 1 m/s
// in 3 s while still rolling forwards.
TEST_F(BikeRide, CoastingSlowsWithTheAir) {
    Bike still = addBike(Vec3(0));
    Bike windy = addBike(Vec3(5, 0, 0));
    still.physics->airRes = 1;
    windy.physics->airRes = 6;
    for (Bike* b : {&still, &windy})
        b->hub->Vertical = 1;
    seconds(10);
    EXPECT_GT(still.physics->forwardSpeed(), windy.physics->forwardSpeed() + 1);
    for (Bike* b : {&still, &windy})
        b->hub->Vertical = 0;
    float before = windy.physics->forwardSpeed();
    seconds(3);
    EXPECT_LT(windy.physics->forwardSpeed(), before - 1);
    EXPECT_GT(windy.physics->forwardSpeed(), 0);
}

// One steering input and the least heading change it must produce. Half the bars ask for half the
// turn, 75 degrees instead of 150.
struct TurnCase {
    const char* name;
    float steer;
    float degreesIn6s; // at least, at a sprint: the turn grows with the bars
};

class BikeTurn : public BikeScene, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(BikeTurn, KeepsUprightThroughTheTurn) {
    Bike b = addBike();
    b.hub->Vertical = 1;
    seconds(10);
    // Multiplying by the sign of the steering lets the same checks serve both directions: a left
    // turn of -160 degrees times -1 is 160, which passes the 150 bound.
    const float side = GetParam().steer > 0 ? 1.0f : -1.0f;
    float yaw0 = yawOf(b.heading());
    b.hub->Horizontal = GetParam().steer;
    float minUp = 1, turned = 0, lastYaw = yaw0;
    for (int i = 0; i < 6 * 60; ++i) {
        frames(1);
        minUp = std::min(minUp, b.uprightness());
        float yaw = yawOf(b.heading());
        // Small steps are added up so that the total survives the jump in yawOf: from 179 to -179
        // counts as 2 degrees, not -358.
        turned += deltaAngle(lastYaw, yaw);
        lastYaw = yaw;
    }
    // Turned the asked way, leaning into the turn, never close to falling.
    EXPECT_GT(turned * side, GetParam().degreesIn6s);
    EXPECT_GT(b.physics->leanAngle() * side, 10.0f);
    EXPECT_LE(std::abs(b.physics->leanAngle()), b.physics->tuning.maxLean + 1);
    // The worst tilt over all sampled frames must stay under 45 degrees, a cosine of about 0.71.
    // Checking only the final pose would miss a wobble in the middle of the turn.
    EXPECT_GT(minUp, std::cos(45 * kDeg2Rad));
    EXPECT_NEAR(b.position().y, 0.0f, 0.1f);
    EXPECT_GT(b.physics->forwardSpeed(), 8.0f);
    // Bars straight: it rides upright again.
    b.hub->Horizontal = 0;
    seconds(3);
    EXPECT_LT(std::abs(b.physics->leanAngle()), 2.0f);
    EXPECT_GT(b.uprightness(), 0.999f);
}

INSTANTIATE_TEST_SUITE_P(Sides, BikeTurn,
                         ::testing::Values(TurnCase{"right", 1, 150}, TurnCase{"left", -1, 150},
                                           TurnCase{"halfLeft", -0.5f, 75}),
                         [](const auto& info) { return std::string(info.param.name); });

// A computer rider's bars stay straight: its object is turned towards the next
// waypoint instead. It still leans into that turn as a bike does.
TEST_F(BikeRide, ABikeTurnedByItsObjectLeansIntoTheTurn) {
    Bike b = addBike(Vec3(0), 0, true);
    b.hub->Vertical = 1;
    seconds(6);
    float yaw = 0;
    for (int i = 0; i < 3 * 60; ++i) {
        // 25 degrees a second at 60 frames is about 0.42 degrees a frame, or 75 degrees over the 3
        // s.
        yaw += 25.0f / 60; // degrees a frame: a wide right-hand bend
        Quat q = b.body->rotation();
        Vec3 e = eulerAngles(q);
        // Only the yaw is replaced. Pitch and roll are read back from the body and kept, since
        // writing zeros would wipe out the lean this test is looking for.
        b.body->setRotation(Euler(e.x, yaw, e.z));
        frames(1);
    }
    EXPECT_GT(b.physics->leanAngle(), 5.0f);
    EXPECT_GT(b.uprightness(), 0.8f);
}

// The power that should not count is given a large value and the one that should count zero, so
// reading the wrong field shows up as a bike that moves when it must not, or the reverse.
struct PowerCase {
    const char* name;
    bool ai;
    float legs;
    float aiLegs;
    bool moves;
};

class BikePower : public BikeScene, public ::testing::WithParamInterface<PowerCase> {};

TEST_P(BikePower, RiderPedalsWithItsOwnPower) {
    const PowerCase& c = GetParam();
    Bike b = addBike(Vec3(0), 0, c.ai);
    b.physics->LegsPower = c.legs;
    b.physics->AILegsPower = c.aiLegs;
    b.hub->Vertical = 1;
    seconds(3);
    if (c.moves)
        EXPECT_GT(b.physics->forwardSpeed(), 3.0f);
    else
        EXPECT_LT(std::abs(b.physics->forwardSpeed()), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Riders, BikePower,
                         ::testing::Values(PowerCase{"player", false, 2000, 0, true},
                                           PowerCase{"playerIgnoresAiPower", false, 0, 2000, false},
                                           PowerCase{"computer", true, 0, 2000, true},
                                           PowerCase{"computerIgnoresLegsPower", true, 2000, 0,
                                                     false},
                                           // Many slowing gates may drive the power below zero: the
                                           // rider stops pedalling rather than pedalling backwards.
                                           PowerCase{"computerBelowZero", true, 2000, -300, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BikeRide, MoreComputerPowerRidesFaster) {
    Bike slow = addBike(Vec3(0), 0, true);
    Bike fast = addBike(Vec3(5, 0, 0), 0, true);
    // Raised relative to the default, so the test still holds if that default is tuned.
    fast.physics->AILegsPower = slow.physics->AILegsPower + 100;
    for (Bike* b : {&slow, &fast})
        b->hub->Vertical = 1;
    seconds(20);
    EXPECT_GT(fast.position().z, slow.position().z + 1);
}

// With isReverseOn set, a positive Vertical drives the bike backwards and forwardSpeed turns
// negative. The larger input is four times the smaller, yet both must respect reverseMaxSpeed,
// with 0.1 m/s of tolerance.
TEST_F(BikeRide, ReversePedallingRollsBackwards) {
    for (float vertical : {0.8992806f, 3.5971224f}) {
        Bike b = addBike(Vec3(vertical * 10, 0, 0));
        b.physics->isReverseOn = true;
        b.hub->Vertical = vertical;
        seconds(4);
        EXPECT_LT(b.physics->forwardSpeed(), -1.0f) << vertical;
        EXPECT_GE(b.physics->forwardSpeed(), -b.physics->tuning.reverseMaxSpeed - 0.1f) << vertical;
        EXPECT_GT(b.uprightness(), 0.999f);
        // This bike stays in the world during the next round, so its pedals are released. The x
        // offsets, about 9 and 36, keep the two bikes apart.
        b.hub->Vertical = 0;
    }
}

TEST_F(BikeRide, ReverseRequestTogglesOncePerPress) {
    Bike b = addBike();
    // Holds the request for the given number of frames, then leaves it low for three so that the
    // next call counts as a new press.
    auto press = [&](int framesHeld) {
        b.hub->reverse = true;
        frames(framesHeld);
        b.hub->reverse = false;
        frames(3);
    };
    // Raised for a single frame, even one without a physics step, it still counts.
    for (int i = 0; i < 6; ++i) {
        bool before = b.physics->isReverseOn;
        press(1);
        EXPECT_NE(b.physics->isReverseOn, before) << i;
    }
    bool before = b.physics->isReverseOn;
    // Thirty is an even number, so a toggle on each held frame would end where it began and fail
    // the check.
    press(30);
    EXPECT_NE(b.physics->isReverseOn, before);
}

// ---------------- crashes and restarts ----------------

class BikeRestart : public BikeScene {};

// The 10 degree roll gives the bike a side to fall to. An uprightness below 0.6 means it lies more
// than 53 degrees from vertical, whereas an uncrashed bike recovers even from 20 degrees.
TEST_F(BikeRestart, CrashedBikeFallsAndIgnoresThePedals) {
    Bike b = addBike();
    b.physics->crashed = true;
    b.body->setRotation(Euler(0, 0, 10));
    b.hub->Vertical = 1;
    seconds(4);
    EXPECT_LT(b.uprightness(), 0.6f);
    EXPECT_LT(b.body->speed(), 0.5f);
}

TEST_F(BikeRestart, UncrashedBikeRightsItselfFromATilt) {
    Bike b = addBike();
    b.body->setRotation(Euler(0, 0, 20));
    seconds(2);
    EXPECT_GT(b.uprightness(), 0.999f);
}

TEST_F(BikeRestart, RestartStandsItUprightWhereItIs) {
    Bike b = addBike();
    b.physics->crashed = true;
    b.hub->Vertical = 1;
    b.body->setRotation(Euler(0, 30, 15));
    seconds(4);
    ASSERT_LT(b.uprightness(), 0.6f);
    Vec3 fallen = b.position();
    // The test clears the crash and lets go of the pedals before raising the request, so the bike
    // is free to balance again and has no drive to carry it away from where it fell.
    b.physics->crashed = false;
    b.hub->Vertical = 0;
    b.hub->restartBike = true;
    frames(2);
    EXPECT_FALSE(b.hub->restartBike); // the request is used up
    seconds(2);
    EXPECT_GT(b.uprightness(), 0.999f);
    EXPECT_NEAR(b.position().x, fallen.x, 0.1f);
    EXPECT_NEAR(b.position().z, fallen.z, 0.1f);
    EXPECT_NEAR(b.position().y, 0.0f, 0.05f);
    // The heading of 30 degrees was given before the fall, so a restart on the spot must drop the
    // roll but keep the yaw.
    EXPECT_NEAR(yawOf(b.heading()), 30.0f, 1.0f);
    EXPECT_LT(b.body->speed(), 0.05f);
}

// restartLink lets the game take over a restart. Returning true leaves the bike untouched, while
// returning false hands the job back to the bike, which then stops and stands up by itself. Either
// way a held request must reach the link once.
TEST_F(BikeRestart, TheGameCarriesOutEachPressOfTheRestartOnce) {
    Bike b = addBike();
    int calls = 0;
    bool take = true;
    b.physics->restartLink = [&] {
        ++calls;
        return take;
    };
    // Held (the request raised every frame, as by a key), then let go.
    auto hold = [&](double seconds) {
        // The bike is set rolling at 3 m/s before each hold, so its speed afterwards tells whether
        // it was stopped. The parameter hides the fixture's seconds() inside this lambda.
        b.body->setVelocity(b.heading() * 3.0f);
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            b.hub->restartBike = true;
            frames(1);
        }
    };
    hold(0.5);
    EXPECT_EQ(calls, 1) << "half a second held is one press";
    EXPECT_GT(b.body->speed(), 2.0f) << "taken by the game: the bike was not stopped";
    frames(30);
    hold(0.1);
    EXPECT_EQ(calls, 2) << "a new press";
    // Declined: the bike stands itself up where it is, at rest.
    take = false;
    frames(30);
    hold(0.2);
    EXPECT_EQ(calls, 3);
    EXPECT_LT(std::abs(b.physics->forwardSpeed()), 0.05f);
}

TEST_F(BikeRestart, FullRestartPutsItBackOnTheStartPose) {
    Bike b = addBike(Vec3(3, 0, -2), 90);
    frames(1);
    b.hub->Vertical = 1;
    b.hub->Horizontal = 0.5f;
    seconds(6);
    // The bike must be well away from its start, or returning there could not be told from
    // standing up on the spot.
    ASSERT_GT(distance(b.position(), Vec3(3, 0, -2)), 10.0f);
    b.hub->Vertical = 0;
    b.hub->Horizontal = 0;
    // With both requests raised the full restart has to win, since the plain one would leave the
    // bike where it is. The controls were released first so that it does not ride off again during
    // the second that follows.
    b.hub->restartBike = true; // the straighten button raises both
    b.hub->fullRestartBike = true;
    frames(2);
    EXPECT_FALSE(b.hub->restartBike);
    EXPECT_FALSE(b.hub->fullRestartBike);
    seconds(1);
    EXPECT_NEAR(distance(b.position(), Vec3(3, 0, -2)), 0.0f, 0.05f);
    EXPECT_NEAR(yawOf(b.heading()), 90.0f, 0.5f);
    EXPECT_LT(b.body->speed(), 0.05f);
    EXPECT_GT(b.uprightness(), 0.999f);
}

// The pedals stay pressed throughout. While kinematic the bike must not move at all, hence the
// exact comparisons, and once released it must pull away without any new input.
TEST_F(BikeRestart, KinematicBikeTakesNoDrive) {
    Bike b = addBike();
    b.body->setIsKinematic(true);
    b.hub->Vertical = 1;
    seconds(1);
    EXPECT_EQ(b.position(), Vec3(0));
    EXPECT_EQ(b.physics->bikeSpeed, 0.0f);
    b.body->setIsKinematic(false);
    seconds(2);
    EXPECT_GT(b.physics->forwardSpeed(), 2.0f);
}

// ---------------- the hub link ----------------

class BikeHubLink : public BikeScene {};

TEST_F(BikeHubLink, OwnHubComesFirstThenTheHubNamingTheBike) {
    Bike b = addBike();
    EXPECT_EQ(b.physics->hub(), b.hub);
    // This hub names no bike, and that is enough for it to count for the bike it sits on. It loses
    // its place only when currentBicycle points to a different one.
    auto& own = b.object->addComponent<RiderInputHub>();
    EXPECT_EQ(b.physics->hub(), &own); // a computer rider's hub sits on its bike
    own.currentBicycle = addBike(Vec3(5, 0, 0)).physics->ref<BikePhysics>();
    EXPECT_EQ(b.physics->hub(), b.hub); // ... unless it drives another bike
}

TEST_F(BikeHubLink, ABikeNoHubDrivesStandsStill) {
    Bike b = addBike();
    Bike other = addBike(Vec3(5, 0, 0));
    b.hub->Vertical = 1;
    // Two hubs now name the other bike: its own, which is idle, and this one, which is pedalling.
    // The speed check below needs the pedalling one to be read.
    b.hub->currentBicycle = other.physics->ref<BikePhysics>(); // the hub moves to the other bike
    seconds(3);
    EXPECT_LT(b.body->speed(), 0.01f);
    EXPECT_GT(other.physics->forwardSpeed(), 3.0f);
    EXPECT_EQ(b.physics->hub(), nullptr);
}

// A NaN that reached the body would fail these checks too, because any ordering comparison with
// NaN is false.
TEST_F(BikeHubLink, NonsenseInputIsIgnored) {
    Bike b = addBike();
    b.hub->Vertical = std::nanf("");
    b.hub->Horizontal = std::numeric_limits<float>::infinity();
    b.hub->HorizontalMassShift = std::nanf("");
    seconds(2);
    EXPECT_LT(b.body->speed(), 0.01f);
    EXPECT_GT(b.uprightness(), 0.999f);
}

// ---------------- stunts ----------------

class BikeStunts : public BikeScene {
protected:
    // Highest rise of the bike over `secs` after `start`, and the turn about its right axis.
    struct Flight {
        // Greatest height gained over the starting height, never below zero.
        float rise = 0;
        // Signed whole turns about the bike's right axis: 1 is a full front flip, -1 a full back
        // flip.
        float pitchTurns = 0;
        // Signed sum of the heading changes, so it can go beyond 180.
        float yawDegrees = 0;
    };
    Flight fly(Bike& b, double secs) {
        Flight f;
        float y0 = b.position().y;
        float lastYaw = yawOf(b.heading());
        for (int i = 0; i < static_cast<int>(secs * 60); ++i) {
            // The axis is read before the frame because the bike rotates during it.
            Vec3 right = b.object->transform().right();
            frames(1);
            f.rise = std::max(f.rise, b.position().y - y0);
            // Angular velocity along the axis times 1/60 s gives radians per frame, and dividing
            // by 2 pi gives turns. Spinning at 2 pi rad/s for 60 frames therefore adds up to 1.
            f.pitchTurns += glm::dot(b.body->angularVelocity(), right) / 60.0f / (2 * kPi);
            float yaw = yawOf(b.heading());
            f.yawDegrees += deltaAngle(lastYaw, yaw);
            lastYaw = yaw;
        }
        return f;
    }
};

TEST_F(BikeStunts, BunnyHopClearsHalfAMetreToAMetre) {
    Bike b = addBike();
    seconds(1);
    b.stunts->simplepush();
    Flight f = fly(b, 2);
    EXPECT_GE(f.rise, 0.5f);
    EXPECT_LE(f.rise, 1.0f);
    EXPECT_GT(b.uprightness(), 0.99f);
    EXPECT_NEAR(b.position().y, 0.0f, 0.05f);
}

TEST_F(BikeStunts, FlipsTurnAboutOnceAndLandUpright) {
    // The sign picks the flip and also places the two bikes 20 m apart. Multiplied into the
    // result, it lets either flip pass with 0.75 to 1.25 turns.
    for (float sign : {-1.0f, 1.0f}) {
        Bike b = addBike(Vec3(sign * 10, 0, 0));
        seconds(1);
        if (sign < 0)
            b.stunts->backstunt();
        else
            b.stunts->frontstunt();
        Flight f = fly(b, 3);
        // A back flip turns nose up: about -right.
        EXPECT_NEAR(f.pitchTurns * sign, 1.0f, 0.25f) << sign;
        EXPECT_GT(f.rise, 2.0f) << sign;
        // The flip sequence clears the flag after ten waits of 0.1 s and one of 0.7 s, about 1.7 s
        // in all, well inside the 3 s flight.
        EXPECT_FALSE(b.stunts->stuntIsOn);
        seconds(2);
        EXPECT_GT(b.uprightness(), 0.99f) << sign;
    }
}

TEST_F(BikeStunts, HalfTurnTurnsItRound) {
    Bike b = addBike();
    seconds(1);
    b.stunts->leftstunt();
    Flight f = fly(b, 3);
    // Accepts 135 to 225 degrees. The summed yaw matters here, since yawOf itself jumps just where
    // a half turn ends.
    EXPECT_NEAR(f.yawDegrees, 180.0f, 45.0f);
    seconds(2);
    EXPECT_GT(b.uprightness(), 0.99f);
}

// The marker's local position shifts the centre of mass, with y counted from centreOfMassHeight.
// During a stunt the last value applied stays in force, and the marker's new place takes effect
// only after the flag drops.
TEST_F(BikeStunts, CentreOfMassLeftAloneWhileTheStuntIsOn) {
    Bike b = addBike();
    GameObject& marker = runtime().createObject("CoM", &b.object->transform());
    b.physics->CoM = marker.transform().ref();
    marker.transform().setLocalPosition(Vec3(0.05f, 0.1f, 0));
    frames(2);
    const float base = b.physics->tuning.centreOfMassHeight;
    EXPECT_NEAR(b.body->centerOfMass().x, 0.05f, 1e-5f);
    EXPECT_NEAR(b.body->centerOfMass().y, base + 0.1f, 1e-5f);

    // Set by hand rather than by starting a stunt, whose sequence would push the bike and clear
    // the flag on its own.
    b.stunts->stuntIsOn = true;
    marker.transform().setLocalPosition(Vec3(-0.05f, 0, 0.2f));
    frames(3);
    EXPECT_NEAR(b.body->centerOfMass().x, 0.05f, 1e-5f);
    EXPECT_NEAR(b.body->centerOfMass().y, base + 0.1f, 1e-5f);

    b.stunts->stuntIsOn = false;
    frames(2);
    EXPECT_NEAR(b.body->centerOfMass().x, -0.05f, 1e-5f);
    EXPECT_NEAR(b.body->centerOfMass().z, 0.2f, 1e-5f);
}

TEST_F(BikeStunts, StuntLinkReadsNothingOnceThePedalsAreGone) {
    Bike b = addBike();
    GameObject& crank = runtime().createObject("crank", &b.object->transform());
    auto& pedals = crank.addComponent<StuntPusher>();
    // Replaces the link that addBike made. This StuntPusher has no bike set, so only its flag may
    // be used; its pushing methods would dereference an empty reference.
    b.physics->linkPedalControls(pedals);
    pedals.stuntIsOn = true;
    EXPECT_TRUE(b.physics->stuntIsOn());
    EXPECT_EQ(b.physics->pedalControlsAs<StuntPusher>(), &pedals);
    // The flag is still true at this point, so reading false afterwards shows that the link was
    // dropped and not merely that the stunt had ended.
    crank.destroy();
    frames(1);
    EXPECT_FALSE(b.physics->stuntIsOn());
    EXPECT_EQ(b.physics->pedalControlsAs<StuntPusher>(), nullptr);
    // Without its stunt component the bike still rides and keeps upright.
    b.hub->Vertical = 1;
    seconds(2);
    EXPECT_GT(b.physics->forwardSpeed(), 2.0f);
}

// ---------------- determinism ----------------

struct Pose {
    Vec3 p;
    Quat q;
};

// Plays a fixed minute of input in a world of its own and records the pose of both bikes after
// each frame. Nothing but the frame number drives the input, so two calls differ only if the
// simulation does.
std::vector<Pose> scriptedRide() {
    BikeWorld scene;
    Bike a = scene.addBike(Vec3(0), 0);
    Bike c = scene.addBike(Vec3(3, 0, 0), 0, true);
    std::vector<Pose> poses;
    for (int f = 0; f < 60 * 60; ++f) {
        float t = static_cast<float>(f) / 60.0f;
        for (Bike* b : {&a, &c}) {
            // Input runs in blocks of 240 frames, or 4 s: three with pedalling, then one without.
            // The brake comes on in the second half of the free block, so in the first cycle
            // pedalling stops at frame 720 and braking starts at 841.
            b->hub->Vertical = (f / 240) % 4 == 3 ? 0.0f : 1.0f;
            b->hub->Horizontal = std::sin(t * 0.7f) * (b == &a ? 1.0f : -0.6f);
            b->hub->rearBrakeOn = (f / 240) % 4 == 3 && f % 240 > 120;
        }
        // Hops fall on frames 450, 1350, 2250 and 3150.
        if (f % 900 == 450)
            a.stunts->simplepush();
        if (f == 2000)
            c.stunts->backstunt();
        scene.frames(1);
        for (Bike* b : {&a, &c})
            poses.push_back({b->position(), b->object->transform().rotation()});
    }
    return poses;
}

TEST(BikeDeterminism, SixtySecondRideIsBitIdentical) {
    std::vector<Pose> first = scriptedRide();
    std::vector<Pose> second = scriptedRide();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        // memcmp demands identical bits, where a float comparison would let 0 equal -0. Position
        // and rotation are compared apart, so padding between the members of Pose could not
        // matter. Two poses are stored per frame, hence i / 2.
        ASSERT_EQ(std::memcmp(&first[i].p, &second[i].p, sizeof(Vec3)), 0) << "frame " << i / 2;
        ASSERT_EQ(std::memcmp(&first[i].q, &second[i].q, sizeof(Quat)), 0) << "frame " << i / 2;
    }
    // The ride went somewhere.
    EXPECT_GT(glm::length(first.back().p), 50.0f);
}

} // namespace
} // namespace berm::testing
