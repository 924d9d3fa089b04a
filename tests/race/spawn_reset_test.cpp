// The player's bike in a race scene: choosing and wiring it, placing it on the
// running level's start point, the level's props, the standings switch, and the
// stunt levels' safe points, resets and fall zones.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <functional>

#include "ads/ad_manager.hpp"
#include "bike/keyboard_controls.hpp"
#include "bike/pedal_controls.hpp"
#include "platform/kits/bike_camera_rig.hpp"
#include "platform/kits/bike_physics.hpp"
#include "platform/kits/rider_input_hub.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime/effects_camera.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/ui.hpp"
#include "progression/data_store.hpp"
#include "race/bmx_reset.hpp"
#include "race/game_fail.hpp"
#include "race/player_position_manager.hpp"
#include "race/pref_keys.hpp"
#include "race/scps_manager.hpp"
#include "race/truck_switch_manager.hpp"
#include "race/vkt_game_manager.hpp"
#include "race/vkt_player_position_manager.hpp"
#include "race/vkt_truck_switch_manager.hpp"

namespace {

using berm::GameObject;
using berm::Vec3;

constexpr int kBikes = 5;
constexpr int kRiders = 2;
constexpr int kLevels = 3;
// Tests subtract this from a delay to stop one frame before it ends, then run one more frame to
// pin the event to that frame.
constexpr double kFrame = berm::HeadlessRunner::kFrame;

// Picks which pair of switch and position manager the scene builds: the VKT_ classes for Newer,
// their counterparts without the prefix for Older.
enum class Family { Newer, Older };

// The defaults describe a non-stunt scene with the first bike, rider and level, so a test names
// only what differs. Designated initialisers must follow the order of declaration here. A
// levelItemCount below kLevels gives a level that has a start point but no props.
struct SceneSetup {
    int gameMode = 1;
    bool stunt = false;
    int selectedTruck = 0;
    int selectedHuman = 0;
    int currentLevel = 0;
    int levelItemCount = kLevels;
    Family family = Family::Newer;
};

// Each level has its own position, for example (20, 0, 5) for level 2, so a bike placed on the
// wrong level's start fails the pose check.
Vec3 startPosition(int level) {
    return Vec3(10.0f * static_cast<float>(level), 0, 5);
}
// Gives 30, 75 and 120 degrees for levels 0 to 2. Level 0 is not at zero, so a heading that was
// never applied is noticed there too.
float startHeading(int level) {
    return 30.0f + 45.0f * static_cast<float>(level);
}

// The choice of bike and level outlives a scene; each test puts it back.
class SavedChoice {
public:
    SavedChoice() = default;
    ~SavedChoice() {
        VKT_TruckSwitchManager::SELECTED_TRUCK = truck_;
        VKT_TruckSwitchManager::SELECTED_HUMAN = human_;
        VKT_PlayerPositionManager::currentLevel = level_;
        TruckSwitchManager::SELECTED_TRUCK = olderTruck_;
        TruckSwitchManager::SELECTED_HUMAN = olderHuman_;
        PlayerPositionManager::currentLevel = olderLevel_;
    }
    // A copy would write the statics back a second time, at the end of its own life, and could
    // undo a later choice.
    SavedChoice(const SavedChoice&) = delete;
    SavedChoice& operator=(const SavedChoice&) = delete;

private:
    // The initialisers read the statics at the moment of construction, so the object must exist
    // before the test writes any of them.
    int truck_ = VKT_TruckSwitchManager::SELECTED_TRUCK;
    int human_ = VKT_TruckSwitchManager::SELECTED_HUMAN;
    int level_ = VKT_PlayerPositionManager::currentLevel;
    int olderTruck_ = TruckSwitchManager::SELECTED_TRUCK;
    int olderHuman_ = TruckSwitchManager::SELECTED_HUMAN;
    int olderLevel_ = PlayerPositionManager::currentLevel;
};

// A race scene with every bike the player can own (each with two riders, a
// crank, a steering camera and a body to follow), one start point and one prop
// set per level, the standings, the wallet, the controller and a fall zone.
class SpawnScene {
    // Declared first on purpose: it records the statics before the constructor body overwrites
    // them, and it is destroyed last, so the scene's choice stays in force while the runtime and
    // its objects are torn down.
    SavedChoice saved_;

public:
    // Preferences and statics are written before build(), because the components take their choice
    // from them while the scene is being created.
    explicit SpawnScene(const SceneSetup& setup) : setup_(setup) {
        log = std::make_shared<berm::CaptureSink>();
        rt.log().addSink(log);
        rt.prefs().SetInt(PrefKeys::GameMode, setup.gameMode);
        rt.prefs().SetInt(PrefKeys::StuntMode, setup.stunt ? 1 : 0);
        // Each family reads its own statics; the other family's are left alone.
        if (setup.family == Family::Newer) {
            VKT_TruckSwitchManager::SELECTED_TRUCK = setup.selectedTruck;
            VKT_TruckSwitchManager::SELECTED_HUMAN = setup.selectedHuman;
            VKT_PlayerPositionManager::currentLevel = setup.currentLevel;
        } else {
            TruckSwitchManager::SELECTED_TRUCK = setup.selectedTruck;
            TruckSwitchManager::SELECTED_HUMAN = setup.selectedHuman;
            PlayerPositionManager::currentLevel = setup.currentLevel;
        }
        build();
    }

    // Declared before the runner, which keeps working on this runtime and must be destroyed first.
    berm::Runtime rt;
    berm::HeadlessRunner run{rt};
    std::shared_ptr<berm::CaptureSink> log;

