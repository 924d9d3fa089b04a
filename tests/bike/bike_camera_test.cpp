// The motorbike camera and its HUD: gear text and colours, the tachometer
// needle, the boost bar, the field of view from speed, the viewpoint cycle,
// the chase heading's smoothing, the crash freeze, the keys and the touch
// entry points; the bike switch; the showroom camera turn.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bike/camera_rotate.hpp"
#include "bike/police_light_bar.hpp"
#include "bike/vkt_bike_camera.hpp"
#include "bike/vkt_bike_control.hpp"
#include "bike/vkt_bike_switch.hpp"
#include "platform/runtime/effects.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/ui.hpp"
#include "race/vkt_truck_switch_manager.hpp"

namespace {

using berm::GameObject;
using berm::Vec3;

// Yaw of a rotation in (-180, 180].
float yawOf(const berm::Transform& t) {
    // Measuring from 0 turns an angle such as 350 into -10, so headings either side of north
    // compare directly.
    return berm::deltaAngle(0, t.eulerAngles().y);
}

// A motorbike whose controller only holds the values the HUD reads: it is
// disabled, so the test sets speed, gear and RPM by hand.
struct Bike {
    GameObject* object = nullptr;
    VKT_BikeControl* control = nullptr;
    // views[k] is the object whose transform sits at index k of the controller's cameraSwitchView.
    std::vector<GameObject*> views;
};

// viewCount may be 0, which gives a bike with an empty viewpoint list. The rider is added in
// either case.
Bike addBike(berm::Runtime& rt, const std::string& name, int viewCount) {
    Bike b;
    berm::Runtime::BuildScope scope(rt);
    b.object = &rt.createObject(name);
    b.control = &b.object->addComponent<VKT_BikeControl>();
    b.control->setEnabled(false);
    for (int k = 0; k < viewCount; ++k) {
        GameObject& view =
            rt.createObject(name + " view " + std::to_string(k), &b.object->transform());
        // Each viewpoint gets its own place and yaw, so a test can tell which one the camera took:
        // view 1 sits at (2, 2, -2) with a yaw of 60 degrees.
        view.transform().setLocalPosition({float(k + 1), 2, -float(k + 1)});
        view.transform().setLocalEulerAngles({10, 30.0f * float(k + 1), 0});
        b.control->bikeSetting.cameraSwitchView.push_back(view.transform().ref());
        b.views.push_back(&view);
    }
    GameObject& rider = rt.createObject(name + " rider", &b.object->transform());
    b.control->bikeSetting.bikerMan = rider.transform().ref();
    return b;
}

// One bike, one camera and its four widgets. A test writes values into the bike's controller, then
// either runs frames or calls ShowBikeUI directly, and reads the widgets and the camera's
// transform.
struct CameraScene {
    berm::Runtime rt;
    berm::HeadlessRunner run{rt};
    std::shared_ptr<berm::CaptureSink> log = std::make_shared<berm::CaptureSink>();
    Bike bike;
    GameObject* camObject = nullptr;
    VKT_BikeCamera* cam = nullptr;
    berm::Camera* camera = nullptr;
    berm::Text *speedText = nullptr, *gearText = nullptr;
    berm::Image *needle = nullptr, *bar = nullptr;

    explicit CameraScene(int viewCount = 3) {
        rt.log().addSink(log);
        bike = addBike(rt, "Motorbike", viewCount);
        berm::Runtime::BuildScope scope(rt);
        // The bike switch of the race scene, kept inactive: the camera only reads
        // its current bike.
        GameObject& managerObject = rt.createObject("Bike switch");
        managerObject.setActive(false);
        auto& manager = managerObject.addComponent<VKT_TruckSwitchManager>();
        manager.currentCycle = bike.object->ref();

        camObject = &rt.createObject("Main Camera");
        camera = &camObject->addComponent<berm::Camera>();
        cam = &camObject->addComponent<VKT_BikeCamera>();
        // The camera's target is left unset here. It picks up the bike through this reference when
        // it starts, so most tests run one frame before they touch the HUD or the views.
        cam->_truckswitchmanager = manager.ref<VKT_TruckSwitchManager>();
        speedText = &rt.createObject("Speed").addComponent<berm::Text>();
        gearText = &rt.createObject("Gear").addComponent<berm::Text>();
        needle = &rt.createObject("Needle").addComponent<berm::Image>();
        bar = &rt.createObject("Boost").addComponent<berm::Image>();
        cam->BikeUI.speedText = speedText->ref<berm::Text>();
        cam->BikeUI.GearText = gearText->ref<berm::Text>();
        cam->BikeUI.tachometerNeedle = needle->ref<berm::Image>();
        cam->BikeUI.barShiftGUI = bar->ref<berm::Image>();
    }

