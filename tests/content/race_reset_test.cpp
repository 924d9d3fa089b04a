// Resets in a race of two laps: a player put off the road mid-lap goes back to
// the last safe point passed, on the road and facing along it, and the lap
// count is the one ridden; a reset early in lap 2 goes back to the lap's first
// safe point, past the lap line, not to the last one of lap 1 (from which the
// rider would cross the line again and be counted a lap not ridden).
#include "tests/content/game_rig.hpp"

#include <fmt/format.h>

#include "app/simulator/simulator_autopilot.hpp"
#include "platform/physics/physics.hpp"
#include "progression/data_store.hpp"
#include "race/bmx_reset.hpp"
#include "race/pref_keys.hpp"
#include "race/scps_manager.hpp"

namespace {

using content_test::GameRig;

berm::Vec3 level(berm::Vec3 v) {
    v.y = 0;
    return glm::normalize(v);
}

constexpr int kOvalDouble = 2; // racing level 3: the oval, two laps

class RaceReset : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g.waitScene(content::scenes::kMenu, 30));
        berm::PreferenceStore& prefs = g.rt.prefs();
        prefs.SetInt(PrefKeys::StuntMode, 0);
        prefs.SetInt(PrefKeys::Champ, 0);
        prefs.SetInt(PrefKeys::International, 0);
        prefs.SetInt(PrefKeys::GameMode, 0);
        VKT_PlayerPositionManager::currentLevel = kOvalDouble;
        ASSERT_TRUE(g.rt.loadSceneNow(content::scenes::kRace));
        g.run.seconds(0.5); // the bike is put on the grid
        standings = g.rt.findObjectOfType<SCPSManager>(true);
        ASSERT_NE(standings, nullptr);
        ASSERT_EQ(standings->MaxLaps, 2);
        bike = g.player();
        ASSERT_NE(bike, nullptr);
        reset = bike->getComponent<BMX_Reset>();
        ASSERT_NE(reset, nullptr);
        for (int k = 0;; ++k) {
            berm::GameObject* p = g.rt.find(fmt::format("SafePoint {}", k));
            if (!p)
                break;
            safePoints.push_back(p);
        }
        ASSERT_GE(safePoints.size(), 4u);
        ASSERT_TRUE(g.click("StartButton"));
        g.run.seconds(5); // the start lights
        std::vector<berm::Vec3> loop;
        pilot.setup(g.rt, loop);
        ASSERT_TRUE(pilot.ready());
    }

    const Car& player() const {
        for (const Car& c : standings->Cars)
            if (c.Player)
                return c;
        ADD_FAILURE() << "no player in the standings";
        return standings->Cars[0];
    }
    // Rides on autopilot until `done`, for at most `seconds`.
    bool rideUntil(const std::function<bool()>& done, double seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            if (done())
                return true;
            pilot.drive(g.rt, *bike, true);
            g.run.frames(1);
        }
        return done();
    }
    bool tookPoint(std::size_t k) const {
        return reset->ClosestPoint.get() == &safePoints.at(k)->transform();
    }
    // Puts the bike down off the road, lets it settle and presses the reset button.
    void offTheRoadAndReset() {
        berm::Transform& t = bike->transform();
        t.setPosition(t.position() + t.right() * 30.0f + berm::kUp * 0.5f);
        if (auto* body = bike->getComponent<berm::Rigidbody>()) {
            body->setVelocity(berm::Vec3(0));
            body->setAngularVelocity(berm::Vec3(0));
        }
        g.run.seconds(1);
        ASSERT_TRUE(g.click("ResetButton"));
    }
    void expectOn(const berm::GameObject& point) const {
        const berm::Transform& t = bike->transform();
        EXPECT_LT(berm::distance(t.position(), point.transform().position()), 0.3f)
            << "put back at " << point.name();
        EXPECT_GT(glm::dot(t.forward(), point.transform().forward()), 0.99f)
            << "facing along the road";
    }

    GameRig g;
    SCPSManager* standings = nullptr;
    berm::GameObject* bike = nullptr;
    BMX_Reset* reset = nullptr;
    std::vector<berm::GameObject*> safePoints;
    content::Autopilot pilot;
};

