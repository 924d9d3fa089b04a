// Track props: the boost strip, the up-and-down mover, the helicopter task,
// the rotator, the scrolling arrow, the demo animation and the collider fit.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bike/keyboard_controls.hpp"
#include "opponents/arrowmove.hpp"
#include "opponents/helicopter.hpp"
#include "opponents/netro.hpp"
#include "opponents/rotate_around.hpp"
#include "opponents/set_collider_size.hpp"
#include "opponents/snow_man_move.hpp"
#include "opponents/weapon_demo_animtion.hpp"
#include "platform/kits/bike_physics.hpp"
#include "platform/kits/rider_input_hub.hpp"
#include "platform/physics/physics.hpp"
#include "platform/runtime/audio.hpp"
#include "platform/runtime/effects.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/ui.hpp"
#include "screens/enemy_counter.hpp"

namespace {

using berm::GameObject;
using berm::Vec3;

// The runner is built from rt, so rt has to stay declared before it. Each test makes its own
// scene, so log lines and objects do not carry over from one test to the next.
struct PropScene {
    berm::Runtime rt;
    berm::HeadlessRunner run{rt};
    std::shared_ptr<berm::CaptureSink> log = std::make_shared<berm::CaptureSink>();

    PropScene() { rt.log().addSink(log); }
    // Counts lines of level Error alone, so tests can compare an exact number even when a
    // component also writes plain log lines, as SnowManMove does.
    int errors() const {
        int n = 0;
        for (const auto& l : log->lines)
            n += l.level == berm::LogLevel::Error;
        return n;
    }
};

// ---- SnowManMove ----

struct SnowCase {
    // Becomes the suffix of the generated test name, so it must be unique in the suite and hold
    // only letters, digits and underscores.
    const char* name;
    float startY;
    float firstMove; // expected change of y in the first frame
    const char* firstLog;
};

class SnowManMoveTest : public ::testing::TestWithParam<SnowCase> {};

// 6 units per second at 1/60 s frames: 0.1 a frame, limits 0 and 2.
constexpr float kSnowStep = 0.1f;

// Starts at x 3 and z 4 rather than 0, so a mover that resets or shifts the other two axes is
// noticed. The limits and speed are set before the first frame runs.
SnowManMove& addSnowMan(PropScene& s, float y) {
    GameObject& o = s.rt.createObject("snowman");
    o.transform().setPosition({3, y, 4});
    auto& m = o.addComponent<SnowManMove>();
    m.Lowerlimit = 0;
    m.Uperlimit = 2;
    m.MoveSpeed = kSnowStep * 60;
    return m;
}

// The log text tells which rule was taken, since two rules can give the same movement: "4" and "2"
// both move down by one step.
TEST_P(SnowManMoveTest, FirstFrameFollowsTheFirstMatchingRule) {
    const SnowCase& c = GetParam();
    PropScene s;
    SnowManMove& m = addSnowMan(s, c.startY);
    s.run.frames(1);
    const Vec3 p = m.transform().position();
    EXPECT_NEAR(p.y - c.startY, c.firstMove, 1e-4f);
    EXPECT_FLOAT_EQ(p.x, 3);
    EXPECT_FLOAT_EQ(p.z, 4);
    // An assertion that ends the test, because back() on an empty vector is undefined.
    ASSERT_FALSE(s.log->lines.empty());
    EXPECT_EQ(s.log->lines.back().text, c.firstLog);
}

// From 1.0 the first frame ends at 0.9 and logs "4", from -0.5 it ends at -0.4 and logs "1", and
// from 2.5 at 2.4 with "2".
INSTANTIATE_TEST_SUITE_P(Rules, SnowManMoveTest,
                         ::testing::Values(SnowCase{"BetweenLimitsMovesDownFirst", 1.0f, -kSnowStep,
                                                    "4"},
                                           SnowCase{"BelowLowerMovesUp", -0.5f, kSnowStep, "1"},
                                           SnowCase{"AboveUpperMovesDown", 2.5f, -kSnowStep, "2"},
                                           // Resting exactly on the lower limit still turns round.
                                           SnowCase{"OnLowerLimitTurnsUp", 0.0f, kSnowStep, "1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SnowManMove, OscillatesBetweenLimitsOvershootingByAtMostOneFrame) {
    PropScene s;
    SnowManMove& m = addSnowMan(s, 1.05f);
    // Inverted extremes, so the first frame replaces both.
    float lowest = 1e9f, highest = -1e9f;
    int turnsAtBottom = 0, turnsAtTop = 0;
    // The direction starts as down because a mover between the limits goes down first. With +1
    // here the first frame would count as a turn at the top.
    float lastY = m.transform().position().y, lastDir = -1;
    for (int i = 0; i < 600; ++i) {
        s.run.frames(1);
        const float y = m.transform().position().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        const float dir = y > lastY ? 1.0f : -1.0f;
        if (dir != lastDir)
            (dir > 0 ? turnsAtBottom : turnsAtTop)++;
        lastDir = dir;
        lastY = y;
    }
    EXPECT_GE(lowest, -kSnowStep - 1e-4f);
    EXPECT_LE(highest, 2 + kSnowStep + 1e-4f);
    // The two checks above only bound the overshoot and would pass for a mover that hardly moves.
    // These two prove that both limits are really reached.
    EXPECT_LT(lowest, 0.0f + 1e-4f);
    EXPECT_GT(highest, 2.0f - 1e-4f);
    // 10 s at 6 units/s over a 2-unit span: several full cycles.
    EXPECT_GE(turnsAtBottom, 5);
    EXPECT_GE(turnsAtTop, 5);
}

// ---- RotateAround ----

TEST(RotateAround, SpinsAboutTheWorldVerticalAtItsSpeed) {
    // Sixty frames make one second, so 50 degrees per second gives a 50 degree turn. The expected
    // rotation has the spin on the left of start, which applies it about the world's axis; on the
    // right it would turn about the sign's own tilted axis.
    PropScene s;
    GameObject& o = s.rt.createObject("sign");
    // Tilted, so a spin about its own up axis would differ from the world's.
    const berm::Quat start = berm::Euler(30, 0, 20);
    o.transform().setRotation(start);
    auto& r = o.addComponent<RotateAround>();
    EXPECT_FLOAT_EQ(r.Speed, 50);
    s.run.frames(60);
    const berm::Quat expected = berm::angleAxis(50, berm::kUp) * start;
    // The tolerance leaves room for the rounding of sixty small rotations added one after the
    // other.
    EXPECT_LT(berm::angleBetween(o.transform().rotation(), expected), 0.05f);
}

// Disabled before the first frame, so not a single update may turn it. The helicopter relies on
// this: its rotors wait disabled until it enables them.
TEST(RotateAround, DisabledRotorStaysStill) {
    PropScene s;
    GameObject& o = s.rt.createObject("rotor");
    auto& r = o.addComponent<RotateAround>();
    r.setEnabled(false);
    s.run.frames(30);
    EXPECT_LT(berm::angleBetween(o.transform().rotation(), berm::identityRotation()), 1e-3f);
}

// ---- Arrowmove ----

TEST(Arrowmove, ScrollsTheRenderersTextureSidewaysFromItsOwnOffset) {
    // Two renderers keep the source and the destination apart: the starting offset comes from the
    // arrow's own material, the scrolled one goes to the sign's. After one second x is 0.25 + 0.5
    // * 1 = 0.75.
    PropScene s;
    GameObject& o = s.rt.createObject("arrow");
    auto& own = o.addComponent<berm::MeshRenderer>();
    own.material().setMainTextureOffset({0.25f, 0.5f});
    GameObject& sign = s.rt.createObject("arrow sign");
    auto& target = sign.addComponent<berm::MeshRenderer>();
    auto& a = o.addComponent<Arrowmove>();
    a.speed = 0.5f;
    a.render = target.ref<berm::Renderer>();
    s.run.frames(60);
    // The field y takes the arrow's 0.5, yet the offset written to the sign has y 0, so only the
    // sideways part is passed on.
    EXPECT_FLOAT_EQ(a.y, 0.5f);
    EXPECT_NEAR(a.x, 0.75f, 1e-4f);
    const berm::Vec2 offset = target.material().getTextureOffset("_MainTex");
    EXPECT_NEAR(offset.x, 0.75f, 1e-4f);
    EXPECT_FLOAT_EQ(offset.y, 0);
}

// Thirty frames but a single error: the report must not be repeated on each update.
TEST(Arrowmove, MissingRendererIsLoggedOnce) {
    PropScene s;
    GameObject& o = s.rt.createObject("arrow");
    o.addComponent<Arrowmove>().speed = 1;
    s.run.frames(30);
    EXPECT_EQ(s.errors(), 1);
}

// ---- Netro ----

struct NetroScene : PropScene {
    // Borrowed pointers to components living in rt. The constructor fills them, and nothing here
    // deletes them.
    GameObject* bike = nullptr;
    berm::BikePhysics* physics = nullptr;
    berm::Collider* bikeCollider = nullptr;
    berm::RiderInputHub* hub = nullptr;
    keyboardControls* keys = nullptr;
    Netro* strip = nullptr;
    Netro* strip2 = nullptr;

    // The hub must exist before the strips are added, because addStrip takes a reference from it.
    // The ground box is 1 high and centred at -0.5, so its top lies at height 0, where the bike is
    // placed.
    NetroScene() {
        berm::PhysicsWorld::install(rt);
        GameObject& ground = rt.createObject("ground");
        ground.addComponent<berm::BoxCollider>().size = Vec3(200, 1, 200);
        ground.transform().setPosition({0, -0.5f, 0});
        bike = &berm::makeBicycle(rt, "bike", Vec3(0), 0);
        bike->setTag("Player");
        physics = bike->getComponent<berm::BikePhysics>();
        bikeCollider = bike->getComponent<berm::Collider>();
        GameObject& hubObject = rt.createObject("gameScenario");
        hub = &hubObject.addComponent<berm::RiderInputHub>();
        hub->currentBicycle = physics->ref<berm::BikePhysics>();
        keys = &hubObject.addComponent<keyboardControls>();
        strip = &addStrip("strip");
        strip2 = &addStrip("strip 2");
        // One frame lets the components start before a test calls the trigger methods by hand.
        run.frames(1);
    }
    Netro& addStrip(const std::string& name) {
        GameObject& o = rt.createObject(name);
        auto& n = o.addComponent<Netro>();
        n._control_hub = hub->ref<berm::RiderInputHub>();
        return n;
    }
    // The whole boosted state at once: leg power up from 2000 to 8000, air resistance down from 6
    // to 1, the throttle held at 1 and the keyboard switched off so it cannot change the throttle.
    // A partial boost counts as not boosted.
    bool boosted() const {
        return physics->LegsPower == 8000 && physics->airRes == 1 && hub->Vertical == 1 &&
               !keys->enabled();
    }
};

struct NetroCase {
    const char* name;
    const char* tag;
    bool ai;
    bool boosts;
    bool readsPower; // defaultlegpower taken from the bike
};

class NetroEntry : public ::testing::TestWithParam<NetroCase> {};

// Calls the trigger method directly, so the rule is tested without any riding. The tag and the AI
// flag are set first because the strip looks at both on entry.
TEST_P(NetroEntry, BoostsOnlyThePlayersOwnBike) {
    const NetroCase& c = GetParam();
    NetroScene s;
    s.bike->setTag(c.tag);
    s.physics->AI = c.ai;
    s.strip->OnTriggerEnter(*s.bikeCollider);
    EXPECT_EQ(s.boosted(), c.boosts);
    // When there is no boost, each part is checked by itself, since boosted() is also false for a
    // half-applied one.
    if (!c.boosts) {
        EXPECT_FLOAT_EQ(s.physics->LegsPower, 2000);
        EXPECT_FLOAT_EQ(s.physics->airRes, 6);
        EXPECT_TRUE(s.keys->enabled());
    }
    // The power is read as soon as the tag is Player, before the AI flag matters. A computer rider
    // tagged Player therefore gives 2000 here without being boosted, and other tags leave the
    // field at 0.
    EXPECT_FLOAT_EQ(s.strip->defaultlegpower, c.readsPower ? 2000 : 0);
}

// Together the rows show that both conditions count: the second has the right tag but is a
// computer rider, the last is no computer rider but has the wrong tag.
INSTANTIATE_TEST_SUITE_P(
    Riders, NetroEntry,
    ::testing::Values(NetroCase{"Player", "Player", false, true, true},
                      NetroCase{"ComputerRiderTaggedPlayer", "Player", true, false, true},
                      NetroCase{"ComputerRider", "Opponent_1", true, false, false},
                      NetroCase{"Untagged", "Untagged", false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The delay is bracketed: 0.1 s before its end the boost still holds, and 0.2 s later, 0.1 s past
// the end, everything is back.
TEST(Netro, LeavingEndsTheStripAndRestoresThePowerAfterTheDelay) {
    NetroScene s;
    s.strip->OnTriggerEnter(*s.bikeCollider);
    ASSERT_TRUE(s.boosted());
    s.strip->OnTriggerExit(*s.bikeCollider);
    EXPECT_TRUE(s.strip->endnitro);
    EXPECT_EQ(s.strip->Player.get(), s.bike);
    s.run.seconds(Netro::kRestoreDelay - 0.1);
    EXPECT_TRUE(s.boosted());
    s.run.seconds(0.2);
    EXPECT_FLOAT_EQ(s.physics->LegsPower, 2000);
    EXPECT_FLOAT_EQ(s.physics->airRes, 6);
    EXPECT_TRUE(s.keys->enabled());
    // This is state shared by all strips, so it has to be empty again or the bike would still
    // count as boosted for the next strip.
    EXPECT_EQ(Netro::boostedBike(), nullptr);
}

// The first entry reads 2000 and multiplies it by 4 to 8000. The second reads 8000 into the field
// but must not multiply again, which would give 32000.
TEST(Netro, SecondEntryAfterLeavingRereadsPowerButNeitherBoostsNorKeepsTheBoost) {
    NetroScene s;
    s.strip->OnTriggerEnter(*s.bikeCollider);
    s.strip->OnTriggerExit(*s.bikeCollider);
    // Back onto the same strip while still boosted: the field reads the boosted power.
    s.strip->OnTriggerEnter(*s.bikeCollider);
    EXPECT_FLOAT_EQ(s.strip->defaultlegpower, 8000);
    EXPECT_FLOAT_EQ(s.physics->LegsPower, 8000);
    s.strip->OnTriggerExit(*s.bikeCollider);
    s.run.seconds(Netro::kRestoreDelay + 0.5);
    // The restore returns to the power before the boost, not the re-read one.
    EXPECT_FLOAT_EQ(s.physics->LegsPower, 2000);
    EXPECT_FLOAT_EQ(s.physics->airRes, 6);
    // A fresh entry after the restore: no boost any more from this strip.
    s.strip->OnTriggerEnter(*s.bikeCollider);
    // The strip has been used up by its first exit, so even a bike back at normal power gets
    // nothing from it.
    EXPECT_FLOAT_EQ(s.physics->LegsPower, 2000);
    EXPECT_TRUE(s.keys->enabled());
}

// Both strips share one boost: entering the second keeps 8000, and the boost lasts until the strip
// left last has run its delay.
TEST(Netro, RidingFromOneStripIntoAnotherNeverMultipliesTwice) {
    NetroScene s;
    s.strip->OnTriggerEnter(*s.bikeCollider);
    s.strip2->OnTriggerEnter(*s.bikeCollider);
    EXPECT_FLOAT_EQ(s.physics->LegsPower, 8000);
    s.strip->OnTriggerExit(*s.bikeCollider);
    // The first strip's restore comes while the bike is still on the second.
    s.run.seconds(Netro::kRestoreDelay + 0.5);
    // The first strip's delay has run out, but the second still holds the bike, so its restore
    // must leave the boost alone.
    EXPECT_TRUE(s.boosted());
    s.strip2->OnTriggerExit(*s.bikeCollider);
    s.run.seconds(Netro::kRestoreDelay + 0.5);
    EXPECT_FLOAT_EQ(s.physics->LegsPower, 2000);
    EXPECT_TRUE(s.keys->enabled());
}

// The hub is needed for the throttle, so without it the strip must not change the bike first and
// then give up. Both bike values are checked for that reason.
TEST(Netro, MissingHubIsLoggedAndChangesNothing) {
    NetroScene s;
    s.strip->_control_hub = nullptr;
    s.strip->OnTriggerEnter(*s.bikeCollider);
    EXPECT_FLOAT_EQ(s.physics->LegsPower, 2000);
    EXPECT_FLOAT_EQ(s.physics->airRes, 6);
    EXPECT_EQ(s.errors(), 1);
}

// Here the physics raises the trigger events instead of the test. The box spans z 5 to 7 and
// heights -0.25 to 1.25, across the path of a bike starting at the origin and heading along z.
TEST(Netro, ThePlayerRidingOverAStripOnTheGroundIsBoosted) {
    NetroScene s;
    GameObject& o = s.rt.createObject("ground strip");
    o.transform().setPosition({0, 0.5f, 6});
    auto& box = o.addComponent<berm::BoxCollider>();
    box.isTrigger = true;
    box.size = Vec3(4, 1.5f, 2);
    auto& strip = o.addComponent<Netro>();
    strip._control_hub = s.hub->ref<berm::RiderInputHub>();
    s.keys->setEnabled(false); // the test pedals the hub itself
    s.hub->Vertical = 1;
    ASSERT_TRUE(s.run.until([&] { return s.physics->LegsPower == 8000; }, 10));
    EXPECT_FLOAT_EQ(s.physics->airRes, 1);
    // endnitro is set on leaving, so this waits until the bike has ridden off the far side. Only
    // then does the restore delay start.
    ASSERT_TRUE(s.run.until([&] { return strip.endnitro; }, 10));
    s.run.seconds(Netro::kRestoreDelay + 0.5);
    EXPECT_FLOAT_EQ(s.physics->LegsPower, 2000);
}

// ---- Helicopter ----

struct HeliScene : PropScene {
    Helicopter* heli = nullptr;
    GameObject* arrow = nullptr;
    RotateAround* large = nullptr;
    RotateAround* small = nullptr;
    berm::AudioSource* sound = nullptr;
    EnemyCounter* counter = nullptr;
    GameObject* player = nullptr;
    berm::Collider* playerCollider = nullptr;

    // The sound does not play on its own and the rotors start disabled, so a test that finds them
    // running knows the helicopter started them.
    HeliScene() {
        GameObject& h = rt.createObject("helicopter");
        sound = &h.addComponent<berm::AudioSource>();
        sound->playOnAwake = false;
        sound->clip = berm::makeAudioClip("rotor", 5);
        sound->loop = true;
        heli = &h.addComponent<Helicopter>();
        arrow = &rt.createObject("arrow");
        heli->PointArrow = arrow->ref();
        large = &addRotor("large");
        small = &addRotor("small");
        heli->LargePropelar = large->gameObject().ref();
        heli->SmallPropelar = small->gameObject().ref();
        // The counter is not handed to the helicopter, which has to find it by itself. That is why
        // a test makes it missing by switching its object off.
        counter = &rt.createObject("counter").addComponent<EnemyCounter>();
        player = &rt.createObject("bike");
        player->setTag("Player");
        playerCollider = &player->addComponent<berm::BoxCollider>();
        run.frames(1);
        // Set after the first frame, so nothing the counter does at its start can overwrite it.
        counter->TaskLeft = 2;
    }
    RotateAround& addRotor(const std::string& name) {
        auto& r = rt.createObject(name).addComponent<RotateAround>();
        r.setEnabled(false);
        return r;
    }
};

// playonce guards the task count: three entries take TaskLeft from 2 to 1 and no further.
TEST(Helicopter, FirstEntryOfThePlayerStartsRotorsSoundAndCountsOneTask) {
    HeliScene s;
    s.heli->OnTriggerEnter(*s.playerCollider);
    EXPECT_TRUE(s.heli->playonce);
    EXPECT_FALSE(s.arrow->activeSelf());
    EXPECT_TRUE(s.large->enabled());
    EXPECT_TRUE(s.small->enabled());
    EXPECT_TRUE(s.sound->isClipPlaying());
    EXPECT_EQ(s.counter->TaskLeft, 1);
    // Later entries change nothing.
    s.heli->OnTriggerEnter(*s.playerCollider);
    s.heli->OnTriggerEnter(*s.playerCollider);
    EXPECT_EQ(s.counter->TaskLeft, 1);
    EXPECT_EQ(s.errors(), 0);
}

TEST(Helicopter, OthersDoNotReachIt) {
    HeliScene s;
    s.player->setTag("Opponent_1");
    s.heli->OnTriggerEnter(*s.playerCollider);
    EXPECT_FALSE(s.heli->playonce);
    EXPECT_TRUE(s.arrow->activeSelf());
    EXPECT_FALSE(s.large->enabled());
    EXPECT_EQ(s.counter->TaskLeft, 2);
}

// One error each for the arrow, the small rotor and the counter. The large rotor and the sound
// must still start, so a missing piece may not end the method early.
TEST(Helicopter, MissingPiecesAreLoggedAndTheRestStillRuns) {
    HeliScene s;
    s.heli->PointArrow = nullptr;
    s.heli->SmallPropelar = nullptr;
    s.counter->gameObject().setActive(false);
    s.heli->OnTriggerEnter(*s.playerCollider);
    EXPECT_TRUE(s.large->enabled());
    EXPECT_TRUE(s.sound->isClipPlaying());
    EXPECT_EQ(s.errors(), 3);
}

// ---- WeaponDemoAnimtion, SetColliderSize ----

TEST(WeaponDemoAnimtion, PlaysTheNamedClip) {
    // The wanted clip is the second in the list, so playing whatever comes first would not pass.
    // The method is called by its name as a string, which has to match the method's spelling.
    PropScene s;
    GameObject& o = s.rt.createObject("weapon");
    auto& anim = o.addComponent<berm::Animation>();
    anim.clips = {{"idle", 1, true}, {"fire", 0.5f, false}};
    auto& demo = o.addComponent<WeaponDemoAnimtion>();
    demo.DemoAnimation = "fire";
    s.run.frames(1);
    EXPECT_TRUE(demo.call("PlayDemoAnimation"));
    EXPECT_TRUE(anim.IsPlaying("fire"));
}

TEST(WeaponDemoAnimtion, WithoutAnAnimationItLogs) {
    PropScene s;
    auto& demo = s.rt.createObject("weapon").addComponent<WeaponDemoAnimtion>();
    demo.PlayDemoAnimation();
    EXPECT_EQ(s.errors(), 1);
}

// No frame runs before the first check, so the fit happens while the component is being added. The
// rectangle and the box must therefore be on the object before it.
TEST(SetColliderSize, FitsTheBoxToTheRectangleOnEveryEnable) {
    PropScene s;
    GameObject& o = s.rt.createObject("button");
    auto& rect = o.addComponent<berm::RectTransform>();
    rect.sizeDelta = {160, 40};
    auto& box = o.addComponent<berm::BoxCollider2D>();
    o.addComponent<SetColliderSize>();
    EXPECT_EQ(box.size, berm::Vec2(160, 40));
    o.setActive(false);
    // Changed while the object is off, so the new size can only arrive through the second enable.
    rect.sizeDelta = {80, 90};
    o.setActive(true);
    EXPECT_EQ(box.size, berm::Vec2(80, 90));
}

// The rectangle is there and only the box is missing, so the single error is about the box.
TEST(SetColliderSize, WithoutABoxItLogs) {
    PropScene s;
    GameObject& o = s.rt.createObject("button");
    o.addComponent<berm::RectTransform>();
    o.addComponent<SetColliderSize>();
    EXPECT_EQ(s.errors(), 1);
}

} // namespace
