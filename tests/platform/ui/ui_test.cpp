/*
 * Exercises the controls by calling their methods directly in place of real input: buttons,
 * pointer buttons, sliders, input fields, fill images, canvases and immediate labels. Bindings
 * lead to Recorder operations that all write into the fixture's one list, so a single comparison
 * shows what ran and in which order. Range and length rules are checked with tables of input and
 * expected result. Frames are run only where a destruction has to complete or labels are
 * collected.
 */
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "platform/runtime/ui.hpp"
#include "tests/platform/ui/ui_fixture.hpp"

using namespace berm;
using berm::testing::Recorder;

namespace {

class UiTest : public berm::testing::SceneTest {
protected:
    Recorder& recorder(const char* name = "handler") {
        auto& r = rt.createObject(name).addComponent<Recorder>();
        // All recorders of a test share this list, so the order of calls across different targets
        // shows as well.
        r.calls = &calls;
        return r;
    }
    OpBinding bind(Recorder& r, std::string op, OpArg arg = {}) {
        // The operation is kept as a name and looked up when the binding runs, so a wrong name can
        // be bound here and shows up only at the click.
        return {r.ref(), std::move(op), std::move(arg)};
    }
    std::vector<std::string> calls;
};

TEST_F(UiTest, ButtonRunsBindingsInOrderAndOneFaultDoesNotStopTheRest) {
    Recorder& r = recorder();
    Recorder& gone = recorder("gone");
    // Taken while the object still exists. The destruction is complete after the frame below, and
    // the reference then reads as having no target.
    Ref<Behaviour> goneRef = gone.ref();
    gone.gameObject().destroy();
    run.frames(1);

    auto& button = rt.createObject("Play").addComponent<Button>();
    button.onClick.bindings = {
        bind(r, "a"),
        bind(r, "fail"),                      // throws inside the operation
        bind(r, "withInt", 7),                // argument passed through
        {goneRef, "a", {}},                   // target destroyed
        bind(r, "missing"),                   // no such operation
        bind(r, "withInt", std::string("x")), // wrong kind of argument
        bind(r, "b"),
    };
    button.onClick.addListener([&] { calls.push_back("listener"); });

    // The click counts as handled even though bindings failed in it, and listeners run after the
    // bindings.
    EXPECT_TRUE(button.click());
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "int:7", "b", "listener"}));
    // One each for the operation that throws, the destroyed target, the unknown name and the
    // argument of the wrong kind. None of the four leaves an entry in calls.
    EXPECT_EQ(errors(), 4);
    EXPECT_TRUE(log->contains("the panel was never set"));
    EXPECT_TRUE(log->contains("Button on 'Play': the binding 'a' has no target"));
    EXPECT_TRUE(log->contains("no operation 'missing'"));
}

TEST_F(UiTest, BindingThatHidesTheButtonsPanelLetsTheLaterBindingsRun) {
    auto& panel = rt.createObject("panel");
    auto& r = panel.addComponent<Recorder>();
    r.calls = &calls;
    auto& button = rt.createObject("close", &panel.transform()).addComponent<Button>();
    // The first binding deactivates the panel above the button in the middle of the click. Whether
    // the button may be clicked is therefore decided once, before the first binding; asking again
    // between bindings would lose "a".
    button.onClick.bindings = {bind(r, "hideSelf"), bind(r, "a")};

    EXPECT_TRUE(button.click());
    EXPECT_EQ(calls, (std::vector<std::string>{"hide", "a"}));
    EXPECT_FALSE(button.click()) << "hidden with its panel";
}

TEST_F(UiTest, ButtonIgnoresClicksUnlessInteractableActiveAndEnabled) {
    struct Case {
        const char* what;
        std::function<void(Button&, GameObject& parent)> make;
        bool clicks;
    } cases[] = {
        {"ready", [](Button&, GameObject&) {}, true},
        {"not interactable", [](Button& b, GameObject&) { b.interactable = false; }, false},
        {"component disabled", [](Button& b, GameObject&) { b.setEnabled(false); }, false},
        {"object inactive", [](Button& b, GameObject&) { b.gameObject().setActive(false); }, false},
        {"parent inactive", [](Button&, GameObject& p) { p.setActive(false); }, false},
        {"destroyed this frame", [](Button& b, GameObject&) { b.gameObject().destroy(); }, false},
        {"interactable again",
         [](Button& b, GameObject&) {
             // Off and on again within one frame must leave no trace.
             b.interactable = false;
             b.interactable = true;
         },
         true},
    };
    Recorder& r = recorder();
    for (const auto& c : cases) {
        calls.clear();
        // Each case gets its own panel and button, because some cases leave them disabled or
        // destroyed.
        auto& parent = rt.createObject("panel");
        auto& button = rt.createObject("button", &parent.transform()).addComponent<Button>();
        button.onClick.bindings = {bind(r, "a")};
        // No frame runs between the change and the click, so the click must see the new state at
        // once. The destroyed button still exists at this point and has to refuse.
        c.make(button, parent);
        EXPECT_EQ(button.click(), c.clicks) << c.what;
        EXPECT_EQ(calls.size(), c.clicks ? 1u : 0u) << c.what;
    }
}