TEST_F(RaceReset, GoesBackToTheLastSafePointPassedAndCountsOnlyTheLapsRidden) {
    // Lap 1: past the third safe point, off the road, reset.
    ASSERT_TRUE(rideUntil([&] { return tookPoint(2); }, 60)) << "the bike never reached it";
    offTheRoadAndReset();
    expectOn(*safePoints[2]);
    EXPECT_EQ(player().CurrentLap, 1);
    EXPECT_EQ(Data_Store::Instance->TotalLives, 2);

    // Over the lap line: lap 2, every safe point back, the lap's first one taken.
    ASSERT_TRUE(rideUntil([&] { return player().CurrentLap == 2; }, 120));
    g.run.frames(1);
    for (const berm::GameObject* p : safePoints)
        EXPECT_TRUE(p->activeSelf() || p == safePoints[0]) << p->name() << " re-armed";
    EXPECT_TRUE(tookPoint(0));
    const float pastLine =
        berm::distance(bike->transform().position(), safePoints[0]->transform().position());
    ASSERT_TRUE(rideUntil(
        [&] {
            return berm::distance(bike->transform().position(),
                                  safePoints[0]->transform().position()) > pastLine + 15;
        },
        10));
    ASSERT_FALSE(tookPoint(1));

    // Early in lap 2: back to the lap's first safe point, not over the line again.
    offTheRoadAndReset();
    expectOn(*safePoints[0]);
    EXPECT_EQ(player().CurrentLap, 2);
    EXPECT_FALSE(standings->Finished);
    g.run.seconds(1);
    EXPECT_EQ(player().CurrentLap, 2) << "a lap counted by the reset";
    EXPECT_FALSE(standings->Finished);

    // The race ends only once lap 2 has been ridden past its last safe point.
    bool lastTaken = false;
    ASSERT_TRUE(rideUntil(
        [&] {
            lastTaken = lastTaken || tookPoint(safePoints.size() - 1);
            return standings->Finished;
        },
        120))
        << "the race did not end";
    EXPECT_TRUE(lastTaken);
    EXPECT_EQ(Data_Store::Instance->TotalLives, 1);
}

// Only a crossing along the road starts a lap: backing over the line leaves
// the safe points as they are.
TEST_F(RaceReset, OnlyACrossingAlongTheRoadReArmsTheSafePoints) {
    ASSERT_TRUE(rideUntil([&] { return tookPoint(1) && !safePoints[1]->activeSelf(); }, 60));
    berm::GameObject* line = g.rt.find("FinishLine");
    ASSERT_NE(line, nullptr);
    const berm::Transform& lt = line->transform();
    berm::Transform& t = bike->transform();
    auto putOnTheLine = [&](float heading) {
        t.setPosition(lt.position() + lt.forward() * 30.0f + berm::kUp * 0.1f);
        g.run.frames(2); // out of every trigger
        t.setRotation(lt.rotation() * berm::Euler(0, heading, 0));
        t.setPosition(lt.position() + berm::kUp * 0.1f);
        g.run.frames(2);
    };
    putOnTheLine(180);
    EXPECT_FALSE(safePoints[1]->activeSelf());
    EXPECT_TRUE(tookPoint(1));
    putOnTheLine(0);
    EXPECT_TRUE(safePoints[1]->activeSelf());
    EXPECT_TRUE(tookPoint(0));
}

// The reset key, like the reset button: back to the last safe point passed, on
// the road's centre, heading along it, at rest, whatever state the bike was in
// (here lying against the kerb in a banked bend, still sliding); one press
// spends one reset however long the key is held.
TEST_F(RaceReset, TheResetKeyPutsTheBikeOnTheRoadsCentreHeadingAlongItAtRest) {
    ASSERT_TRUE(rideUntil([&] { return tookPoint(1); }, 60)) << "the bike never reached it";
    pilot.release(g.rt);
    // The computer riders off the road, so that none runs into the bike put back.
    for (const char* tag : {"Opponent_1", "Opponent_2", "Opponent_3"})
        for (berm::GameObject* o : g.rt.findGameObjectsWithTag(tag))
            o->setActive(false);
    g.run.seconds(1);
    const berm::Transform& point = safePoints[1]->transform();
    berm::Transform& t = bike->transform();
    auto* body = bike->getComponent<berm::Rigidbody>();
    ASSERT_NE(body, nullptr);
    for (const float side : {-1.0f, 1.0f}) {
        SCOPED_TRACE(side < 0 ? "left kerb" : "right kerb");
        const int lives = Data_Store::Instance->TotalLives;
        t.setPosition(t.position() + t.right() * (3.5f * side) + berm::kUp * 0.3f);
        t.setRotation(t.rotation() * berm::Euler(0, 70 * side, 75 * side));
        body->setVelocity(t.right() * (3.0f * side) + t.forward() * 2.0f);
        g.run.frames(6);
        ASSERT_GT(glm::length(t.position() - point.position()), 2) << "not there yet";
        g.rt.input().keyDown("r");
        g.run.seconds(0.5);
        g.rt.input().keyUp("r");
        g.run.seconds(0.5); // the other riders are on their way here
        const berm::Vec3 off = t.position() - point.position();
        EXPECT_LT(std::abs(glm::dot(off, point.right())), 0.3f) << "on the road's centre";
        EXPECT_LT(glm::length(off), 0.5f) << "at the safe point";
        EXPECT_GT(glm::dot(level(t.forward()), level(point.forward())), 0.99f)
            << "heading along the road";
        EXPECT_LT(body->speed(), 0.2f) << "at rest";
        EXPECT_GT(glm::dot(t.up(), berm::kUp), 0.99f) << "upright";
        EXPECT_EQ(Data_Store::Instance->TotalLives, lives - 1) << "one reset spent";
    }
}

} // namespace