    Data_Store* wallet = nullptr;
    Morvane::AdManager* ads = nullptr;
    VKT_GameManager* game = nullptr;
    berm::Text* resetCount = nullptr;
    GameObject* failedMenu = nullptr;
    SCPSManager* standings = nullptr;
    berm::RiderInputHub* hub = nullptr;
    keyboardControls* keys = nullptr;
    berm::BikeCameraRig* rig = nullptr;
    GameObject* resetButton = nullptr;
    GameObject* blockOut = nullptr;
    // Only the switch of the chosen family is built; the other pointer stays null. The block-out
    // object above likewise exists only in the older family's scene.
    VKT_TruckSwitchManager* bikeSwitch = nullptr;
    TruckSwitchManager* olderSwitch = nullptr;
    GAME_Fail* fallZone = nullptr;

    // Shortcuts to one bike's parts, so that tests need not search the hierarchy. The runtime owns
    // the objects, and the struct may be copied freely.
    struct Bike {
        GameObject* root = nullptr;
        std::vector<GameObject*> riders;
        pedalControls* pedals = nullptr;
        berm::Camera* camera = nullptr;
        GameObject* body = nullptr;
        BMX_Reset* reset = nullptr;
        berm::BikePhysics* physics = nullptr;
        berm::Collider* collider = nullptr;
    };
    std::vector<Bike> bikes;
    // Kept as references rather than raw pointers because the spawn destroys the start points and
    // props of the other levels; a reference can tell that its object is gone.
    std::vector<berm::Ref<GameObject>> startPoints;
    std::vector<berm::Ref<GameObject>> props;

    // Uses the setup, not the static, so it still names the original bike after a test changes
    // SELECTED_TRUCK. An index outside the bikes makes at() throw, and -1 does too, since the cast
    // turns it into a huge value.
    const Bike& chosen() const { return bikes.at(static_cast<std::size_t>(setup_.selectedTruck)); }

    // Runs the first frame, then frames until `seconds` after it.
    void runAfterFirstFrame(double seconds) {
        // The first frame is run apart because the delays are measured from it. Adding 0.5 rounds
        // to the nearest frame count: a quotient of 11.9999 gives 12, where plain truncation would
        // give 11.
        run.frames(1);
        run.frames(static_cast<int>(seconds / kFrame + 0.5));
    }

    // A safe point the bike can pass: a trigger tagged "safepoints".
    berm::BoxCollider& makeSafePoint(const std::string& name, const Vec3& at, float heading) {
        // The collider keeps its default size, since pass() calls the handlers directly and does
        // not depend on an overlap.
        GameObject& point = rt.createObject(name);
        point.setTag("safepoints");
        point.transform().setPosition(at);
        point.transform().setEulerAngles(Vec3(0, heading, 0));
        auto& trigger = point.addComponent<berm::BoxCollider>();
        trigger.isTrigger = true;
        return trigger;
    }

    // The chosen bike rides through a safe point.
    void pass(berm::BoxCollider& point) {
        // Enter comes before exit, as on a real ride through. The bike itself is not moved, so a
        // later reset has to fetch the pose from the point.
        chosen().reset->OnTriggerEnter(point);
        chosen().reset->OnTriggerExit(point);
    }

    // The chosen bike drops into the fall zone.
    void fall() {
        // Moving the bike down first makes the outcome visible: after a reset it stands at the
        // safe point, and without one it is still at y = -30.
        chosen().root->transform().setPosition(Vec3(0, -30, 0));
        fallZone->OnTriggerEnter(*chosen().collider);
    }

    // Compares the whole text at any log level, while errorMentions() looks for a part of the text
    // among errors only.
    int lines(const std::string& text) const {
        return static_cast<int>(
            std::count_if(log->lines.begin(), log->lines.end(),
                          [&](const berm::LogLine& l) { return l.text == text; }));
    }
    bool errorMentions(const std::string& text) const {
        return std::any_of(log->lines.begin(), log->lines.end(), [&](const berm::LogLine& l) {
            return l.level == berm::LogLevel::Error && l.text.find(text) != std::string::npos;
        });
    }
    int liveStartPoints() const { return liveCount(startPoints); }
    int liveProps() const { return liveCount(props); }

private:
    // A reference converts to false once its object has been destroyed. Hidden objects still count
    // as live.
    static int liveCount(const std::vector<berm::Ref<GameObject>>& objects) {
        return static_cast<int>(
            std::count_if(objects.begin(), objects.end(), [](const auto& o) { return bool(o); }));
    }

