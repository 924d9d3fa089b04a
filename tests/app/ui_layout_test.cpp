// The window's layout of a frame: covers hide what is drawn before them (and
// take the pointer from it), a translucent cover gets a card behind what it
// holds, texts are placed as drawn; and the check that finds overlaps,
// controls under banners and pieces out of the window.
#include <gtest/gtest.h>

#include "app/ui/layout_check.hpp"
#include "app/ui/ui_layout.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/ui.hpp"

namespace {

using app::UiRect;

// Every character 0.5 of the text size wide, one line the size tall.
berm::Vec2 monospace(const std::string& text, float size, float /*wrap*/, bool /*display*/) {
    return {static_cast<float>(text.size()) * size * 0.5f, size};
}

struct Screen {
    berm::Runtime rt;
    berm::GameObject& canvas = make("Canvas", nullptr);

    Screen() { canvas.addComponent<berm::Canvas>(); }
    berm::GameObject& make(const std::string& name, berm::GameObject* parent,
                           berm::Vec2 size = {0, 0}, berm::Vec2 at = {0, 0}) {
        berm::GameObject& o = rt.createObject(name, parent ? &parent->transform() : nullptr);
        auto& r = o.addComponent<berm::RectTransform>();
        r.sizeDelta = size;
        r.anchoredPosition = at;
        return o;
    }
    berm::Button& button(const std::string& name, berm::GameObject& parent, berm::Vec2 at) {
        berm::GameObject& o = make(name, &parent, {200, 60}, at);
        o.addComponent<berm::Image>();
        return o.addComponent<berm::Button>();
    }
    berm::Text& text(const std::string& name, berm::GameObject& parent, const std::string& value,
                     berm::Vec2 size, berm::Vec2 at) {
        berm::Text& t = make(name, &parent, size, at).addComponent<berm::Text>();
        t.text = value;
        t.fontSize = 20;
        return t;
    }
    app::UiLayout layout(UiRect safe = {0, 0, 1280, 720}) {
        return app::layoutCanvases(rt, app::canvasFrame(1280, 720, safe), monospace);
    }
    static int find(const app::UiLayout& l, const std::string& name) {
        for (std::size_t i = 0; i < l.nodes.size(); ++i)
            if (l.nodes[i].object->name() == name)
                return static_cast<int>(i);
        return -1;
    }
};

TEST(UiLayout, ACoverHidesWhatIsDrawnBeforeItAndCardsWhatItHolds) {
    Screen s;
    berm::GameObject& hud = s.make("Hud", &s.canvas, {1280, 720});
    s.button("PauseButton", hud, {500, 300});
    berm::GameObject& dialog = s.make("Dialog", &s.canvas, {1280, 720});
    dialog.addComponent<berm::Image>().color = {0, 0, 0, 0.8f};
    s.text("Question", dialog, "QUIT?", {400, 40}, {0, 40});
    s.button("YesButton", dialog, {0, -40});

    app::UiLayout l = s.layout();
    const int cover = Screen::find(l, "Dialog");
    ASSERT_GE(cover, 0);
    EXPECT_TRUE(l.nodes[static_cast<std::size_t>(cover)].cover);
    EXPECT_EQ(l.topLayer(), cover);
    EXPECT_LT(Screen::find(l, "PauseButton"), l.topLayer()) << "the pause button is under it";
    EXPECT_GT(Screen::find(l, "YesButton"), l.topLayer());
    // The card holds the question and the button, with room around them.
    const UiRect card = l.nodes[static_cast<std::size_t>(cover)].card;
    const UiRect question = l.nodes[static_cast<std::size_t>(Screen::find(l, "Question"))].drawn;
    const UiRect yes = l.nodes[static_cast<std::size_t>(Screen::find(l, "YesButton"))].rect;
    EXPECT_FLOAT_EQ(question.w, 50); // five characters of 10 pixels, centred in the box
    EXPECT_FLOAT_EQ(question.x, 640 - 25);
    EXPECT_LE(card.x, yes.x - 20);
    EXPECT_LE(card.y, question.y - 20);
    EXPECT_GE(card.y + card.h, yes.y + yes.h + 20);

    // Opaque, it hides what is under it by itself: no card.
    dialog.getComponent<berm::Image>()->color.a = 1;
    l = s.layout();
    EXPECT_TRUE(l.nodes[static_cast<std::size_t>(Screen::find(l, "Dialog"))].card.empty());
    // Hidden, it hides nothing.
    dialog.setActive(false);
    l = s.layout();
    EXPECT_EQ(l.topLayer(), 0);
    EXPECT_GE(Screen::find(l, "PauseButton"), 0);
}

TEST(UiLayout, CanvasesLayOutInsideTheSafeArea) {
    Screen s;
    berm::GameObject& hud = s.make("Hud", &s.canvas, {1280, 720});
    s.button("CornerButton", hud, {640 - 100, -360 + 30}); // the bottom right corner
    const app::UiLayout l = s.layout({0, 0, 1280, 630});
    const UiRect r = l.nodes[static_cast<std::size_t>(Screen::find(l, "CornerButton"))].rect;
    EXPECT_LE(r.y + r.h, 630.5f);
    EXPECT_LE(r.x + r.w, 1280 - 80 + 0.5f);
    EXPECT_FLOAT_EQ(r.w, 200 * 630.0f / 720.0f);
}

TEST(LayoutCheck, FindsOverlapsBannersAndPiecesOutOfTheWindow) {
    Screen s;
    berm::GameObject& panel = s.make("Panel", &s.canvas, {1280, 720});
    berm::Button& play = s.button("PlayButton", panel, {0, 0});
    // Its label sits inside it: no overlap.
    s.text("PlayLabel", play.gameObject(), "PLAY", {200, 60}, {0, 0});
    s.text("Tip", panel, "A LONG TIP", {100, 30}, {0, 200});
    EXPECT_TRUE(app::layoutProblems(s.layout(), {}).empty());

    s.button("OtherButton", panel, {120, 20}); // half over the play button
    s.text("Spill", panel, "A TEXT FAR TOO LONG FOR THE EDGE", {100, 30}, {600, 300});
    const std::vector<UiRect> banners = {{0, 630, 1280, 90}};
    s.button("LowButton", panel, {0, -320}); // where the banner sits
    const std::vector<std::string> problems = app::layoutProblems(s.layout(), banners);
    auto has = [&](const std::string& a, const std::string& b) {
        for (const auto& p : problems)
            if (p.find(a) != std::string::npos && p.find(b) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(has("PlayButton", "overlaps Panel/OtherButton"));
    EXPECT_TRUE(has("LowButton", "under the banner"));
    EXPECT_TRUE(has("Spill", "out of the window"));
    EXPECT_FALSE(has("PlayLabel", "overlaps"));
    EXPECT_EQ(problems.size(), 3u) << ::testing::PrintToString(problems);
}

} // namespace