TEST_F(UiTest, PointerButtonPairsPressWithRelease) {
    Recorder& r = recorder();
    auto& gas = rt.createObject("gas").addComponent<PointerButton>();
    gas.onDown.bindings = {bind(r, "a")};
    gas.onUp.bindings = {bind(r, "b")};

    EXPECT_FALSE(gas.release()) << "release without a press";
    EXPECT_TRUE(gas.press());
    EXPECT_FALSE(gas.press()) << "already held";
    EXPECT_TRUE(gas.held());
    // Taken away while held: the release must still go through, or onUp would never answer the
    // onDown that ran.
    gas.interactable = false;
    EXPECT_TRUE(gas.release()) << "a held button can always be let go";
    EXPECT_FALSE(gas.press()) << "not interactable";
    // Five attempts, two accepted: the refused ones run no bindings.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));

    // Hiding the controls while the button is held lets it go.
    gas.interactable = true;
    calls.clear();
    gas.press();
    // Deactivating runs onUp by itself, without a call to release and without a frame.
    gas.gameObject().setActive(false);
    EXPECT_FALSE(gas.held());
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(UiTest, SliderClampsToItsRange) {
    // A NaN compares false with both limits, so a plain clamp would let it through; the slider has
    // to refuse it explicitly.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float min, max, set;
        bool whole;
        float want;
    } cases[] = {
        {0, 1, 0.5f, false, 0.5f}, {0, 1, -2, false, 0}, {0, 1, 3, false, 1},
        {0, 10, 7.6f, true, 8},    {5, 1, 0, false, 1},  {5, 1, 9, false, 5},
        {0, 1, nan, false, 0.25f}, // refused: keeps the previous value
    };
    for (const auto& c : cases) {
        auto& s = rt.createObject("slider").addComponent<Slider>();
        s.wholeNumbers = c.whole;
        // Limits given the wrong way round are put in order: 5 and 1 become 1 to 5, so 0 gives 1
        // and 9 gives 5.
        s.setRange(c.min, c.max);
        // A known starting value for the NaN case to fall back on. The other rows overwrite it.
        s.setValue(0.25f);
        s.setValue(c.set);
        EXPECT_FLOAT_EQ(s.value(), c.want) << c.min << ".." << c.max << " set " << c.set;
        EXPECT_LE(s.minValue(), s.maxValue());
    }
    // Values beyond the range and reversed limits are corrected without a log entry.
    EXPECT_EQ(errors(), 1) << "the NaN is logged";
}

TEST_F(UiTest, SliderNotifiesOnlyRealChangesWithTheClampedValue) {
    auto& s = rt.createObject("volume").addComponent<Slider>();
    std::vector<float> seen;
    s.onValueChanged.addListener([&](float v) { seen.push_back(v); });
    s.setValue(2); // clamps to 1
    s.setValue(5); // still 1: no change
    s.setValueWithoutNotify(0.5f);
    // The silent 0.5 lies above the new maximum, so it moves to 0.25 and, unlike the silent set
    // itself, this is reported. At the top of its range the slider then reads 1 when normalized.
    s.setRange(0, 0.25f); // shrinking the range moves the value
    EXPECT_EQ(seen, (std::vector<float>{1, 0.25f}));
    EXPECT_FLOAT_EQ(s.normalizedValue(), 1);
}

TEST_F(UiTest, InputFieldKeepsToItsCharacterLimit) {
    // The limit counts UTF-8 characters: three of them take four bytes when one needs two, and two
    // that need four bytes each take eight. Cutting at a byte count could split a character.
    struct Case {
        int limit;
        const char* text;
        const char* want;
    } cases[] = {
        {8, "Rider1234", "Rider123"},
        {8, "Rider", "Rider"},
        {0, "a name longer than any limit", "a name longer than any limit"},
        {-3, "abc", "abc"},                // a negative limit means none
        {3, "h\xC3\xA9llo", "h\xC3\xA9l"}, // characters, not bytes
        {2, "\xF0\x9F\x9A\xB2\xF0\x9F\x9A\xB2\xF0\x9F\x9A\xB2", "\xF0\x9F\x9A\xB2\xF0\x9F\x9A\xB2"},
    };
    for (const auto& c : cases) {
        auto& f = rt.createObject("name").addComponent<InputField>();
        f.setCharacterLimit(c.limit);
        f.setText(c.text);
        EXPECT_EQ(f.text(), c.want) << c.limit << " " << c.text;
    }
}