    void build() {
        // The scope spans the whole build because components are added first and their references
        // filled in afterwards. Tests expect the bike to be wired once the constructor returns, so
        // every reference has to be set before this scope closes.
        berm::Runtime::BuildScope scope(rt);
        wallet = &rt.createObject("wallet").addComponent<Data_Store>();
        ads = &rt.createObject("ads").addComponent<Morvane::AdManager>();

        GameObject& ui = rt.createObject("ui");
        resetButton = &rt.createObject("ResetButton", &ui.transform());
        failedMenu = &rt.createObject("levelFailedMenu", &ui.transform());
        failedMenu->setActive(false);
        resetCount = &rt.createObject("ResetCount", &ui.transform()).addComponent<berm::Text>();

        game = &rt.createObject("GameManager").addComponent<VKT_GameManager>();
        game->levelFailedMenu = failedMenu->ref();
        game->ResetCount_Txt = resetCount->ref<berm::Text>();

        GameObject& scenario = rt.createObject("gameScenario");
        hub = &scenario.addComponent<berm::RiderInputHub>();
        keys = &scenario.addComponent<keyboardControls>();
        GameObject& cameraRig = rt.createObject("cameraRig");
        rig = &cameraRig.addComponent<berm::BikeCameraRig>();

        standings = &rt.createObject("standings").addComponent<SCPSManager>();
        // Disabled here so that finding it enabled later proves the spawn switched it on.
        standings->setEnabled(false);

        GameObject& holder = rt.createObject("PlayerHolder");
        for (int k = 0; k < kBikes; ++k) {
            Bike b;
            // The bikes are parked at x = 100 to 140 and z = -50, far from the start points at x =
            // 0 to 20, so one that was never placed cannot pass a pose check by chance.
            b.root = &berm::makeBicycle(rt, "bike" + std::to_string(k),
                                        Vec3(100.0f + 10.0f * static_cast<float>(k), 0, -50), 0,
                                        &holder.transform());
            b.root->setTag("Player");
            b.physics = b.root->getComponent<berm::BikePhysics>();
            b.collider = b.root->getComponent<berm::Collider>();
            for (int h = 0; h < kRiders; ++h) {
                GameObject& rider = rt.createObject(
                    "rider" + std::to_string(k) + "_" + std::to_string(h), &b.root->transform());
                // Both riders start hidden, so the active one shows which rider the spawn chose.
                rider.setActive(false);
                b.riders.push_back(&rider);
            }
            b.pedals =
                &rt.createObject("crank", &b.root->transform()).addComponent<pedalControls>();
            b.camera = &rt.createObject("cam", &b.root->transform()).addComponent<berm::Camera>();
            b.body = &rt.createObject("body", &b.root->transform());
            b.reset = &b.root->addComponent<BMX_Reset>();
            b.reset->PlayerHolder = holder.ref();
            b.reset->ResetButton = resetButton->ref();
            // Hidden only after its parts have been attached. The spawn is expected to activate
            // the chosen bike and leave the rest alone.
            b.root->setActive(false);
            bikes.push_back(b);
        }

        GameObject& track = rt.createObject("track");
        for (int level = 0; level < kLevels; ++level) {
            GameObject& start =
                rt.createObject("start" + std::to_string(level), &track.transform());
            start.transform().setPosition(startPosition(level));
            start.transform().setEulerAngles(Vec3(0, startHeading(level), 0));
            startPoints.push_back(start.ref());
        }
        // This count comes from the setup and may be smaller than the number of start points.
        for (int level = 0; level < setup_.levelItemCount; ++level) {
            GameObject& set = rt.createObject("props" + std::to_string(level), &track.transform());
            set.setActive(false);
            props.push_back(set.ref());
        }

        GameObject& zone = rt.createObject("fallZone");
        zone.addComponent<berm::BoxCollider>().isTrigger = true;
        fallZone = &zone.addComponent<GAME_Fail>();
        fallZone->ResetButton = resetButton->ref();

        // The switches are built last because wire() and place() copy references to the bikes,
        // start points and props made above.
        if (setup_.family == Family::Newer)
            buildNewerSwitch(holder);
        else
            buildOlderSwitch(holder);
    }

    // One template serves both switch classes, which share field names. Entry k of myPlayers, body
    // and AllPlayers belongs to bike k, so one SELECTED_TRUCK value selects matching parts from
    // all three lists.
    template <class Switch> void wire(Switch& s) {
        for (const Bike& b : bikes) {
            typename Switch::player p;
            p.model = b.root->ref();
            for (GameObject* r : b.riders)
                p.human.push_back(r->ref());
            p.pedel = b.pedals->template ref<pedalControls>();
            p.cameraa = b.camera->gameObject().ref();
            s.myPlayers.push_back(p);
            s.body.push_back(b.body->transform().ref());
            s.AllPlayers.push_back(b.root->ref());
        }
        s.cameraChangerScript = rig->template ref<berm::BikeCameraRig>();
        s.cHub = hub->template ref<berm::RiderInputHub>();
        s.keyboard = keys->template ref<keyboardControls>();
    }

    // Both lists are filled in level order, so currentLevel indexes them alike. They are checked
    // separately when the prop list is the shorter one.
    template <class Positions> void place(Positions& p) {
        for (const auto& s : startPoints)
            p.playerPositions.push_back(s);
        for (const auto& s : props)
            p.levelItems.push_back(s);
    }

    void buildNewerSwitch(GameObject& holder) {
        bikeSwitch = &rt.createObject("bikeSwitch").addComponent<VKT_TruckSwitchManager>();
        wire(*bikeSwitch);
        auto& positions = rt.createObject("positions").addComponent<VKT_PlayerPositionManager>();
        place(positions);
        positions.playerHolder = holder.ref();
        positions.mTruckSwitchManager = bikeSwitch->ref<VKT_TruckSwitchManager>();
        // The controller needs the switch as well: its ResetBtn() is used by the stunt tests to
        // put the bike back.
        game->_TruckSwitchmanager = bikeSwitch->ref<VKT_TruckSwitchManager>();
    }

    void buildOlderSwitch(GameObject& holder) {
        olderSwitch = &rt.createObject("bikeSwitch").addComponent<TruckSwitchManager>();
        wire(*olderSwitch);
        blockOut = &rt.createObject("blockOut");
        // Hidden at first, so a test that finds it shown after the build knows that the older
        // position manager did it.
        blockOut->setActive(false);
        auto& positions = rt.createObject("positions").addComponent<PlayerPositionManager>();
        place(positions);
        positions.playerHolder = holder.ref();
        positions.blockOut = blockOut->ref();
        positions.mTruckSwitchManager = olderSwitch->ref<TruckSwitchManager>();
    }

