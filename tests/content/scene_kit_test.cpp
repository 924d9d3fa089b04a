// The scene kit's layout: a canvas's dialogs are drawn over its other panels
// and its loading screens over everything; an automatic layout that would not
// fit its panel is made smaller until it does; a dialog keeps its pieces
// together in the middle.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "content/scenes/scene_kit.hpp"
#include "platform/runtime/runtime.hpp"

namespace {

namespace kit = content::kit;

struct Box {
    float left, top, right, bottom; // reference pixels, y up, from the panel's centre
};
// Treats the anchored position as the middle of the piece, in the order of Box's fields. A piece
// of 200 by 40 at (0, 100) gives left -100, top 120, right 100 and bottom 80.
Box boxOf(const berm::GameObject& o) {
    const auto* r = o.getComponent<berm::RectTransform>();
    const berm::Vec2 half = r->sizeDelta * 0.5f;
    return {r->anchoredPosition.x - half.x, r->anchoredPosition.y + half.y,
            r->anchoredPosition.x + half.x, r->anchoredPosition.y - half.y};
}
// The comparisons are strict, so pieces that only share an edge do not overlap: one ending at 10
// beside one starting at 10 is fine. With y up, bottom is the smaller number.
bool overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

TEST(SceneKit, DialogsGoOverTheOtherPanelsAndLoadingScreensOverAll) {
    berm::Runtime rt;
    berm::GameObject& canvas = kit::canvas(rt);
    berm::Transform* c = &canvas.transform();
    // Made first on purpose of the check: arrange has to move it behind all the others in the
    // child order.
    kit::loadingScreen(rt, "Loading", c, 1);
    berm::GameObject& pause = kit::panel(rt, "Pause", c);
    kit::backdrop(pause);
    kit::panel(rt, "Hud", c, true);
    berm::GameObject& results = kit::panel(rt, "Results", c);
    kit::backdrop(results);
    kit::text(rt, "Clock", c, "1:00");
    kit::arrange(canvas);
    std::vector<std::string> order;
    for (int k = 0; k < c->childCount(); ++k)
        order.push_back(c->child(k).gameObject().name());
    // The pieces were made as Loading, Pause, Hud, Results, Clock. The two panels with a backdrop
    // go after the plain ones, and inside each group the order of making is kept: Hud before
    // Clock, Pause before Results.
    EXPECT_EQ(order, (std::vector<std::string>{"Hud", "Clock", "Pause", "Results", "Loading"}));
    EXPECT_TRUE(rt.find("Hud")) << "still active where it was";
}

TEST(SceneKit, ALayoutTooBigForItsPanelIsMadeSmallerUntilItFits) {
    berm::Runtime rt;
    berm::GameObject& canvas = kit::canvas(rt);
    berm::GameObject& board = kit::panel(rt, "Board", &canvas.transform(), true);
    kit::backdrop(board);
    std::vector<berm::GameObject*> pieces;
    pieces.push_back(&kit::text(rt, "Title", &board.transform(), "RESULTS").gameObject());
    // With the title and the three buttons this makes 18 pieces on one panel, enough to force the
    // layout to shrink.
    for (int k = 0; k < 14; ++k)
        pieces.push_back(
            &kit::text(rt, fmt::format("Row{}", k), &board.transform(), "A RIDER").gameObject());
    // Only serves as the target that the button helper asks for; nothing is pressed here.
    berm::Behaviour& any = board.addComponent<berm::Behaviour>();
    for (const char* b : {"NextButton", "RestartButton", "HomeButton"})
        pieces.push_back(&kit::button(rt, b, &board.transform(), any, "x").gameObject());
    kit::arrange(canvas);

    // Half of a 1280 by 720 reference screen less 24 on each side, so pieces must stay within 616
    // across and 336 up or down. The extra 0.5 in the checks leaves room for rounding.
    const float halfW = 640 - 24, halfH = 360 - 24; // inside the panel's margins
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Box b = boxOf(*pieces[i]);
        EXPECT_GE(b.left, -halfW - 0.5f) << pieces[i]->name();
        EXPECT_LE(b.right, halfW + 0.5f) << pieces[i]->name();
        EXPECT_LE(b.top, halfH + 0.5f) << pieces[i]->name();
        EXPECT_GE(b.bottom, -halfH - 0.5f) << pieces[i]->name();
        // Starting at i + 1 compares each pair once and never a piece with itself.
        for (std::size_t j = i + 1; j < pieces.size(); ++j)
            EXPECT_FALSE(overlap(b, boxOf(*pieces[j])))
                << pieces[i]->name() << " " << pieces[j]->name();
    }
    const int rowSize = rt.find("Row0")->getComponent<berm::Text>()->fontSize;
    // Shows that the fit came from shrinking the text; without it the test could pass on a layout
    // that had room from the start.
    EXPECT_LT(rowSize, kit::kTextSize) << "made smaller";
    EXPECT_GE(rowSize, 12) << "but still readable";
}

TEST(SceneKit, ADialogKeepsItsPiecesTogetherAScreenSpreadsThemFromTheTop) {
    berm::Runtime rt;
    berm::GameObject& canvas = kit::canvas(rt);
    berm::GameObject& dialog = kit::panel(rt, "Dialog", &canvas.transform(), true);
    kit::backdrop(dialog);
    berm::GameObject& screen = kit::panel(rt, "Screen", &canvas.transform(), true);
    berm::Behaviour& any = dialog.addComponent<berm::Behaviour>();
    // Both panels get the same two pieces, and only the first has a backdrop, so a difference in
    // layout comes from that.
    for (berm::GameObject* p : {&dialog, &screen}) {
        kit::text(rt, p->name() + "Title", &p->transform(), "TITLE");
        kit::button(rt, p->name() + "OkButton", &p->transform(), any, "x");
    }
    kit::arrange(canvas);
    const Box dialogTitle = boxOf(*rt.find("DialogTitle"));
    const Box dialogOk = boxOf(*rt.find("DialogOkButton"));
    // The sum is zero when the title's top is as far above the middle as the button's bottom is
    // below it, for example 60 and -60.
    EXPECT_NEAR(dialogTitle.top + dialogOk.bottom, 0, 1) << "centred as a whole";
    EXPECT_NEAR(boxOf(*rt.find("ScreenTitle")).top, 360 - 24, 0.5f) << "at the top";
}

} // namespace
