// The input model as the game reads it inside a frame, and the app services.
#include "probe.hpp"

#include <limits>

using namespace berm;
using namespace berm::testing;

namespace {

// Reads the input in every-frame steps, as the components do.
class InputTest : public RuntimeTest {
protected:
    // The queries are made inside Update and kept in "seen", so the tests compare what a component
    // got during the frame and not what the model says afterwards.
    InputTest() {
        Probe& reader = probe("reader");
        reader.onUpdate = [this](Probe& self) {
            const Input& in = self.runtime().input();
            seen = {in.GetKey(key), in.GetKeyDown(key), in.GetKeyUp(key)};
        };
    }
    // The defaulted comparison lets a test check all three flags at once.
    struct Seen {
        bool held, down, up;
        bool operator==(const Seen&) const = default;
    };
    std::string key = "g";
    Seen seen{};
    Input& input() { return rt.input(); }
};

TEST_F(InputTest, KeyPressAndReleaseLastOneFrameEach) {
    // The cases are one sequence on the same key, with one frame after each, so every row depends
    // on the state left by the row before.
    struct Case {
        const char* what;
        std::function<void(Input&)> feed;
        Seen want;
    } cases[] = {
        {"nothing", [](Input&) {}, {false, false, false}},
        {"pressed", [](Input& in) { in.keyDown("g"); }, {true, true, false}},
        {"still held", [](Input&) {}, {true, false, false}},
        {"held again is no new press", [](Input& in) { in.keyDown("g"); }, {true, false, false}},
        {"released", [](Input& in) { in.keyUp("g"); }, {false, false, true}},
        {"after the release", [](Input&) {}, {false, false, false}},
        {"tapped between two frames",
         [](Input& in) {
             // Both events arrive before the next frame. The key is no longer held by then, but
             // down and up are both reported for that frame, so a quick tap is not lost.
             in.keyDown("g");
             in.keyUp("g");
         },
         {false, true, true}},
        {"pressed again", [](Input& in) { in.keyDown("g"); }, {true, true, false}},
        {"release all", [](Input& in) { in.releaseAll(); }, {false, false, true}},
    };
    for (const auto& c : cases) {
        // Events are fed between frames and take effect when the next frame begins, so the frame
        // has to run before "seen" is compared.
        c.feed(input());
        run.frames(1);
        EXPECT_EQ(seen, c.want) << c.what;
    }
}

TEST_F(InputTest, AxesFromKeysOrSetDirectly) {
    // Each direction counts once, however many of its keys are held: "d" and "right" give 1, not
    // 2. Opposite directions add up to zero, as with "up" and "s".
    struct Case {
        const char* what;
        std::vector<const char*> keys;
        float wantHorizontal, wantVertical;
    } cases[] = {
        {"none", {}, 0, 0},
        {"right arrow", {"right"}, 1, 0},
        {"a", {"a"}, -1, 0},
        {"left and right cancel", {"left", "right"}, 0, 0},
        {"d and right do not add up", {"d", "right"}, 1, 0},
        {"up and s", {"up", "s"}, 0, 0},
        {"w", {"w"}, 0, 1},
        {"down arrow", {"down"}, 0, -1},
    };
    for (const auto& c : cases) {
        // Keys stay held from frame to frame, so those of the previous case have to be let go
        // first.
        input().releaseAll();
        for (const char* k : c.keys)
            input().keyDown(k);
        run.frames(1);
        EXPECT_FLOAT_EQ(input().GetAxis("Horizontal"), c.wantHorizontal) << c.what;
        EXPECT_FLOAT_EQ(input().GetAxis("Vertical"), c.wantVertical) << c.what;
    }
    input().releaseAll();
    input().setAxis("Horizontal", 0.25f);
    input().setAxis("Vertical", -3);
    // The key pulls towards -1 while the axis is set to 0.25, which shows which of the two wins.
    // It stays held for the check after clearAxis().
    input().keyDown("left");
    run.frames(1);
    EXPECT_FLOAT_EQ(input().GetAxis("Horizontal"), 0.25f) << "a set value wins over the keys";
    EXPECT_FLOAT_EQ(input().GetAxis("Vertical"), -1) << "limited to [-1, 1]";
    // Clearing the set value hands the axis back to the keys. "left" is still down, so the next
    // frame reads -1.
    input().clearAxis("Horizontal");
    input().setAxis("Vertical", std::numeric_limits<float>::quiet_NaN());
    run.frames(1);
    EXPECT_FLOAT_EQ(input().GetAxis("Horizontal"), -1);
    EXPECT_FLOAT_EQ(input().GetAxis("Vertical"), 0) << "a broken controller value reads as 0";
    // An axis that nothing has set and no key drives reads as zero and is not an error.
    EXPECT_FLOAT_EQ(input().GetAxis("Mouse X"), 0);
}

TEST_F(InputTest, EveryComponentSeesTheSameInputForTheWholeFrame) {
    // An on-screen control feeds the model in its every-frame step; the reader
    // after it must not see that before the next frame.
    rt.findObjectOfType<Probe>()->gameObject().destroy();
    // Destruction waits for the end of a frame, so the fixture's own reader is gone only after
    // this one.
    run.frames(1);
    // The feeder must be created before the reader so that its Update runs first. The other way
    // round the reader would miss the change in any case, and the test would prove nothing.
    Probe& feeder = probe("feeder");
    Probe& reader = probe("reader");
    // Limits the feeding to the first frame, so what the reader sees in the second one can only
    // come from there.
    bool fed = false;
    feeder.onUpdate = [&](Probe& self) {
        if (!fed) {
            self.runtime().input().keyDown("r");
            self.runtime().input().setAxis("Horizontal", 1);
            self.runtime().input().pointerDown({5, 5});
            fed = true;
        }
    };
    std::vector<Seen> seenByReader;
    std::vector<float> axis;
    std::vector<bool> pointer;
    reader.onUpdate = [&](Probe& self) {
        const Input& in = self.runtime().input();
        seenByReader.push_back({in.GetKey("r"), in.GetKeyDown("r"), in.GetKeyUp("r")});
        axis.push_back(in.GetAxis("Horizontal"));
        pointer.push_back(in.GetMouseButton(0));
    };
    run.frames(2);
    // In the first frame the reader runs after keyDown() and still sees nothing. In the second the
    // key counts as freshly pressed, so the delay does not swallow the press. The axis and the
    // pointer follow the same rule.
    EXPECT_EQ(seenByReader, (std::vector<Seen>{{false, false, false}, {true, true, false}}));
    EXPECT_EQ(axis, (std::vector<float>{0, 1}));
    EXPECT_EQ(pointer, (std::vector<bool>{false, true}));
}

TEST_F(InputTest, TheJumpButtonFollowsSpaceOrAnOnScreenBinding) {
    // The button is held while either source holds it, and "down" is reported only when it goes
    // from up to held. Pressing space on top of the on-screen button is therefore no new press,
    // and letting go of one source keeps it held by the other. The rows build on each other.
    struct Case {
        const char* what;
        std::function<void(Input&)> feed;
        bool wantHeld, wantDown;
    } cases[] = {
        {"space pressed", [](Input& in) { in.keyDown("space"); }, true, true},
        {"space held", [](Input&) {}, true, false},
        {"space released", [](Input& in) { in.keyUp("space"); }, false, false},
        {"on-screen press", [](Input& in) { in.setButton("Jump", true); }, true, true},
        {"space too, still one press", [](Input& in) { in.keyDown("space"); }, true, false},
        {"on-screen release, space holds", [](Input& in) { in.setButton("Jump", false); }, true,
         false},
        {"all let go", [](Input& in) { in.releaseAll(); }, false, false},
    };
    for (const auto& c : cases) {
        c.feed(input());
        run.frames(1);
        EXPECT_EQ(input().GetButton("Jump"), c.wantHeld) << c.what;
        EXPECT_EQ(input().GetButtonDown("Jump"), c.wantDown) << c.what;
    }
    // An unknown button name reads as not held and raises no fault.
    EXPECT_FALSE(input().GetButton("NoSuchButton"));
}

TEST_F(InputTest, ShiftAndTheGameKeys) {
    for (const char* k : {"left shift", "page up", "page down", "g", "r", "e", "c"}) {
        // The release needs a frame of its own, so that the key pressed next starts from a state
        // with nothing held.
        input().releaseAll();
        run.frames(1);
        input().keyDown(k);
        run.frames(1);
        EXPECT_TRUE(input().GetKey(k)) << k;
        EXPECT_TRUE(input().GetKeyDown(k)) << k;
        EXPECT_TRUE(input().anyKey()) << k;
        // The two shift keys are kept apart, so holding the left one does not report the right
        // one.
        EXPECT_FALSE(input().GetKey("right shift")) << k;
    }
}

TEST_F(InputTest, PointerPressAndRelease) {
    input().pointerDown({10, 20});
    run.frames(1);
    EXPECT_TRUE(input().GetMouseButton(0));
    EXPECT_TRUE(input().GetMouseButtonDown(0));
    // pointerDown() stands for button 0 and leaves the other buttons alone.
    EXPECT_FALSE(input().GetMouseButton(1));
    // Moving while pressed updates the position without counting as a new press.
    input().pointerMove({30, 40});
    run.frames(1);
    EXPECT_FALSE(input().GetMouseButtonDown(0));
    EXPECT_EQ(input().mousePosition(), Vec2(30, 40));
    input().pointerUp({30, 40});
    run.frames(1);
    EXPECT_FALSE(input().GetMouseButton(0));
    EXPECT_TRUE(input().GetMouseButtonUp(0));
    // Like the press, the release is reported for one frame and is gone in the next.
    run.frames(1);
    EXPECT_FALSE(input().GetMouseButtonUp(0));
}

TEST_F(InputTest, SeveralFingersAreTrackedApart) {
    // Turns the touches into pairs of id and position, so one comparison covers their number,
    // their order and where they are.
    auto positions = [this] {
        std::vector<std::pair<long, Vec2>> out;
        for (const TouchPoint& t : input().touches())
            out.emplace_back(t.id, t.position);
        return out;
    };
    // Finger 7 goes down before finger 3, and the list keeps that order and does not sort by id.
    input().touchDown(7, {10, 10});
    input().touchDown(3, {50, 60});
    run.frames(1);
    EXPECT_TRUE(input().touchBegan());
    EXPECT_EQ(positions(), (std::vector<std::pair<long, Vec2>>{{7, {10, 10}}, {3, {50, 60}}}));
    // The primary pointer is fed on its own: fingers leave it alone.
    EXPECT_FALSE(input().GetMouseButton(0));

    input().touchMove(3, {55, 65});
    input().touchMove(99, {1, 1}); // a finger never seen: nothing
    // This finger was already seen in an earlier frame, so lifting it removes it from the very
    // next one. The finger that stays keeps its id and its new position.
    input().touchUp(7, {10, 10});
    run.frames(1);
    EXPECT_FALSE(input().touchBegan());
    EXPECT_EQ(positions(), (std::vector<std::pair<long, Vec2>>{{3, {55, 65}}}));

    input().releaseAll(); // focus lost: no finger stays down
    run.frames(1);
    EXPECT_TRUE(input().touches().empty());
}

TEST_F(InputTest, ATapBetweenTwoFramesIsSeenForOneFrame) {
    input().touchDown(1, {20, 30});
    // The finger comes and goes before any frame has seen it, so it is kept for one frame, at the
    // place where it was lifted, and dropped in the one after.
    input().touchUp(1, {21, 31});
    run.frames(1);
    // Ends the test when the list is empty, because the next line reads its first element.
    ASSERT_EQ(input().touches().size(), 1u);
    EXPECT_EQ(input().touches()[0].position, Vec2(21, 31));
    EXPECT_TRUE(input().touchBegan());
    run.frames(1);
    EXPECT_TRUE(input().touches().empty());
    EXPECT_FALSE(input().touchBegan());
}

TEST_F(InputTest, AnyKeyDownLastsTheFrameOfThePress) {
    input().keyDown("w");
    run.frames(1);
    EXPECT_TRUE(input().anyKeyDown());
    // "w" is still held here, so anyKeyDown() follows the moment of the press and not the held
    // state.
    run.frames(1);
    EXPECT_FALSE(input().anyKeyDown());
}

TEST(AppServicesTest, DeviceAndStoreServices) {
    AppServices app;
    EXPECT_EQ(app.platform, RuntimePlatform::Other);
    EXPECT_FALSE(app.identifier.empty());
    EXPECT_NE(app.internetReachability, NetworkReachability::NotReachable);

    app.OpenURL("https://play.example/berm");
    // Opened addresses are recorded in call order, which lets a test see what the game asked for.
    EXPECT_EQ(app.openedUrls, (std::vector<std::string>{"https://play.example/berm"}));
    // Quitting only raises a flag that the caller can check, so the test carries on after it.
    app.Quit();
    EXPECT_TRUE(app.quitRequested);
    app.sleepTimeout = kSleepNeverSleep;
    EXPECT_EQ(app.sleepTimeout, -1);

    // A level outside the range is ignored and the current one stays: after 2, both 3 and -1 leave
    // it at 2, and then 1 is accepted. The order of the rows matters, since each starts from the
    // level before it.
    struct Case {
        int level;
        int want;
    } levels[] = {{0, 0}, {2, 2}, {3, 2}, {-1, 2}, {1, 1}};
    app.SetQualityLevel(2);
    for (const auto& c : levels) {
        app.SetQualityLevel(c.level);
        EXPECT_EQ(app.qualityLevel, c.want) << c.level;
    }

    EXPECT_EQ(app.CustomEvent("menu_open"), "Ok");
    // An event without a name is refused, but it is still recorded with its result, which is why
    // two entries are expected below.
    EXPECT_EQ(app.CustomEvent(""), "InvalidData");
    ASSERT_EQ(app.customEvents.size(), 2u);
    EXPECT_EQ(app.customEvents[0].name, "menu_open");
    EXPECT_EQ(app.customEvents[1].result, "InvalidData");
}

TEST(AppServicesTest, TheRuntimeOwnsOneSetOfServices) {
    Runtime rt;
    // app() has to return the runtime's own object. If it gave out a copy, the width written here
    // would be lost by the next call.
    rt.app().screenWidth = 800;
    EXPECT_EQ(rt.app().screenWidth, 800);
    rt.audioListener().volume = 0;
    EXPECT_EQ(rt.audioListener().volume, 0);
    EXPECT_FALSE(rt.audioListener().paused);
}

} // namespace