    SceneSetup setup_;
};

void expectPose(const berm::Transform& t, const Vec3& position, float heading) {
    EXPECT_NEAR(t.position().x, position.x, 1e-4f);
    EXPECT_NEAR(t.position().y, position.y, 1e-4f);
    EXPECT_NEAR(t.position().z, position.z, 1e-4f);
    const berm::Quat want = berm::Euler(Vec3(0, heading, 0));
    // A quaternion and its negative describe the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle between the two, so a tolerance of 1e-4 accepts a
    // difference of about 1.6 degrees.
    EXPECT_NEAR(std::abs(glm::dot(t.rotation(), want)), 1.0f, 1e-4f);
}

// ---- choosing, wiring and placing the bike ----

struct SpawnCase {
    const char* name;
    int bike;
    int rider;
    int level;
    bool stunt;
};

TEST(BikeSpawn, ChosenBikeIsWiredOnCreationAndPlacedOnTheLevelStartAfterAFifthOfASecond) {
    // The cases cover both ends of the bike and level ranges, both riders, and both racing and
    // stunt mode.
    const SpawnCase cases[] = {
        {"first bike, first level, race", 0, 0, 0, false},
        {"third bike, second level, race", 2, 1, 1, false},
        {"last bike, last level, stunt", 4, 0, 2, true},
    };
    for (const SpawnCase& c : cases) {
        SCOPED_TRACE(c.name);
        SpawnScene scene({.gameMode = 1,
                          .stunt = c.stunt,
                          .selectedTruck = c.bike,
                          .selectedHuman = c.rider,
                          .currentLevel = c.level});
        const auto& bike = scene.chosen();
        GameObject* rider = bike.riders[static_cast<std::size_t>(c.rider)];

        // Wired on creation, still hidden.
        EXPECT_EQ(scene.bikeSwitch->currentCycle.get(), bike.root);
        EXPECT_EQ(scene.bikeSwitch->currentHuman.get(), rider);
        EXPECT_EQ(scene.hub->currentBicycle.get(), bike.physics);
        EXPECT_EQ(bike.pedals->playerName, rider->name());
        EXPECT_EQ(bike.pedals->veloMan.get(), &rider->transform());
        EXPECT_EQ(scene.rig->steeringCamera.get(), bike.camera);
        EXPECT_EQ(scene.rig->cameraTarget.get(), &bike.body->transform());
        EXPECT_EQ(scene.rt.app().sleepTimeout, berm::kSleepNeverSleep);
        EXPECT_FALSE(bike.root->activeSelf());

        // One frame short of 0.2 s after the first frame nothing has moved.
        scene.runAfterFirstFrame(0.2 - kFrame);
        EXPECT_FALSE(bike.root->activeSelf());
        EXPECT_EQ(scene.liveStartPoints(), kLevels);
        EXPECT_FALSE(scene.standings->enabled());

        scene.run.frames(1);
        EXPECT_TRUE(bike.root->activeInHierarchy());
        EXPECT_TRUE(rider->activeInHierarchy());
        // The expression 1 - rider names the other rider only while there are exactly two; change
        // it together with kRiders.
        EXPECT_FALSE(bike.riders[static_cast<std::size_t>(1 - c.rider)]->activeSelf());
        expectPose(bike.root->transform(), startPosition(c.level), startHeading(c.level));
        for (int other = 0; other < kBikes; ++other)
            if (other != c.bike) {
                EXPECT_FALSE(scene.bikes[static_cast<std::size_t>(other)].root->activeSelf());
            }

        // One start point and one prop set are left: the running level's.
        scene.run.frames(1);
        // The frame just run lets the destruction of the other levels' objects take effect before
        // the references are read. For level 1 the expected pattern is gone, live, gone.
        for (int level = 0; level < kLevels; ++level) {
            const auto i = static_cast<std::size_t>(level);
            EXPECT_EQ(bool(scene.startPoints[i]), level == c.level) << "start point " << level;
            EXPECT_EQ(bool(scene.props[i]), level == c.level) << "props " << level;
        }
        EXPECT_TRUE(scene.props[static_cast<std::size_t>(c.level)]->activeSelf());
        // The standings run in the racing modes only.
        EXPECT_EQ(scene.standings->enabled(), !c.stunt);
        // These are the array names that an index error would mention, so valid choices must log
        // none of them.
        for (const char* field : {"myPlayers", "human", "playerPositions", "levelItems"})
            EXPECT_FALSE(scene.errorMentions(field)) << field;
    }
}

TEST(BikeSpawn, CameraRigWaitsForTheFirstFrameInTheFreeRideRaceType) {
    // Modes 1 to 3 serve as the comparison: their rig is already on before any frame has run,
    // which shows that the wait belongs to mode 0 alone.
    for (int gameMode : {0, 1, 2, 3}) {
        SCOPED_TRACE(gameMode);
        SpawnScene scene({.gameMode = gameMode});
        EXPECT_EQ(scene.rig->enabled(), gameMode != 0);
        scene.run.frames(1);
        EXPECT_TRUE(scene.rig->enabled());
    }
}

TEST(BikeSpawn, RaceTrackingStartsFourSecondsAfterTheFirstFrame) {
    SpawnScene scene({});
    EXPECT_FALSE(scene.bikeSwitch->activates);
    // Stopping one frame short and then running a single frame pins the change to one frame, so a
    // delay that is too short fails just as one that is too long.
    scene.runAfterFirstFrame(4.0 - kFrame);
    EXPECT_FALSE(scene.bikeSwitch->activates);
    scene.run.frames(1);
    EXPECT_TRUE(scene.bikeSwitch->activates);
}

// ---- stunt levels: safe points, resets, fall zones ----

class StuntLevel : public ::testing::Test {
protected:
    // Level 1 starts at (10, 0, 5) with heading 75, so its pose differs from the origin and from
    // the other levels.
    SpawnScene scene{{.gameMode = 1, .stunt = true, .selectedTruck = 0, .currentLevel = 1}};
    // A quarter of a second is past the 0.2 s placement, so each test begins with an active bike
    // on its start point and all three resets left.
    void SetUp() override { scene.runAfterFirstFrame(0.25); }
    berm::Rigidbody& body() { return *scene.chosen().root->getComponent<berm::Rigidbody>(); }
};

TEST_F(StuntLevel, ThreeFallsResetToTheLastSafePointThenTheFourthFailsTheLevelThreeSecondsLater) {
    auto& first = scene.makeSafePoint("safe A", Vec3(20, 1, 40), 90);
    auto& second = scene.makeSafePoint("safe B", Vec3(60, 2, 80), 180);
    const auto& bike = scene.chosen();
    // Only the difference matters later, because requests may already have been made while the
    // scene was starting.
    const int requestsBefore = scene.ads->interstitialRequests();

    scene.pass(first);
    EXPECT_FALSE(first.gameObject().activeSelf()) << "a safe point is taken once";

    struct Fall {
        const Vec3 at;
        float heading;
        int livesAfter;
        bool buttonShown;
    };
    // Falls one and two both return to the first point, showing that it still serves after it has
    // been hidden. The second point is passed just before fall three and takes over. The count
    // goes 3, 2, 1, 0, and the button disappears with the last reset.
    const Fall falls[] = {{Vec3(20, 1, 40), 90, 2, true},
                          {Vec3(20, 1, 40), 90, 1, true},
                          {Vec3(60, 2, 80), 180, 0, false}};
    for (std::size_t i = 0; i < std::size(falls); ++i) {
        SCOPED_TRACE(i + 1);
        if (i == 2)
            scene.pass(second);
        scene.fall();
        expectPose(bike.root->transform(), falls[i].at, falls[i].heading);
        // Right after the reset the body is kinematic, which holds the bike still at the safe
        // point until it is let go.
        EXPECT_TRUE(body().isKinematic());
        EXPECT_EQ(scene.wallet->TotalLives, falls[i].livesAfter);
        EXPECT_EQ(scene.resetCount->text, std::to_string(falls[i].livesAfter));
        EXPECT_EQ(scene.resetButton->activeSelf(), falls[i].buttonShown);
        scene.run.seconds(0.2);
        EXPECT_FALSE(body().isKinematic()) << "the bike is let go 0.2 s after a reset";
    }
    EXPECT_FALSE(bike.physics->crashed);
    // Using the last reset is not yet a failure: the count is 0 here, but only the next fall may
    // log it.
    EXPECT_EQ(scene.lines("Lives is Zero now"), 0);

    // The fourth fall: no reset, the level fails 3 s later.
    scene.fall();
    EXPECT_EQ(scene.lines("Lives is Zero now"), 1);
    EXPECT_EQ(scene.lines("get BMX_Unlock"), 1);
    EXPECT_TRUE(bike.physics->crashed);
    // The failing fall must not take the count below zero.
    EXPECT_EQ(scene.wallet->TotalLives, 0);
    EXPECT_EQ(scene.ads->interstitialRequests(), requestsBefore + 1);
    EXPECT_NEAR(bike.root->transform().position().y, -30, 1e-4f) << "not put back";
    // This stops two frames before the 3 s delay ends. The three frames after the repeated fall
    // then carry the time one frame past it, so the menu is checked on both sides of the deadline.
    scene.run.seconds(3.0 - 2 * kFrame);
    EXPECT_FALSE(scene.failedMenu->activeSelf());
    // Falling again while failing does not fail twice.
    scene.fall();
    scene.run.frames(3);
    EXPECT_TRUE(scene.failedMenu->activeSelf());
    EXPECT_EQ(scene.lines("Code In Level Fail"), 1);
}

TEST_F(StuntLevel, AResetBeforeAnySafePointReturnsToTheLevelStart) {
    // Moved away from the start first, so that a reset which did nothing could not pass the pose
    // check.
    scene.chosen().root->transform().setPosition(Vec3(3, 4, 5));
    scene.bikeSwitch->CallReset();
    expectPose(scene.chosen().root->transform(), startPosition(1), startHeading(1));
    EXPECT_EQ(scene.wallet->TotalLives, 2);
    EXPECT_EQ(scene.resetCount->text, "2");
}

TEST_F(StuntLevel, LeavingASafePointHidesItButTheBikeStillReturnsThere) {
    auto& point = scene.makeSafePoint("safe", Vec3(7, 0, 9), 45);
    scene.pass(point);
    // The point is deactivated, not destroyed: its object can still be reached here after the bike
    // has left.
    EXPECT_FALSE(point.gameObject().activeSelf());
    scene.chosen().root->transform().setPosition(Vec3(50, 0, 50));
    // This goes through the controller's button, where the test before it calls the switch
    // directly; both routes must end at the right pose.
    scene.game->ResetBtn();
    expectPose(scene.chosen().root->transform(), Vec3(7, 0, 9), 45);
}

// Once the level is decided (the stunt finish locked the brake, the standings
// ended the race, the controller completed, failed or lost it), a fall or the
// reset button leaves the bike where it is and spends no reset.
TEST(BikeReset, NoResetOnceTheLevelIsOver) {
    struct Case {
        const char* what;
        std::function<void(SpawnScene&)> end;
    };
    // Each entry sets a single end condition, so each must be enough on its own to block the
    // reset.
    const Case cases[] = {
        {"finish locked the brake", [](SpawnScene& s) { s.keys->brakee(); }},
        {"standings finished", [](SpawnScene& s) { s.standings->Finished = true; }},
        {"level completed", [](SpawnScene& s) { s.game->LevelUpOnce = true; }},
        {"level failed", [](SpawnScene& s) { s.game->LevelFailOnce = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each case, because an end condition set in one case would otherwise
        // still hold in the next.
        SpawnScene scene({.gameMode = 1, .stunt = true, .selectedTruck = 0, .currentLevel = 1});
        scene.runAfterFirstFrame(0.25);
        auto& point = scene.makeSafePoint("safe", Vec3(7, 0, 9), 45);
        // With a safe point passed, the reset has somewhere to go. A bike that stays at (50, 0,
        // 50) has therefore been refused, not left there for want of a target.
        scene.pass(point);
        c.end(scene);
        scene.chosen().root->transform().setPosition(Vec3(50, 0, 50));
        scene.game->ResetBtn();
        EXPECT_NEAR(berm::distance(scene.chosen().root->transform().position(), Vec3(50, 0, 50)), 0,
                    1e-4f);
        // The scene starts with three resets, so 3 means that none was spent.
        EXPECT_EQ(scene.wallet->TotalLives, 3);
        EXPECT_EQ(scene.lines("BMX_Reset: the level is over; the bike is not put back"), 1);
    }
    // The same scene before the end: the reset runs.
    SpawnScene scene({.gameMode = 1, .stunt = true, .selectedTruck = 0, .currentLevel = 1});
    // Without this run, the cases above would also pass if the button did nothing at all.
    scene.runAfterFirstFrame(0.25);
    scene.game->ResetBtn();
    EXPECT_EQ(scene.wallet->TotalLives, 2);
}

// The log lines of a reset before any safe point, per bike.
TEST(BikeReset, EachBikeLogsItsLinesAndOnlyBikeZeroIsUncrashed) {
    struct Case {
        int bike;
        std::vector<std::string> lines;
        bool crashedAfter;
    };
    // The bike index counts from 0 while the messages count from 1, so bike 1 logs "Number 2". The
    // start2 in bike 2's extra line is the start point of level 2, which the scene runs.
    const Case cases[] = {
        {0, {}, false},
        {1, {"Number 2 Cycle men selected", "Null in BMX_Unlock 2"}, true},
        {2,
         {"Number 3 Cycle men selected", "Null in BMX_Unlock 3",
          "Closest Point is start2 (Transform)"},
         true},
        {3, {"Number 4 Cycle men selected", "Null in BMX_Unlock 4"}, true},
        {4, {"Number 5 Cycle men selected", "Null in BMX_Unlock 5"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bike);
        SpawnScene scene({.stunt = true, .selectedTruck = c.bike, .currentLevel = 2});
        scene.runAfterFirstFrame(0.25);
        const auto& bike = scene.chosen();
        // Set by hand so the result shows which resets clear the flag: bike 0 ends uncrashed, the
        // others keep it.
        bike.physics->crashed = true;
        // Remembers the log length so that lines from the spawn are left out of the comparison.
        const std::size_t before = scene.log->lines.size();
        scene.bikeSwitch->CallReset();

        std::vector<std::string> infos;
        for (std::size_t i = before; i < scene.log->lines.size(); ++i)
            if (scene.log->lines[i].level == berm::LogLevel::Info)
                infos.push_back(scene.log->lines[i].text);
        // The whole list is compared, so a missing, additional or reordered information line
        // fails.
        EXPECT_EQ(infos, c.lines);
        EXPECT_EQ(bike.physics->crashed, c.crashedAfter);
        expectPose(bike.root->transform(), startPosition(2), startHeading(2));
        EXPECT_EQ(BMX_Reset::selectedTruck, c.bike);
        EXPECT_EQ(bike.reset->SELECT_TRUCK, c.bike);
    }
}

// ---- mended faults ----

// Every bike loses the reset button with the last reset (bikes 3 and 4 used to
// keep it, so the count went below zero).
TEST(BikeReset, TheLastResetHidesTheButtonOnEveryBike) {
    for (int k = 0; k < kBikes; ++k) {
        SCOPED_TRACE(k);
        SpawnScene scene({.stunt = true, .selectedTruck = k});
        scene.runAfterFirstFrame(0.25);
        // Two of the three resets leave a count of 1, where the button must still show. The third,
        // below, brings the count to 0 and hides it.
        for (int i = 0; i < 2; ++i)
            scene.bikeSwitch->CallReset();
        EXPECT_TRUE(scene.resetButton->activeSelf());
        scene.bikeSwitch->CallReset();
        EXPECT_EQ(scene.wallet->TotalLives, 0);
        EXPECT_FALSE(scene.resetButton->activeSelf());
    }
}

// A count below zero means no reset is left: the fall fails the level instead
// of resetting for ever.
TEST(FallZone, NoResetLeftIncludesACountBelowZero) {
    struct Case {
        int lives;
        bool resets;
    };
    // Counts of 2 and 1 drop to 1 and 0 through a reset. At 0, -1 and -4 the number must stay as
    // it is and the level fails instead.
    const Case cases[] = {{2, true}, {1, true}, {0, false}, {-1, false}, {-4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lives);
        SpawnScene scene({.stunt = true, .selectedTruck = 3});
        scene.runAfterFirstFrame(0.25);
        scene.wallet->TotalLives = c.lives;
        scene.fall();
        EXPECT_EQ(scene.wallet->TotalLives, c.resets ? c.lives - 1 : c.lives);
        EXPECT_EQ(scene.lines("Lives is Zero now"), c.resets ? 0 : 1);
        EXPECT_EQ(scene.chosen().physics->crashed, !c.resets);
        // Slightly longer than the 3 s failure delay, so a menu still hidden here means that no
        // failure was started.
        scene.run.seconds(3.1);
        EXPECT_EQ(scene.failedMenu->activeSelf(), !c.resets);
    }
}

// Rolling on into a fall zone after the stunt finish, with no reset left, does
// not fail the level that was just completed.
TEST(FallZone, AFallAfterTheFinishNeitherResetsNorFails) {
    SpawnScene scene({.gameMode = 1, .stunt = true, .selectedTruck = 0, .currentLevel = 1});
    scene.runAfterFirstFrame(0.25);
    // With no reset left a fall would normally fail the level, so the finish is the only thing
    // that can prevent it here.
    scene.wallet->TotalLives = 0;
    scene.keys->brakee(); // the finish locks the brake
    scene.fall();
    scene.run.seconds(3.1);
    EXPECT_EQ(scene.lines("Lives is Zero now"), 0);
    EXPECT_FALSE(scene.chosen().physics->crashed);
    EXPECT_FALSE(scene.failedMenu->activeSelf());
    EXPECT_EQ(scene.wallet->TotalLives, 0);
}

// Indexes from the preferences or the content outside their arrays log an error
// naming the array and change nothing.
TEST(BikeSpawn, IndexesOutsideTheirArraysLogAndChangeNothing) {
    // What a case does after the spawn: nothing more, press for a reset, or drop into the fall
    // zone.
    enum class Then { Spawn, CallReset, Fall };
    struct Case {
        const char* name;
        SceneSetup setup;
        int truckAfterSpawn; // SELECTED_TRUCK written after the spawn, or -100 to keep it
        Then then;
        const char* error;
        bool bikePlaced;
        int startPointsLeft;
        int propsLeft;
        int livesLeft;
    };
    // Marks cases that leave the static alone. It is kept well apart from -1, which this table
    // uses as a real index below zero.
    constexpr int keep = -100;
    // When the bike is never placed, all three start points and prop sets remain; after a normal
    // spawn one of each is left. In the prop case, level 2 has a start point but the two sets end
    // at index 1, so the bike is placed, one start point is left and both prop sets survive.
    const Case cases[] = {
        {"SELECTED_TRUCK past the bikes",
         {.selectedTruck = kBikes},
         keep,
         Then::Spawn,
         "myPlayers",
         false,
         kLevels,
         kLevels,
         3},
        {"SELECTED_TRUCK below zero",
         {.selectedTruck = -1},
         keep,
         Then::Spawn,
         "myPlayers",
         false,
         kLevels,
         kLevels,
         3},
        {"SELECTED_HUMAN past the riders",
         {.selectedHuman = kRiders},
         keep,
         Then::Spawn,
         "human",
         false,
         kLevels,
         kLevels,
         3},
        {"currentLevel past the levels",
         {.currentLevel = kLevels},
         keep,
         Then::Spawn,
         "playerPositions",
         false,
         kLevels,
         kLevels,
         3},
        {"currentLevel below zero",
         {.currentLevel = -1},
         keep,
         Then::Spawn,
         "playerPositions",
         false,
         kLevels,
         kLevels,
         3},
        {"currentLevel past the prop sets",
         {.currentLevel = 2, .levelItemCount = 2},
         keep,
         Then::Spawn,
         "levelItems",
         true,
         1,
         2,
         3},
        {"reset button with SELECTED_TRUCK past AllPlayers",
         {.stunt = true},
         kBikes,
         Then::CallReset,
         "AllPlayers",
         true,
         1,
         1,
         3},
        {"fall with SELECTED_TRUCK past the resettable bikes",
         {.stunt = true},
         7,
         Then::Fall,
         "SELECTED_TRUCK 7",
         true,
         1,
         1,
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpawnScene scene(c.setup);
        scene.runAfterFirstFrame(0.25);
        // Looks through all bikes instead of calling chosen(), which would throw for the indexes 5
        // and -1.
        const bool anyBikeActive = std::any_of(scene.bikes.begin(), scene.bikes.end(),
                                               [](const auto& b) { return b.root->activeSelf(); });
        EXPECT_EQ(anyBikeActive, c.bikePlaced);
        // The spawn ran with the valid bike 0, so only the reset or fall that follows meets the
        // bad index.
        if (c.truckAfterSpawn != keep) {
            VKT_TruckSwitchManager::SELECTED_TRUCK = c.truckAfterSpawn;
            // The switch still refers to the bike it wired, although the static no longer matches
            // it.
            GameObject* bike = scene.bikeSwitch->currentCycle.get();
            ASSERT_NE(bike, nullptr);
            bike->transform().setPosition(Vec3(1, 2, 3));
            if (c.then == Then::CallReset)
                scene.bikeSwitch->CallReset();
            else
                scene.fallZone->OnTriggerEnter(*bike->getComponent<berm::Collider>());
            // Level 0 starts at x = 0, so x = 1 is enough to show that the bike was not put back.
            EXPECT_NEAR(bike->transform().position().x, 1, 1e-4f) << "the bike stays put";
            // A reset makes the body kinematic for 0.2 s, so a free body shows that none was
            // begun.
            EXPECT_FALSE(bike->getComponent<berm::Rigidbody>()->isKinematic());
        }
        scene.run.frames(1);
        EXPECT_TRUE(scene.errorMentions(c.error)) << c.error;
        EXPECT_EQ(scene.liveStartPoints(), c.startPointsLeft);
        EXPECT_EQ(scene.liveProps(), c.propsLeft);
        EXPECT_EQ(scene.wallet->TotalLives, c.livesLeft);
        if (!c.bikePlaced) {
            EXPECT_FALSE(scene.standings->enabled());
        }
        // A bad choice of bike or rider wires nothing.
        const bool badChoice =
            std::string(c.error) == "myPlayers" || std::string(c.error) == "human";
        // Wiring and placing are checked apart: with a bad level the bike is still wired to the
        // hub and the switch, although it is never placed.
        EXPECT_EQ(scene.hub->currentBicycle.get() == nullptr, badChoice);
        EXPECT_EQ(scene.bikeSwitch->currentCycle.get() == nullptr, badChoice);
    }
}

// ---- the older family's twins ----

TEST(OlderBikeSwitch, KeepsItsOwnChoiceShowsTheBlockUntilPlacedAndNeverStartsStandings) {
    // The scene has a guard of its own, but that one would restore the 1 written on the next line.
    // This outer guard is destroyed later and brings back the value from before the test.
    SavedChoice saved;
    VKT_TruckSwitchManager::SELECTED_TRUCK = 1; // the garage's choice is not the twin's
    SpawnScene scene({.selectedTruck = 3, .currentLevel = 1, .family = Family::Older});
    const auto& bike = scene.chosen();
    EXPECT_EQ(scene.olderSwitch->currentCycle.get(), bike.root);
    EXPECT_EQ(TruckSwitchManager::instance.get(), scene.olderSwitch);
    EXPECT_EQ(scene.hub->currentBicycle.get(), bike.physics);
    // The block is already visible when the build ends, before any frame, and must be gone again
    // once the bike stands on its start point.
    EXPECT_TRUE(scene.blockOut->activeSelf());

    scene.runAfterFirstFrame(0.25);
    EXPECT_TRUE(bike.root->activeSelf());
    expectPose(bike.root->transform(), startPosition(1), startHeading(1));
    EXPECT_FALSE(scene.blockOut->activeSelf());
    EXPECT_EQ(scene.liveStartPoints(), 1);
    EXPECT_EQ(scene.liveProps(), 1);
    EXPECT_FALSE(scene.standings->enabled()) << "racing mode, but the older family has none";
}

TEST(OlderBikeSwitch, TestingSwitchWritesOnlyItsOwnStatics) {
    // This test builds no SpawnScene, so it needs its own guard for the statics that the
    // components overwrite.
    SavedChoice saved;
    VKT_TruckSwitchManager::SELECTED_TRUCK = 0;
    VKT_PlayerPositionManager::currentLevel = 0;
    berm::Runtime rt;
    {
        // The fields are filled in after addComponent, and the inner block closes the scope before
        // anything is checked. No frame is run, so the expected values must be in place by the end
        // of the build.
        berm::Runtime::BuildScope scope(rt);
        auto& s = rt.createObject("bikeSwitch").addComponent<TruckSwitchManager>();
        s.testing = true;
        s.whichCycle = 2;
        s.whichHuman = 1;
        auto& p = rt.createObject("positions").addComponent<PlayerPositionManager>();
        p.testing = true;
        // There are no start points in this scene and no frame follows, so the number is only
        // written to the static and never used to place a bike.
        p.num = 4;
    }
    EXPECT_EQ(TruckSwitchManager::SELECTED_TRUCK, 2);
    EXPECT_EQ(TruckSwitchManager::SELECTED_HUMAN, 1);
    EXPECT_EQ(PlayerPositionManager::currentLevel, 4);
    // Both were set to 0 above, and the older components carry the non-zero values 2 and 4, so a
    // write to the wrong family would show.
    EXPECT_EQ(VKT_TruckSwitchManager::SELECTED_TRUCK, 0);
    EXPECT_EQ(VKT_PlayerPositionManager::currentLevel, 0);
}

TEST(BikeSpawn, TestingSwitchTakesTheChoiceFromTheEditor) {
    SavedChoice saved;
    VKT_TruckSwitchManager::SELECTED_TRUCK = 0;
    VKT_PlayerPositionManager::currentLevel = 0;
    berm::Runtime rt;
    {
        berm::Runtime::BuildScope scope(rt);
        auto& s = rt.createObject("bikeSwitch").addComponent<VKT_TruckSwitchManager>();
        s.testing = true;
        // This class names its field whichCar where the older switch has whichCycle; both feed the
        // SELECTED_TRUCK of their own class.
        s.whichCar = 3;
        s.whichHuman = 1;
        auto& p = rt.createObject("positions").addComponent<VKT_PlayerPositionManager>();
        p.testing = true;
        p.num = 2;
    }
    // The three inputs 3, 1 and 2 are all different, so a value that ended up in the wrong static
    // would be caught.
    EXPECT_EQ(VKT_TruckSwitchManager::SELECTED_TRUCK, 3);
    EXPECT_EQ(VKT_TruckSwitchManager::SELECTED_HUMAN, 1);
    EXPECT_EQ(VKT_PlayerPositionManager::currentLevel, 2);
}

} // namespace
