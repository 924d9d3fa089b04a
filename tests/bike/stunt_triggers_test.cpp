/*
 * Checks the objects that make bikes do stunts (performStunt, backflipstunt, BunnyRightStunt and
 * nos) and the StuntLevels screen that charges for a league. The triggers are called directly with
 * a rider's collider or a hand-made collision, then frames or physics steps run, and the
 * animator's list of played clips, the hub and the log show the outcome. Table tests build a new
 * StuntWorld or Runtime per row, because clips, logs and saved values would otherwise add up.
 * Missing objects are expected to be logged and skipped.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bike/backflipstunt.hpp"
#include "bike/bunny_right_stunt.hpp"
#include "bike/keyboard_controls.hpp"
#include "bike/nos.hpp"
#include "bike/perform_stunt.hpp"
#include "bike/stunt_levels.hpp"
#include "platform/physics/collision.hpp"
#include "race/pref_keys.hpp"
#include "tests/bike/pedal_rig.hpp"

namespace {

using berm::Vec3;
using namespace berm::testing;

// Riders parked apart on flat ground, each with pedals and rider; the player's
// hub is "gameScenario".
class StuntWorld {
public:
    // Physics is installed before the first collider is created, and the log sink is added early
    // so that later setup messages are caught too.
    StuntWorld() : run_(rt_) {
        berm::PhysicsWorld::install(rt_);
        log_ = std::make_shared<berm::CaptureSink>();
        rt_.log().addSink(log_);
        berm::GameObject& ground = rt_.createObject("ground");
        ground.addComponent<berm::BoxCollider>().size = Vec3(500, 1, 500);
        // The ground box is 1 high, so with its centre at -0.5 its top lies at height 0.
        ground.transform().setPosition(Vec3(0, -0.5f, 0));
    }
    // Riders stand 5 apart along x: the first at 0, the third at 10. The tag and the ai flag are
    // separate arguments because some triggers go by the tag and others by the flag.
    PedalRig& rider(const char* name, bool ai, const char* tag) {
        berm::GameObject& bike =
            berm::makeBicycle(rt_, name, Vec3(static_cast<float>(riders_.size()) * 5, 0, 0));
        bike.setTag(tag);
        // Each rig lives behind its own pointer, so references returned earlier stay valid when
        // the vector grows.
        riders_.push_back(std::make_unique<PedalRig>(rigPedals(rt_, bike, ai)));
        return *riders_.back();
    }
    berm::Collider& colliderOf(const PedalRig& r) {
        return *r.bike->getComponent<berm::BoxCollider>();
    }
    // Copies the animator's record into plain strings, so it can be compared with a Names list in
    // playing order.
    static std::vector<std::string> played(const PedalRig& r) {
        return {r.animator->played().begin(), r.animator->played().end()};
    }

    // Must stay the first member: run_ is built from it, and members are destroyed in reverse
    // order, so the riders go before the runtime they live in.
    berm::Runtime rt_;
    berm::HeadlessRunner run_;
    std::shared_ptr<berm::CaptureSink> log_;
    std::vector<std::unique_ptr<PedalRig>> riders_;
};

// Gives a test one ready world as its fixture; tests that loop over cases make their own
// StuntWorld inside the loop instead.
class StuntScene : public ::testing::Test, public StuntWorld {};

using Names = std::vector<std::string>;

// ---------------- performStunt ----------------

class PerformStuntTest : public StuntScene {
protected:
    // Builds a trigger with a marker child. The flipper is the bike that performs the flip, which
    // need not be the bike that enters.
    performStunt& trigger(bool front, bool back, const PedalRig& flipper) {
        berm::GameObject& o = rt_.createObject("stuntTrigger");
        marker_ = &rt_.createObject("marker", &o.transform());
        auto& t = o.addComponent<performStunt>();
        t.frontflip = front;
        t.backflip = back;
        // Seconds from a computer rider's entry until the trigger is switched off.
        t.aiWheeli_time = 2;
        t._pedalcontroles = flipper.pedals->ref<pedalControls>();
        return t;
    }
    berm::GameObject* marker_ = nullptr;
};

// The entering rider sets off the flip, but the clips are expected on the separate flipper bike.
TEST_F(PerformStuntTest, RidersEnteringMakeTheConfiguredBikeFlip) {
    struct Case {
        const char* name;
        const char* tag;
        bool ai, front, back;
        Names flipperPlays;
    };
    // The tag decides who counts: Player and Opponent set off a flip, while Opponent_1 does
    // nothing even with the ai flag set. With neither flip chosen, a valid rider plays nothing on
    // the flipper.
    const Case cases[] = {
        {"player, back flip",
         "Player",
         false,
         false,
         true,
         {"backflip360", "bannyhope", "bannyhope"}},
        {"player, front flip",
         "Player",
         false,
         true,
         false,
         {"backflip360", "bannyhope", "bannyhope"}},
        {"front wins over back",
         "Player",
         false,
         true,
         true,
         {"backflip360", "bannyhope", "bannyhope"}},
        {"no flip set", "Player", false, false, false, {}},
        {"computer rider",
         "Opponent",
         true,
         false,
         true,
         {"backflip360", "bannyhope", "bannyhope"}},
        {"an untagged object", "Untagged", false, true, true, {}},
        {"a ranked opponent's tag is not counted", "Opponent_1", true, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StuntWorld scene;
        PedalRig& flipper = scene.rider("flipper", true, "Opponent");
        PedalRig& entering = scene.rider("entering", c.ai, c.tag);
        scene.run_.frames(2);
        berm::GameObject& o = scene.rt_.createObject("stuntTrigger");
        auto& t = o.addComponent<performStunt>();
        t.frontflip = c.front;
        t.backflip = c.back;
        t._pedalcontroles = flipper.pedals->ref<pedalControls>();
        t.OnTriggerEnter(scene.colliderOf(entering));
        EXPECT_EQ(played(flipper), c.flipperPlays);
        // Front and back flips play the same clips, so only the direction of the spin tells them
        // apart. This also settles the row where both are set.
        if (c.front && !c.flipperPlays.empty()) {
            // A front flip turns nose down: about +right.
            scene.run_.frames(3);
            EXPECT_GT(glm::dot(flipper.body->angularVelocity(), flipper.bike->transform().right()),
                      0);
        }
    }
}

// Entry only records the rider and hides the marker; the next frame makes that rider pedal, plays
// manual on it and clears the request.
TEST_F(PerformStuntTest, TheFirstComputerRiderPedalsPlaysManualAndRetiresTheTrigger) {
    PedalRig& flipper = rider("flipper", true, "Opponent");
    PedalRig& ai = rider("ai", true, "Opponent");
    run_.frames(2);
    performStunt& t = trigger(false, true, flipper);
    t.OnTriggerEnter(colliderOf(ai));
    EXPECT_TRUE(t.ok);
    EXPECT_TRUE(t.perform);
    EXPECT_EQ(t.bc.get(), ai.physics);
    EXPECT_FALSE(marker_->activeSelf()); // hidden at once
    run_.frames(1);
    EXPECT_EQ(ai.hub->Vertical, 1);
    EXPECT_EQ(played(ai), Names{"manual"});
    EXPECT_FALSE(t.ok);
    EXPECT_FALSE(t.perform);
    // With aiWheeli_time at 2, the trigger is still active after 1.9 s and off once 2.1 s have
    // passed.
    run_.seconds(1.9);
    EXPECT_TRUE(t.gameObject().activeSelf());
    run_.seconds(0.2);
    EXPECT_FALSE(t.gameObject().activeSelf());
    // This world has no SettingController, so the sound is skipped with a message while the rest
    // of the stunt goes on.
    EXPECT_TRUE(log_->contains("performStunt: no SettingController to play the stunt sound"));
}

// The player is its own flipper here. Three passes of three clips make nine, and six seconds, well
// over aiWheeli_time, pass without the trigger being switched off.
TEST_F(PerformStuntTest, ThePlayerIsServedEveryTimeAndNeverRetiresIt) {
    PedalRig& player = rider("player", false, "Player");
    run_.frames(2);
    performStunt& t = trigger(false, true, player);
    for (int pass = 0; pass < 3; ++pass) {
        t.OnTriggerEnter(colliderOf(player));
        run_.seconds(2);
    }
    EXPECT_EQ(player.animator->playCount(), 9);
    EXPECT_TRUE(marker_->activeSelf());
    EXPECT_TRUE(t.gameObject().activeSelf());
    EXPECT_FALSE(t.perform);
}

// Two messages come from the entry itself, for the marker and the flipping bike, and two from the
// next frame, when the rider should pedal and play its clip. The request is cleared even though
// neither could be done.
TEST_F(PerformStuntTest, MissingPiecesAreLoggedNotFollowed) {
    // A computer bike with neither its own hub nor pedals.
    berm::GameObject& bike = berm::makeBicycle(rt_, "bare bike", Vec3(0));
    bike.setTag("Opponent");
    bike.getComponent<berm::BikePhysics>()->AI = true;
    run_.frames(2);
    berm::GameObject& o = rt_.createObject("bare"); // no marker child, no flipping bike
    auto& t = o.addComponent<performStunt>();
    t.backflip = true;
    t.OnTriggerEnter(*bike.getComponent<berm::BoxCollider>());
    EXPECT_TRUE(log_->contains("performStunt on 'bare': no marker child to hide"));
    EXPECT_TRUE(log_->contains("performStunt on 'bare': _pedalcontroles is not set"));
    run_.frames(1);
    EXPECT_TRUE(log_->contains("performStunt: the rider's bike has no RiderInputHub"));
    EXPECT_TRUE(log_->contains("performStunt: the rider's bike has no pedalControls"));
    EXPECT_FALSE(t.ok);
    EXPECT_FALSE(t.perform);
}

// ---------------- backflipstunt ----------------

TEST_F(StuntScene, BackflipTriggerPicksOneOfTheFirstTwoBikes) {
    // Three bikes are listed but only the first two can be picked, so the third must never play a
    // clip.
    PedalRig& a = rider("a", true, "Opponent");
    PedalRig& b = rider("b", true, "Opponent");
    PedalRig& c = rider("c", true, "Opponent");
    PedalRig& entering = rider("entering", true, "Opponent");
    PedalRig& player = rider("player", false, "Player");
    run_.frames(2);
    auto& t = rt_.createObject("flipTrigger").addComponent<backflipstunt>();
    t._padlecontrol = {a.pedals->ref<pedalControls>(), b.pedals->ref<pedalControls>(),
                       c.pedals->ref<pedalControls>()};
    t.OnTriggerEnter(colliderOf(player)); // only computer riders count
    EXPECT_EQ(a.animator->playCount() + b.animator->playCount(), 0);
    // One flip plays three clips, so 20 entries give 60 shared between the first two bikes. With
    // an even pick, the chance that one of them is never chosen is about 1 in 500,000.
    for (int i = 0; i < 20; ++i) {
        t.OnTriggerEnter(colliderOf(entering));
        run_.seconds(2);
    }
    EXPECT_GT(a.animator->playCount(), 0);
    EXPECT_GT(b.animator->playCount(), 0);
    EXPECT_EQ(a.animator->playCount() + b.animator->playCount(), 20 * 3);
    EXPECT_EQ(c.animator->playCount(), 0);
}

TEST_F(StuntScene, BackflipTriggerWithTooFewBikesLogsTheIndex) {
    PedalRig& entering = rider("entering", true, "Opponent");
    run_.frames(2);
    auto& t = rt_.createObject("flipTrigger").addComponent<backflipstunt>();
    // One empty reference covers both failures: index 0 exists but is not set, and index 1 is past
    // the end. Several entries are made so that both picks come up.
    t._padlecontrol = {berm::Ref<pedalControls>()};
    for (int i = 0; i < 10; ++i)
        t.OnTriggerEnter(colliderOf(entering));
    EXPECT_TRUE(log_->contains("index 1 is outside _padlecontrol of 1"));
    EXPECT_TRUE(log_->contains("_padlecontrol[0] is not set"));
}

// ---------------- BunnyRightStunt ----------------

TEST_F(StuntScene, ObstacleMakesComputerRidersHopSideways) {
    // This trigger goes by the bike's AI flag, and the clips are played by the bike that hit the
    // obstacle, not by another one.
    struct Case {
        const char* name;
        bool ai;
        Names plays;
    };
    const Case cases[] = {{"computer", true, {"bannyhope", "bannyhope"}}, {"player", false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StuntWorld scene;
        PedalRig& r = scene.rider("rider", c.ai, c.ai ? "Opponent" : "Player");
        scene.run_.frames(2);
        auto& obstacle = scene.rt_.createObject("obstacle").addComponent<BunnyRightStunt>();
        // Built by hand with the collider and body filled in, so no real crash has to be
        // simulated.
        berm::Collision hit;
        hit.collider = &scene.colliderOf(r);
        hit.rigidbody = r.body;
        obstacle.OnCollisionEnter(hit);
        EXPECT_EQ(played(r), c.plays);
    }
}

TEST_F(StuntScene, ObstacleHitByAComputerBikeWithoutPedalsIsLogged) {
    berm::GameObject& bike = berm::makeBicycle(rt_, "bare", Vec3(0));
    bike.getComponent<berm::BikePhysics>()->AI = true;
    auto& obstacle = rt_.createObject("obstacle").addComponent<BunnyRightStunt>();
    berm::Collision hit;
    // The collision's rigidbody is not set here, so the collider alone has to lead to the bike.
    hit.collider = bike.getComponent<berm::BoxCollider>();
    obstacle.OnCollisionEnter(hit);
    EXPECT_TRUE(log_->contains("BunnyRightStunt: the computer rider's bike has no pedalControls"));
}

// ---------------- nos ----------------

class NosTest : public StuntScene {
protected:
    // The rider is created in the initializer list because player_ is a reference; the world it
    // needs is a base class and therefore already exists.
    NosTest() : player_(rider("player", false, "Player")) {
        keys_ = &player_.hub->gameObject().addComponent<keyboardControls>();
        berm::GameObject& button = rt_.createObject("nosButton");
        gauge_ = &button.addComponent<berm::Image>();
        boost_ = &button.addComponent<nos>();
        boost_->fill = gauge_->ref<berm::Image>();
        boost_->mContol_hub = player_.hub->ref<berm::RiderInputHub>();
        boost_->decFactor = 0.25f; // exact in binary, so the gauge hits 0 exactly
        // Half the drain rate: a full gauge empties in 4 physics steps and refills in 8.
        boost_->incFactor = 0.125f;
        physicsStep(rt_, 2);
    }
    PedalRig& player_;
    keyboardControls* keys_ = nullptr;
    berm::Image* gauge_ = nullptr;
    nos* boost_ = nullptr;
};

// Pressing switches the keyboard mapping off, so that it cannot overwrite the full pedalling the
// boost writes in each step.
TEST_F(NosTest, HeldItDrainsForcingFullPedallingThenRefillsOnRelease) {
    EXPECT_TRUE(boost_->call("press"));
    EXPECT_EQ(played(player_), Names{"manual"});
    EXPECT_FALSE(keys_->enabled());
    const float want[] = {0.75f, 0.5f, 0.25f, 0};
    for (float w : want) {
        // Cleared before each step, so a 1 afterwards proves that this step wrote it again.
        player_.hub->Vertical = 0;
        physicsStep(rt_);
        EXPECT_EQ(gauge_->fillAmount(), w);
        EXPECT_EQ(player_.hub->Vertical, 1);
        // The keyboard is still off in the step that brings the gauge to 0; the boost ends in the
        // step after that, which finds it empty.
        EXPECT_FALSE(keys_->enabled());
    }
    // Empty: the boost lets go by itself.
    physicsStep(rt_);
    EXPECT_TRUE(log_->contains("dfdfs"));
    EXPECT_FALSE(boost_->pressingState);
    EXPECT_TRUE(keys_->enabled());
    // Refilling starts in the step after the boost let go, so the first value is one increment
    // above 0.
    const float refill[] = {0.125f, 0.25f, 0.375f};
    for (float w : refill) {
        physicsStep(rt_);
        EXPECT_EQ(gauge_->fillAmount(), w);
    }
    // Twenty more steps would add 2.5 to the 0.375 already there, so the result shows the cap at
    // 1.
    physicsStep(rt_, 20);
    EXPECT_EQ(gauge_->fillAmount(), 1); // never above full
}

TEST_F(NosTest, PressedEmptyItPlaysNothingAndLetsGoNextStep) {
    gauge_->setFillAmount(0);
    // Refilling is turned off so that the gauge is sure to be empty when the next step looks at
    // it.
    boost_->incFactor = 0;
    boost_->press();
    EXPECT_EQ(player_.animator->playCount(), 0);
    EXPECT_TRUE(keys_->enabled());
    // The press is still recorded although nothing was played and the keyboard stayed on; the next
    // step clears it and logs once.
    EXPECT_TRUE(boost_->pressingState);
    physicsStep(rt_);
    EXPECT_EQ(log_->count("dfdfs"), 1);
    EXPECT_FALSE(boost_->pressingState);
    EXPECT_TRUE(keys_->enabled());
}

TEST_F(NosTest, ReleaseGivesTheKeyboardBack) {
    boost_->press();
    physicsStep(rt_);
    EXPECT_FALSE(keys_->enabled());
    EXPECT_TRUE(boost_->call("release"));
    EXPECT_TRUE(keys_->enabled());
    EXPECT_FALSE(boost_->pressingState);
    physicsStep(rt_);
    // One step of boost takes 1 down to 0.75, and one step after release adds 0.125.
    EXPECT_EQ(gauge_->fillAmount(), 0.875f);
}

// ---------------- StuntLevels ----------------

struct EntryCase {
    // The text a button passes: a league and a price, separated by a comma.
    const char* arg;
    float score;
    // Whether the text parses, not whether the player can pay: a price above the score still
    // starts the league.
    bool accepted;
    float wantScore;
    int wantLeague;
};

TEST(StuntLevelsEntry, ChargesTheFeeAndStartsTheLeague) {
    // No accepted row writes 7, so finding it afterwards shows that a rejected entry left the
    // saved league alone.
    constexpr int kBefore = 7; // the league saved before the button
    // A price is taken only if the score covers it: 500 - 200 leaves 300, 500 - 500 leaves exactly
    // 0, and 500 against 300 takes nothing. Spaces around the numbers are accepted. Missing or
    // extra parts, other separators, fractions, negative numbers and a league too large for a
    // 32-bit int are refused.
    const EntryCase cases[] = {
        {"2,500", 300, true, 300, 2}, // cannot pay: nothing charged, still starts
        {"1,200", 500, true, 300, 1},
        {"3,500", 500, true, 0, 3},
        {"0,0", 100, true, 100, 0},
        {" 4 , 50 ", 100, true, 50, 4},
        {"", 300, false, 300, kBefore},
        {"2", 300, false, 300, kBefore},
        {"2,", 300, false, 300, kBefore},
        {",500", 300, false, 300, kBefore},
        {"a,b", 300, false, 300, kBefore},
        {"2,500,1", 300, false, 300, kBefore},
        {"2;500", 300, false, 300, kBefore},
        {"2.5,100", 300, false, 300, kBefore},
        {"-1,100", 300, false, 300, kBefore},
        {"2,-500", 300, false, 300, kBefore}, // a negative price would pay the player
        {"99999999999,1", 300, false, 300, kBefore},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.arg);
        berm::Runtime rt;
        berm::HeadlessRunner run(rt);
        auto log = std::make_shared<berm::CaptureSink>();
        rt.log().addSink(log);
        rt.prefs().SetFloat(PrefKeys::TotalScore, c.score);
        rt.prefs().SetInt(PrefKeys::Leauge, kBefore);
        berm::GameObject& loading = rt.createObject("loading");
        // Starts hidden, so being active afterwards shows that the entry was accepted.
        loading.setActive(false);
        auto& screen = rt.createObject("stuntScreen").addComponent<StuntLevels>();
        screen.loading = loading.ref();
        run.frames(1);
        // After the first frame, fee holds the player's saved score, not the price of a league.
        EXPECT_EQ(screen.fee, c.score);
        // Called by name with a string argument, so the lookup of the method is tested along with
        // the parsing.
        EXPECT_TRUE(screen.call("loadchamiopnship", std::string(c.arg)));
        EXPECT_EQ(rt.prefs().GetFloat(PrefKeys::TotalScore), c.wantScore);
        EXPECT_EQ(rt.prefs().GetInt(PrefKeys::Leauge), c.wantLeague);
        EXPECT_EQ(loading.activeSelf(), c.accepted);
        EXPECT_EQ(log->contains("is not a league and a price"), !c.accepted);
    }
}

// The score changes from 1000 to 2000 after the screen has read it. The price of 500 must come off
// the current score, leaving 1500; the value read earlier would leave 500.
TEST(StuntLevelsEntry, LogsBothPartsAndChargesTheBalanceAsItStands) {
    berm::Runtime rt;
    berm::HeadlessRunner run(rt);
    auto log = std::make_shared<berm::CaptureSink>();
    rt.log().addSink(log);
    rt.prefs().SetFloat(PrefKeys::TotalScore, 1000);
    berm::GameObject& loading = rt.createObject("loading");
    loading.setActive(false);
    auto& screen = rt.createObject("stuntScreen").addComponent<StuntLevels>();
    screen.loading = loading.ref();
    run.frames(1);
    rt.prefs().SetFloat(PrefKeys::TotalScore, 2000); // a reward on this screen
    screen.loadchamiopnship("1,500");
    EXPECT_EQ(rt.prefs().GetFloat(PrefKeys::TotalScore), 1500);
    EXPECT_TRUE(log->contains("1 First"));
    EXPECT_TRUE(log->contains("500 Second"));
}

// The loading object is checked before anything is charged or saved, so a valid entry leaves the
// score at 1000 and the league, which was never written, reads as 0.
TEST(StuntLevelsEntry, WithoutALoadingObjectNothingIsCharged) {
    berm::Runtime rt;
    berm::HeadlessRunner run(rt);
    auto log = std::make_shared<berm::CaptureSink>();
    rt.log().addSink(log);
    rt.prefs().SetFloat(PrefKeys::TotalScore, 1000);
    auto& screen = rt.createObject("stuntScreen").addComponent<StuntLevels>();
    run.frames(1);
    screen.loadchamiopnship("1,500");
    EXPECT_EQ(rt.prefs().GetFloat(PrefKeys::TotalScore), 1000);
    EXPECT_EQ(rt.prefs().GetInt(PrefKeys::Leauge), 0);
    EXPECT_TRUE(log->contains("StuntLevels: loading is not set"));
}

} // namespace