    // Holds the key for one frame. It goes up after that frame and no further frame is run, so the
    // checks see the state left by the frame with the press.
    void press(const char* key) {
        rt.input().keyDown(key);
        run.frames(1);
        rt.input().keyUp(key);
    }
    // Counts only error lines that begin with the camera's name: rfind with position 0 is a
    // "starts with" test. Warnings and other components' errors are ignored.
    bool cameraErrors() const {
        for (const auto& line : log->lines)
            if (line.level == berm::LogLevel::Error && line.text.rfind("VKT_BikeCamera", 0) == 0)
                return true;
        return false;
    }
};

// ---- HUD ----

struct GearCase {
    bool automatic;
    bool neutral;
    int gear;
    float speed;
    const char* text;
    berm::Color color;
    const char* speedText;
};

class HudGear : public ::testing::TestWithParam<GearCase> {};

// The first frame gives the camera its bike. ShowBikeUI is then called directly, so no frame comes
// between setting the values and reading the texts.
TEST_P(HudGear, ShowsGearTextColourAndSpeed) {
    const GearCase& c = GetParam();
    CameraScene s;
    s.run.frames(1);
    VKT_BikeControl& b = *s.bike.control;
    b.bikeSetting.automaticGear = c.automatic;
    b.NeutralGear = c.neutral;
    b.currentGear = c.gear;
    b.speed = c.speed;
    s.cam->ShowBikeUI();
    EXPECT_EQ(s.gearText->text, c.text);
    EXPECT_EQ(s.gearText->color, c.color);
    EXPECT_EQ(s.speedText->text, c.speedText);
}

const berm::Color kGreen{0, 1, 0, 1}, kRed{1, 0, 0, 1}, kWhite{1, 1, 1, 1};

// Speeds are cut off, not rounded: 120.7 shows as 120 and 219.99 as 219. In the automatic rows the
// limit itself counts as standing, so speed 1 shows N, and reverse obeys the same limit: gear 0
// shows R at speed 2 but N at 0.
INSTANTIATE_TEST_SUITE_P(
    Gearboxes, HudGear,
    ::testing::Values(
        // Automatic: a forward gear shows only once the bike rolls faster than 1.
        GearCase{true, false, 1, 0.5f, "N", kWhite, "0"},
        GearCase{true, false, 0, 2, "R", kRed, "2"},
        GearCase{true, false, 3, 120.7f, "3", kGreen, "120"},
        GearCase{true, false, 1, 1, "N", kWhite, "1"},
        GearCase{true, false, 0, 0, "N", kWhite, "0"},
        GearCase{true, false, 5, 219.99f, "5", kGreen, "219"},
        // Manual: neutral wins, then the gear number, gear 0 is reverse at any speed.
        GearCase{false, true, 0, 50, "N", kWhite, "50"},
        GearCase{false, false, 0, 0, "R", kRed, "0"},
        GearCase{false, false, 2, 0, "2", kGreen, "0"},
        GearCase{false, true, 1, 80, "N", kWhite, "80"}));

TEST(BikeHud, SpeedOrRPMThatIsNotANumberIsShownSafely) {
    CameraScene s;
    s.run.frames(1);
    // Converting NaN to an integer is undefined in C++, so the text must not come from a plain
    // cast. The good RPM of 4000 sets the needle to 25 degrees, the value the second half expects
    // to find again.
    s.bike.control->speed = std::nanf("");
    s.bike.control->motorRPM = 4000;
    s.cam->ShowBikeUI();
    EXPECT_EQ(s.speedText->text, "0");
    // An RPM that is not a number leaves the needle where it was.
    s.bike.control->motorRPM = std::nanf("");
    s.cam->ShowBikeUI();
    EXPECT_FLOAT_EQ(s.cam->needleAngle(), 25);
}

struct NeedleCase {
    float rpm;
    float angle;
};

class HudNeedle : public ::testing::TestWithParam<NeedleCase> {};

// needleAngle reports the dial angle, while the widget is rotated by its negative, so both are
// checked.
TEST_P(HudNeedle, TurnsByMinusTheAngleAboutZ) {
    const NeedleCase& c = GetParam();
    CameraScene s;
    s.run.frames(1);
    s.bike.control->motorRPM = c.rpm;
    s.cam->ShowBikeUI();
    EXPECT_NEAR(s.cam->needleAngle(), c.angle, 1e-3f);
    const berm::Quat expected = berm::angleAxis(-c.angle, {0, 0, 1});
    EXPECT_LT(berm::angleBetween(s.needle->transform().rotation(), expected), 0.05f);
}

// The angle is RPM / 20 - 175, held at 90 from above: 700 gives 35 - 175 = -140, and 4000 gives
// 25. 5300 reaches 90 exactly; 5500 would give 100 and stays at 90.
INSTANTIATE_TEST_SUITE_P(SampleRPMs, HudNeedle,
                         ::testing::Values(NeedleCase{0, -175}, NeedleCase{700, -140},
                                           NeedleCase{4000, 25}, NeedleCase{5300, 90},
                                           NeedleCase{5500, 90}, NeedleCase{8000, 90}));

// No RPM is set here, so the dial angle is -175 and the widget turns by +175. Turning a vector
// checks the direction of the turn without building the expected rotation from an angle.
TEST(BikeHud, NeedleAtRestIsTurnedBy175Degrees) {
    CameraScene s;
    s.run.frames(1);
    s.cam->ShowBikeUI();
    const berm::Vec3 tip = s.needle->transform().rotation() * berm::Vec3(1, 0, 0);
    // +175 degrees about Z takes +X almost onto -X, slightly below it.
    EXPECT_NEAR(tip.x, std::cos(175 * berm::kDeg2Rad), 1e-4f);
    EXPECT_NEAR(tip.y, std::sin(175 * berm::kDeg2Rad), 1e-4f);
}

// The boost level runs from 0 to 100 and the fill from 0 to 1, so 12.5 must fill 0.125 of the bar.
TEST(BikeHud, BoostBarShowsTheBoostLevel) {
    CameraScene s;
    s.run.frames(1);
    for (float level : {100.0f, 50.0f, 12.5f, 0.0f}) {
        s.bike.control->powerShift = level;
        s.cam->ShowBikeUI();
        EXPECT_FLOAT_EQ(s.bar->fillAmount(), level / 100) << level;
    }
}

TEST(BikeHud, MissingWidgetsAreReportedOnceAndTheRestStillShows) {
    CameraScene s;
    // Two widgets are taken away before the first frame. Five frames then refresh the HUD
    // repeatedly, yet each missing widget may be logged just once, and the speed text must still
    // be written.
    s.cam->BikeUI.GearText.reset();
    s.cam->BikeUI.tachometerNeedle.reset();
    s.bike.control->speed = 42;
    s.run.frames(5);
    EXPECT_EQ(s.speedText->text, "42");
    EXPECT_EQ(s.log->count("VKT_BikeCamera: BikeUI.GearText is not set"), 1);
    EXPECT_EQ(s.log->count("VKT_BikeCamera: BikeUI.tachometerNeedle is not set"), 1);
}

// ---- field of view ----

struct FovCase {
    float speed;
    float fov;
};

class FieldOfView : public ::testing::TestWithParam<FovCase> {};

// The speed is set before the first frame and checked after that single frame, so the field of
// view has to follow the speed directly, without smoothing.
TEST_P(FieldOfView, WidensWithSpeed) {
    CameraScene s;
    s.bike.control->speed = GetParam().speed;
    s.run.frames(1);
    EXPECT_FLOAT_EQ(s.camera->fieldOfView, GetParam().fov);
}

// The field of view is 60 + speed / 10, held at 90: 50 gives 65 and 299 gives 89.9, while 500
// would give 110 and stays at 90.
INSTANTIATE_TEST_SUITE_P(SampleSpeeds, FieldOfView,
                         ::testing::Values(FovCase{0, 60}, FovCase{50, 65}, FovCase{150, 75},
                                           FovCase{299, 89.9f}, FovCase{300, 90},
                                           FovCase{500, 90}));

// ---- views ----

TEST(BikeCameraViews, StartTakesTheBikeAndItsViewpointsFromTheBikeSwitch) {
    CameraScene s;
    s.run.frames(1);
    // The scene never sets the target, the viewpoints or the rider on the camera, so finding them
    // here shows that they came through the switch's currentCycle.
    EXPECT_EQ(s.cam->target.get(), &s.bike.object->transform());
    ASSERT_EQ(s.cam->cameraSwitchView.size(), 3u);
    EXPECT_EQ(s.cam->cameraSwitchView[2].get(), &s.bike.views[2]->transform());
    EXPECT_EQ(s.cam->BikerMan.get(), s.bike.control->bikeSetting.bikerMan.get());
}

TEST(BikeCameraViews, CKeyCyclesChaseThroughEveryViewpointAndBack) {
    CameraScene s;
    s.run.frames(1);
    // Switch 0 is the chase view and Switch n is viewpoint n - 1, so three viewpoints make a cycle
    // of four. The fourth press returns to 0 and the fifth starts again at 1.
    const int expected[] = {1, 2, 3, 0, 1};
    for (int step = 0; step < 5; ++step) {
        s.press("c");
        ASSERT_EQ(s.cam->Switch, expected[step]) << "press " << step + 1;
        if (expected[step] >= 1) {
            const GameObject& view = *s.bike.views[size_t(expected[step] - 1)];
            // The tight limit after a single frame means that the position jumps to the viewpoint;
            // only the rotation catches up gradually.
            EXPECT_LT(
                berm::distance(s.camObject->transform().position(), view.transform().position()),
                1e-4f);
        }
    }
}

TEST(BikeCameraViews, WithoutViewpointsTheChaseViewStays) {
    // With an empty list the cycle has no step beyond 0. Both ways in are tried, the key and the
    // method called by name.
    CameraScene s(0);
    s.run.frames(1);
    s.press("c");
    EXPECT_EQ(s.cam->Switch, 0);
    s.cam->call("CameraSwitch");
    EXPECT_EQ(s.cam->Switch, 0);
}

TEST(BikeCameraViews, ViewpointRotationCatchesUpAtFiveTimesTheFrameDelta) {
    CameraScene s;
    s.run.frames(1);
    s.cam->CameraSwitch(); // viewpoint 1
    const berm::Transform& view = s.bike.views[0]->transform();
    float last = berm::angleBetween(s.camObject->transform().rotation(), view.rotation());
    // If each frame closes 5/60 of the gap, about 0.917 of it remains each time. After 120 frames
    // that leaves roughly 0.00003 of the start, far below the limit of 0.1 degrees.
    for (int i = 0; i < 120; ++i) {
        s.run.frames(1);
        const float now = berm::angleBetween(s.camObject->transform().rotation(), view.rotation());
        EXPECT_LE(now, last + 0.1f); // angleBetween is noisy near zero
        last = now;
    }
    EXPECT_LT(last, 0.1f);
}

TEST(BikeCameraViews, AViewpointOutsideTheListIsReportedAndTheCameraStays) {
    CameraScene s;
    s.run.frames(1);
    const Vec3 before = s.camObject->transform().position();
    // Switch 7 stands for list index 6, and the list holds 3. The index is checked on each of the
    // three frames but reported once, and the camera stays where the first frame put it.
    s.cam->Switch = 7; // set in the editor beyond the three viewpoints
    s.run.frames(3);
    EXPECT_EQ(s.log->count("VKT_BikeCamera: view 6 is outside cameraSwitchView (size 3)"), 1);
    EXPECT_EQ(s.camObject->transform().position(), before);
}

// ---- chase heading ----

TEST(DampTowards, NeverPassesTheTargetAndStopsThere) {
    struct Case {
        float current, target, velocity, time;
    };
    // The cases run both ways. The two with a speed of 400 begin only 10 away and already rush at
    // the target, covering up to about 6.7 in one 1/60 step, which would carry an unchecked spring
    // past it. The last case has a smoothing time of 0.
    for (const Case& c : {Case{0, 90, 0, 0.3f}, Case{0, -90, 0, 0.3f}, Case{10, 20, 400, 0.3f},
                          Case{10, 0, -400, 0.3f}, Case{0, 90, 0, 0}}) {
        // dampTowards updates the velocity it is given, so v has to live across the steps;
        // resetting it each time would lose the spring's motion.
        float v = c.velocity, x = c.current;
        for (int i = 0; i < 300; ++i) {
            const float before = x;
            x = bike_camera::dampTowards(x, c.target, v, c.time, 1.0f / 60);
            // The direction comes from the starting value, not from x, because x ends up at the
            // target and could no longer tell the two apart.
            if (c.target > c.current) {
                EXPECT_GE(x, before - 1e-4f);
                EXPECT_LE(x, c.target);
            } else {
                EXPECT_LE(x, before + 1e-4f);
                EXPECT_GE(x, c.target);
            }
        }
        EXPECT_NEAR(x, c.target, 1e-3f) << c.current << " -> " << c.target;
    }
}

TEST(DampTowards, SmoothingTimeZeroAllButArrivesInOneStepAndZeroDeltaHolds) {
    float v = 0;
    EXPECT_NEAR(bike_camera::dampTowards(0, 90, v, 0, 1.0f / 60), 90, 0.01f);
    // A step of no time must leave both the value and the velocity alone. A velocity worked out by
    // dividing by the delta would turn infinite or NaN here and spoil the steps that follow.
    v = 12;
    EXPECT_FLOAT_EQ(bike_camera::dampTowards(30, 90, v, 0.3f, 0), 30);
    EXPECT_FLOAT_EQ(v, 12);
}

TEST(ChaseView, HeadingFollowsLikeACriticallyDampedSpring) {
    CameraScene s;
    s.run.frames(1); // camera behind the bike, both facing +Z
    s.bike.object->transform().setEulerAngles({0, 90, 0});
    // From rest a critically damped spring covers 1 - (1 + wt) e^-wt of the
    // step, w = 2 / smooth: 59% after one smoothing time, 90.8% after two.
    s.run.seconds(0.3);
    // Each run of 0.3 s is one smoothing time, so wt is 2 and then 4: 1 - 3e^-2 = 0.594 gives
    // about 53.5 degrees, and 1 - 5e^-4 = 0.908 gives about 81.7. Two degrees of slack cover the
    // stepping in frames.
    EXPECT_NEAR(yawOf(s.camObject->transform()), 90 * 0.594f, 2.0f);
    s.run.seconds(0.3);
    EXPECT_NEAR(yawOf(s.camObject->transform()), 90 * 0.908f, 2.0f);
    s.run.seconds(3);
    EXPECT_NEAR(yawOf(s.camObject->transform()), 90, 0.05f);
    // The stored velocity has to die out as well, or the heading would drift on after arriving.
    EXPECT_NEAR(s.cam->headingVelocity(), 0, 0.05f);
}

TEST(ChaseView, KeepsPitchRollDistanceAndHeightEveryFrame) {
    CameraScene s;
    s.bike.object->transform().setPosition({5, 1, 7});
    s.bike.object->transform().setEulerAngles({0, -120, 15}); // turning and leaning
    for (int i = 0; i < 60; ++i) {
        s.run.frames(1);
        const berm::Transform& t = s.camObject->transform();
        const Vec3 e = t.eulerAngles();
        // The pitch stays at 20 and the roll at 0 although the bike leans by 15, so only the
        // heading is taken from the bike.
        EXPECT_NEAR(e.x, 20, 1e-2f);
        EXPECT_NEAR(berm::deltaAngle(0, e.z), 0, 1e-2f);
        // The position follows from the camera's own rotation: 1 up from the bike, then 5 along
        // the camera's back. With a pitch of 20 degrees that is about 4.7 behind and 1 + 1.7 = 2.7
        // above. The rotation must therefore be settled before the position in each frame.
        const Vec3 expected = Vec3(5, 1, 7) + Vec3(0, 1, 0) + t.back() * 5.0f;
        EXPECT_LT(berm::distance(t.position(), expected), 1e-3f);
    }
}

struct TurnCase {
    float cameraYaw;
    float bikeYaw;
};

class ChaseTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(ChaseTurn, TakesTheShortWayRoundWithoutOvershoot) {
    const TurnCase& c = GetParam();
    CameraScene s;
    // The yaw is set before the first frame, so the chase has to start from it and not snap to the
    // bike's heading.
    s.camObject->transform().setEulerAngles({20, c.cameraYaw, 0});
    s.bike.object->transform().setEulerAngles({0, c.bikeYaw, 0});
    float gap = std::fabs(berm::deltaAngle(c.cameraYaw, c.bikeYaw));
    for (int i = 0; i < 240; ++i) {
        s.run.frames(1);
        const float now =
            std::fabs(berm::deltaAngle(s.camObject->transform().eulerAngles().y, c.bikeYaw));
        // One check covers two mistakes. Going the long way round would make the gap grow at the
        // start, and passing the target would make it grow at the end.
        EXPECT_LE(now, gap + 1e-3f) << "frame " << i;
        gap = now;
    }
    EXPECT_LT(gap, 0.05f);
}

// 10 to 350 and 170 to -170 are both 20 degrees apart across a seam in the numbers. 179 lies just
// short of a half turn, where the shorter side is easiest to miss, and 90 to 90 must not move at
// all.
INSTANTIATE_TEST_SUITE_P(AcrossNorth, ChaseTurn,
                         ::testing::Values(TurnCase{10, 350}, TurnCase{350, 10},
                                           TurnCase{170, -170}, TurnCase{0, 179},
                                           TurnCase{90, 90}));

TEST(ChaseView, ACrashFreezesTheCameraButTheHudKeepsGoing) {
    CameraScene s;
    s.run.frames(10);
    const Vec3 before = s.camObject->transform().position();
    const berm::Quat turned = s.camObject->transform().rotation();
    // The bike is moved and turned after the flag is set, so a camera that still followed it would
    // show at once. Speed and gear change too, to prove that the HUD and the field of view are
    // still refreshed: 60 + 150 / 10 = 75.
    s.bike.control->crash = true;
    s.bike.object->transform().setPosition({0, 0, 40});
    s.bike.object->transform().setEulerAngles({0, 90, 0});
    s.bike.control->speed = 150;
    s.bike.control->currentGear = 2;
    s.run.frames(30);
    EXPECT_EQ(s.camObject->transform().position(), before);
    EXPECT_EQ(s.camObject->transform().rotation(), turned);
    EXPECT_FLOAT_EQ(s.camera->fieldOfView, 75);
    EXPECT_EQ(s.gearText->text, "2");
    EXPECT_EQ(s.speedText->text, "150");
    s.bike.control->crash = false;
    // One frame is enough for the camera to leave its frozen place once the flag is cleared.
    s.run.frames(1);
    EXPECT_NE(s.camObject->transform().position(), before);
}

// ---- keys, lights and touch ----

TEST(BikeCameraKeys, GLoadsTheFirstSceneAndRReloadsTheTrack) {
    berm::Runtime rt;
    berm::HeadlessRunner run{rt};
    int trackBuilds = 0, firstBuilds = 0;
    rt.registerScene("First", 0, [&](berm::Runtime&) { ++firstBuilds; });
    rt.registerScene("Track", 4, [&](berm::Runtime& r) {
        ++trackBuilds;
        Bike bike = addBike(r, "Motorbike", 0);
        auto& cam = r.createObject("Main Camera").addComponent<VKT_BikeCamera>();
        // This scene has no bike switch, so the camera is given its target directly.
        cam.target = bike.object->transform().ref();
    });
    ASSERT_TRUE(rt.loadSceneNow("Track"));
    // Runs one frame more than CameraScene::press, which leaves a scene load asked for by the key
    // time to happen before the checks.
    auto press = [&](const char* key) {
        rt.input().keyDown(key);
        run.frames(1);
        rt.input().keyUp(key);
        run.frames(1);
    };
    press("r");
    // The first build came from loadSceneNow, so the second one is the reload.
    EXPECT_EQ(trackBuilds, 2);
    EXPECT_EQ(rt.activeSceneName(), "Track");
    // The scene is chosen by build index 0, not by its name.
    press("g");
    EXPECT_EQ(firstBuilds, 1);
    EXPECT_EQ(rt.activeSceneIndex(), 0);
}

TEST(BikeCameraKeys, EToggleThePoliceLightsOfABikeThatHasThem) {
    CameraScene s;
    GameObject& barObject = s.rt.createObject("Light bar", &s.bike.object->transform());
    // The bar sits on a child of the bike and is added before the first frame, so it is there when
    // the camera starts.
    auto& bar = barObject.addComponent<PoliceLightBar>();
    s.run.frames(1);
    const bool expected[] = {true, false, true};
    for (bool on : expected) {
        s.press("e");
        EXPECT_EQ(bar.activeLight, on);
        // The camera keeps its own 0 or 1 beside the bar's flag, and the two must agree after
        // every press.
        EXPECT_EQ(s.cam->policeLightState(), on ? 1 : 0);
    }
}

TEST(BikeCameraKeys, EIsIgnoredOnABikeWithoutPoliceLights) {
    CameraScene s;
    s.run.frames(1);
    // A bike without a light bar is a normal case, so neither the key nor the direct call may
    // change the state or log an error.
    s.press("e");
    s.cam->call("PoliceLightSwitch");
    EXPECT_EQ(s.cam->policeLightState(), 0);
    EXPECT_FALSE(s.cameraErrors());
}

TEST(PoliceLights, TakeTurnsWhileOnAndGoDarkWhenOff) {
    berm::Runtime rt;
    berm::HeadlessRunner run{rt};
    auto& bar = rt.createObject("Light bar").addComponent<PoliceLightBar>();
    auto& left = rt.createObject("Left").addComponent<berm::Light>();
    auto& right = rt.createObject("Right").addComponent<berm::Light>();
    bar.leftLights = {left.ref<berm::Light>()};
    bar.rightLights = {right.ref<berm::Light>()};
    run.frames(1);
    EXPECT_FALSE(left.enabled());
    EXPECT_FALSE(right.enabled());
    bar.activeLight = true;
    // Switching on lights the left side first, within one frame.
    run.frames(1);
    EXPECT_TRUE(left.enabled());
    EXPECT_FALSE(right.enabled());
    // By now the turn has passed to the right side. The check depends on the flashing pace, so
    // changing that pace may need a new waiting time here.
    run.seconds(0.25);
    EXPECT_FALSE(left.enabled());
    EXPECT_TRUE(right.enabled());
    bar.activeLight = false;
    // Off takes effect on the next frame, whichever side was lit.
    run.frames(1);
    EXPECT_FALSE(left.enabled());
    EXPECT_FALSE(right.enabled());
}

TEST(BikeCameraTouch, ButtonsWriteTheBikesTouchInputs) {
    CameraScene s;
    s.run.frames(1);
    VKT_BikeControl& b = *s.bike.control;
    // The methods are called by name with a number. The brake and the shift are on/off values, so
    // 1 and 0 must arrive as true and false. No frame runs in between: the bike's fields are
    // written during the call.
    EXPECT_TRUE(s.cam->call("BikeAccelForward", 0.75f));
    EXPECT_TRUE(s.cam->call("BikeAccelBack", -0.5f));
    EXPECT_TRUE(s.cam->call("BikeSteer", -1.0f));
    EXPECT_TRUE(s.cam->call("BikeHandBrake", 1));
    EXPECT_TRUE(s.cam->call("BikeShift", 1));
    EXPECT_FLOAT_EQ(b.accelFwd, 0.75f);
    EXPECT_FLOAT_EQ(b.accelBack, -0.5f);
    EXPECT_FLOAT_EQ(b.steerAmount, -1.0f);
    EXPECT_TRUE(b.brake);
    EXPECT_TRUE(b.shift);
    s.cam->call("BikeHandBrake", 0);
    s.cam->call("BikeShift", 0);
    EXPECT_FALSE(b.brake);
    EXPECT_FALSE(b.shift);
}

TEST(BikeCameraTouch, WithoutABikeTheButtonsAreReportedNotFatal) {
    berm::Runtime rt;
    auto log = std::make_shared<berm::CaptureSink>();
    rt.log().addSink(log);
    auto& cam = rt.createObject("Main Camera").addComponent<VKT_BikeCamera>();
    // No frame has run and no target is set, so each method has to check for a bike before writing
    // to it and log what it could not do.
    cam.BikeAccelForward(1);
    cam.BikeHandBrake(true);
    EXPECT_TRUE(log->contains("VKT_BikeCamera: there is no bike to accelerate"));
    EXPECT_TRUE(log->contains("VKT_BikeCamera: there is no bike to brake"));
}

// ---- bike switch ----

struct SwitchScene {
    berm::Runtime rt;
    berm::HeadlessRunner run{rt};
    std::shared_ptr<berm::CaptureSink> log = std::make_shared<berm::CaptureSink>();
    std::vector<Bike> bikes;
    VKT_BikeCamera* cam = nullptr;
    VKT_BikeSwitch* sw = nullptr;