TEST_F(UiTest, InputFieldReportsEachChangeOfItsText) {
    auto& f = rt.createObject("User_InputName").addComponent<InputField>();
    std::vector<std::string> seen;
    f.onValueChanged.addListener([&](const std::string& t) { seen.push_back(t); });
    Recorder& r = recorder();
    // The listener receives the new text, while this binding runs an operation that takes no
    // argument.
    f.onValueChanged.bindings = {bind(r, "a")};

    f.setText("Speedy Rider");
    f.setCharacterLimit(8);      // shortens what is there
    f.setText("Speedy Rider X"); // still "Speedy R": no change
    f.type("!");                 // at the limit
    // At this point the text is "Speedy R", eight characters long, which is why the "!" was
    // dropped. Removing one makes room for the "o".
    f.backspace();
    f.type("o");
    // Typing into a field that is not interactable is ignored, so "zz" neither changes the text
    // nor reports.
    f.interactable = false;
    f.type("zz");
    EXPECT_EQ(f.text(), "Speedy o");
    EXPECT_EQ(seen, (std::vector<std::string>{"Speedy Rider", "Speedy R", "Speedy ", "Speedy o"}));
    EXPECT_EQ(calls.size(), seen.size()) << "bindings run on every change too";
}

TEST_F(UiTest, ImageFillAmountStaysWithinZeroAndOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float set, want;
    } cases[] = {{0.25f, 0.25f}, {-0.5f, 0}, {1.7f, 1}, {nan, 0}};
    // One image serves all rows, so the NaN arrives while the fill is 1. The expected 0 shows that
    // it empties the gauge, where the slider keeps its previous value.
    auto& fill = rt.createObject("boost").addComponent<Image>();
    for (const auto& c : cases) {
        fill.setFillAmount(c.set);
        EXPECT_FLOAT_EQ(fill.fillAmount(), c.want) << c.set;
    }
    // A gauge refilled step by step stops at full.
    fill.setFillAmount(0.9f);
    // Each step starts from the clamped value: 0.9, 0.95, 1, and then 1 again instead of the 1.15
    // that five plain additions would give.
    for (int i = 0; i < 5; ++i)
        fill.setFillAmount(fill.fillAmount() + 0.05f);
    EXPECT_FLOAT_EQ(fill.fillAmount(), 1);
}

TEST_F(UiTest, CameraCanvasWithoutALiveCameraDrawsAsOverlay) {
    auto& canvas = rt.createObject("mainCanvas").addComponent<Canvas>();
    auto& vfx = rt.createObject("vfxCamera").addComponent<Camera>();
    canvas.renderMode = RenderMode::ScreenSpaceCamera;
    canvas.worldCamera = vfx.ref<Camera>();
    EXPECT_EQ(canvas.effectiveRenderMode(), RenderMode::ScreenSpaceCamera);
    // The fallback is worked out when asked for, so it holds without a frame in between.
    vfx.gameObject().setActive(false);
    EXPECT_EQ(canvas.effectiveRenderMode(), RenderMode::ScreenSpaceOverlay);
    vfx.gameObject().destroy();
    // The destruction takes effect with the frame, after which the canvas's reference reads empty.
    run.frames(1);
    EXPECT_TRUE(canvas.worldCamera.empty());
    EXPECT_EQ(canvas.effectiveRenderMode(), RenderMode::ScreenSpaceOverlay);
}

class TitleLabels : public GuiBehaviour {
public:
    std::string title = "Welcome to";
    bool broken = false;
    void OnGUI(ImmediateLabels& gui) override {
        // Drawn before the possible throw, so a behaviour that fails still leaves this label
        // behind.
        gui.label({512, 45, 100, 90}, title, 40);
        if (broken)
            throw MissingReference("no title style");
    }
};

TEST_F(UiTest, ImmediateLabelsAreCollectedFreshEachFrameFromLiveBehaviours) {
    auto& first = rt.createObject("startScript").addComponent<TitleLabels>();
    auto& broken = rt.createObject("broken").addComponent<TitleLabels>();
    broken.title = "half drawn";
    broken.broken = true;
    auto& hidden = rt.createObject("hidden").addComponent<TitleLabels>();
    hidden.title = "hidden";
    hidden.gameObject().setActive(false);
    auto& late = rt.createObject("late").addComponent<TitleLabels>();
    late.title = "late";
    late.setEnabled(false);
    run.frames(1);

    ImmediateLabels gui = collectImmediateLabels(rt);
    // The failing behaviour keeps what it drew before the fault, and the fault does not stop the
    // collection. The one on an inactive object and the disabled one are not asked.
    ASSERT_EQ(gui.labels().size(), 2u);
    EXPECT_EQ(gui.labels()[0].text, "Welcome to");
    EXPECT_EQ(gui.labels()[0].fontSize, 40);
    EXPECT_EQ(gui.labels()[1].text, "half drawn");
    EXPECT_TRUE(log->contains("no title style"));

    first.title = "Choose your bicycle";
    late.setEnabled(true);
    run.frames(1);
    gui = collectImmediateLabels(rt);
    // The first behaviour, the failing one again, and the one just enabled, in creation order.
    ASSERT_EQ(gui.labels().size(), 3u) << "last frame's labels are not kept";
    EXPECT_EQ(gui.labels()[0].text, "Choose your bicycle");
    EXPECT_EQ(gui.labels()[2].text, "late");
}

} // namespace
