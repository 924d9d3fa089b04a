// A dialog on the main menu holds the buttons under it while it shows: the
// first-run name prompt keeps PLAY from being pressed behind it, and closing
// it (or a second dialog over it) gives them back in order.
#include "tests/content/game_rig.hpp"

namespace {

using content_test::GameRig;

TEST(ModalDialog, TheNamePromptHoldsTheMenuUntilItCloses) {
    GameRig g;
    ASSERT_TRUE(g.waitScene("startMenu", 25));
    ASSERT_TRUE(g.shown("EnterNamePanel"));
    EXPECT_FALSE(g.click("PlayButton")) << "PLAY is under the prompt";
    EXPECT_FALSE(g.click("SettingsButton"));
    g.rt.find("NameInput")->getComponent<berm::InputField>()->setText("Ada");
    ASSERT_TRUE(g.click("SubmitNameButton"));
    EXPECT_FALSE(g.shown("EnterNamePanel"));

    // A dialog over the menu, then closed: the menu answers again.
    ASSERT_TRUE(g.click("SettingsButton"));
    EXPECT_TRUE(g.shown("SettingPanel"));
    EXPECT_FALSE(g.click("StoreButton")) << "the settings hold the menu";
    ASSERT_TRUE(g.click("SettingBackButton"));
    EXPECT_FALSE(g.shown("SettingPanel"));
    EXPECT_TRUE(g.click("PlayButton"));
}

} // namespace