    SwitchScene() {
        rt.log().addSink(log);
        // Bike i gets i + 1 viewpoints, so the length of the camera's list alone tells whose list
        // it holds.
        for (int i = 0; i < 3; ++i)
            bikes.push_back(addBike(rt, "Bike " + std::to_string(i), i + 1));
        GameObject& camObject = rt.createObject("Main Camera");
        cam = &camObject.addComponent<VKT_BikeCamera>();
        sw = &rt.createObject("Bike switch").addComponent<VKT_BikeSwitch>();
        for (const Bike& b : bikes)
            sw->Bikes.push_back(b.object->transform().ref());
        sw->MyCamera = camObject.transform().ref();
    }
};

TEST(BikeSwitch, HandsControlAndCameraToOneBike) {
    SwitchScene s;
    // Starts on a viewpoint, so the return to the chase view can be seen on the first switch.
    s.cam->Switch = 2;
    // Each bike is chosen once, and after each call exactly the chosen one may have activeControl;
    // the previous bike must have lost it.
    for (int chosen : {1, 2, 0}) {
        ASSERT_TRUE(s.sw->call("CurrentBikeActive", chosen));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(s.bikes[size_t(i)].control->activeControl, i == chosen) << chosen << i;
        const Bike& b = s.bikes[size_t(chosen)];
        EXPECT_EQ(s.cam->target.get(), &b.object->transform());
        EXPECT_EQ(s.cam->Switch, 0);
        EXPECT_EQ(s.cam->cameraSwitchView.size(), size_t(chosen + 1));
        EXPECT_EQ(s.cam->BikerMan.get(), b.control->bikeSetting.bikerMan.get());
    }
}

TEST(BikeSwitch, AnIndexOutsideTheBikesChangesNothing) {
    SwitchScene s;
    s.sw->CurrentBikeActive(1);
    // One past the end and one below the start. The index has to be checked before any bike loses
    // control, since bike 1 must keep both its control and the camera.
    for (int bad : {3, -1}) {
        s.sw->CurrentBikeActive(bad);
        EXPECT_TRUE(s.log->contains("VKT_BikeSwitch: bike " + std::to_string(bad) +
                                    " is outside Bikes (size 3)"));
        EXPECT_TRUE(s.bikes[1].control->activeControl);
        EXPECT_EQ(s.cam->target.get(), &s.bikes[1].object->transform());
    }
}

TEST(BikeSwitch, ABikeWithoutAControllerIsSkipped) {
    SwitchScene s;
    // The prop takes index 0 and moves the bikes up by one, so index 2 now means "Bike 1", while
    // s.bikes keeps its old numbering. The loop over the list must pass the prop and still reach
    // the bikes behind it.
    s.sw->Bikes.insert(s.sw->Bikes.begin(), s.rt.createObject("Prop").transform().ref());
    s.sw->CurrentBikeActive(2); // "Bike 1"
    EXPECT_TRUE(s.log->contains("VKT_BikeSwitch: Bikes 0 has no VKT_BikeControl"));
    EXPECT_TRUE(s.bikes[1].control->activeControl);
    EXPECT_FALSE(s.bikes[0].control->activeControl);
}

// ---- showroom camera ----

TEST(CameraRotate, TurnsAboutItsOwnUpAxisAtItsRate) {
    berm::Runtime rt;
    berm::HeadlessRunner run{rt};
    GameObject& o = rt.createObject("Showroom camera");
    o.transform().setEulerAngles({15, 0, 0}); // tilted: the turn is about its own up
    auto& rotate = o.addComponent<CameraRotate>();
    rotate.speed = 30;
    run.seconds(1);
    // 30 degrees a second for one second gives 30 degrees. The turn stands on the right of the
    // product, so it is applied in the tilted frame; the other order would turn about the world's
    // up axis.
    const berm::Quat expected = berm::Euler(15, 0, 0) * berm::angleAxis(30, {0, 1, 0});
    EXPECT_LT(berm::angleBetween(o.transform().rotation(), expected), 0.05f);
}

} // namespace
