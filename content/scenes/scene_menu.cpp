// "startMenu": the main panel with play, garage, settings, store, daily
// reward, more games, rate-us, privacy, remove-ads and exit; the settings
// panel, the first-run name prompt, the rate-us dialog and the exit panel
// (the store, daily gift, privacy and more-games panels: scene_menu_panels).
#include <string>

#include "content/content.hpp"
#include "content/scenes/modal_dialog.hpp"
#include "content/scenes/scene_behaviours.hpp"
#include "content/scenes/scene_builders.hpp"
#include "content/scenes/scene_kit.hpp"
#include "content/scenes/scene_menu_panels.hpp"
#include "progression/coins_store.hpp"
#include "progression/data_store.hpp"
#include "progression/test_store.hpp"
#include "screens/enter_user_name.hpp"
#include "screens/main_manue_controller.hpp"
#include "screens/privacy_options.hpp"
#include "screens/rate_us_manager.hpp"
#include "screens/setting_panel.hpp"
#include "screens/socail_manager.hpp"

namespace content {

namespace {

using menu::dialog;

// Builds the settings dialog and hands it to the menu through menu.SettingPanel. One SettingPanel
// component on the dialog receives all the button presses and holds the markers it needs to show
// which choice is in use.
void buildSettings(berm::Runtime& rt, berm::Transform* canvas, berm::GameObject& mainPanel,
                   MainManueController& menu) {
    berm::GameObject& p = dialog(rt, "SettingPanel", canvas);
    kit::text(rt, "SettingTitle", &p.transform(), "SETTINGS");
    kit::text(rt, "SettingHint", &p.transform(), "A STAR MARKS EACH CHOICE IN USE").fontSize = 22;
    auto& s = p.addComponent<SettingPanel>();
    // The component sits on the very panel it refers to here; mainPanel is the screen behind it.
    s.GenralPanel = p.ref();
    s.mainPanel = mainPanel.ref();
    // Each choice's marker is a star badge on its button, lit for the choice in use.
    auto choice = [&](const char* button, const char* op, const char* marker) {
        // The op is passed as a plain string, so the compiler doesn't check its spelling. Names
        // such as "mucicon" must stay exactly as they are unless SettingPanel changes with them.
        berm::Button& b = kit::button(rt, button, &p.transform(), s, op);
        return kit::image(rt, marker, &b.transform(), kit::sprite("star selected"), false)
            .gameObject()
            .ref();
    };
    // Each returned marker must land in the field that belongs to its op: the music-on button runs
    // "mucicon" and its star goes to onbutton. Swapping two fields would light the star on the
    // wrong button.
    s.onbutton = choice("MusicOnButton", "mucicon", "MusicOnMarker");
    s.offbutton = choice("MusicOffButton", "musicoff", "MusicOffMarker");
    s.soundoon = choice("SoundOnButton", "Soundon", "SoundOnMarker");
    s.soundoff = choice("SoundOffButton", "Soundoff", "SoundOffMarker");
    s.Qlow = choice("QualityLowButton", "low", "QualityLowMarker");
    s.Qmedim = choice("QualityMediumButton", "medium", "QualityMediumMarker");
    s.QHigh = choice("QualityHighButton", "High", "QualityHighMarker");
    kit::button(rt, "SettingBackButton", &p.transform(), s, "BackBtn");
    menu.SettingPanel = p.ref();
}

// Builds the name dialog and, outside it, the prompt that drives it. The EnterUserName component
// sits on its own canvas object rather than on the panel, so hiding the panel doesn't touch the
// object that runs the prompt.
void buildNamePrompt(berm::Runtime& rt, berm::Transform* canvas) {
    // Shown by the prompt on the first run only.
    berm::GameObject& p = dialog(rt, "EnterNamePanel", canvas);
    kit::text(rt, "EnterNameTitle", &p.transform(), "ENTER YOUR NAME");
    berm::GameObject& fieldObject = kit::panel(rt, "NameInput", &p.transform(), true);
    auto& field = fieldObject.addComponent<berm::InputField>();
    field.placeholder = "Type your name";
    // The final name is a child of the canvas, not of the dialog, so it can stay on screen at the
    // top left after the dialog closes.
    berm::Text& finalName = kit::text(rt, "FinalName", canvas);
    kit::place(finalName, {360, 50}, kit::Anchor::TopLeft, {24, 24});
    berm::GameObject& holder = kit::object(rt, "NamePrompt", canvas);
    auto& prompt = holder.addComponent<EnterUserName>();
    prompt.User_InputName = field.ref<berm::InputField>();
    prompt.EnterNamePanel = p.ref();
    prompt.FinalName = finalName.ref<berm::Text>();
    // Edits in the field reach the prompt through this binding, made by hand with an empty
    // argument, because only buttons get theirs from kit::button.
    field.onValueChanged.bindings.push_back(
        {prompt.ref<berm::Behaviour>(), "OnvalueEnter", berm::OpArg{}});
    // This press carries two bindings: SubmitName on the prompt from here, then Hide on the
    // panel's toggle, added below by kit::bind.
    berm::Button& submit =
        kit::button(rt, "SubmitNameButton", &p.transform(), prompt, "SubmitName");
    auto& close = p.addComponent<PanelToggle>();
    kit::bind(submit, close, "Hide");
    prompt.SubmitBtn = submit.ref<berm::Button>();
}

// Builds the star dialog with its rateUsManager and returns the PanelToggle placed on the same
// panel, so that the caller can bind a main panel button to its Show.
PanelToggle& buildRateUs(berm::Runtime& rt, berm::Transform* canvas) {
    berm::GameObject& p = dialog(rt, "RateUsPanel", canvas);
    kit::text(rt, "RateUsTitle", &p.transform(), "ENJOYING BERM? RATE US!");
    auto& rate = p.addComponent<rateUsManager>();
    rate.yellowStar = kit::sprite("star yellow");
    rate.blackStar = kit::sprite("star black");
    rate.yourLimit = 3;
    rate.rateLink = "market://details?id=";
    // Star names count from 1 but the argument passed to rateUs counts from 0: the third star is
    // "Star3" and sends 2. The buttons go into btns in the same order, so btns[2] is that star.
    for (int k = 0; k < 5; ++k)
        rate.btns.push_back(
            kit::button(rt, "Star" + std::to_string(k + 1), &p.transform(), rate, "rateUs", k)
                .ref<berm::Button>());
    kit::button(rt, "RateOkButton", &p.transform(), rate, "ok");
    kit::button(rt, "RateLaterButton", &p.transform(), rate, "remindMeLater");
    return p.addComponent<PanelToggle>();
}

} // namespace

// Builds the whole menu under one canvas. The main panel comes first and the dialogs after it,
// since what is built later is drawn on top; the menu controller exists before the panel builders
// because they bind buttons to it and fill in its panel references.
void buildMenuScene(berm::Runtime& rt) {
    rt.createObject("Data_Store").addComponent<Data_Store>();
    berm::GameObject& canvasObject = kit::canvas(rt);
    berm::Transform* canvas = &canvasObject.transform();

    berm::GameObject& mainPanel = kit::panel(rt, "MainPanel", canvas, true);
    berm::Image& title = kit::image(rt, "Title", &mainPanel.transform(), kit::sprite("berm title"));
    title.color = {1.0f, 0.62f, 0.10f, 1};
    kit::place(title, {560, 110}, kit::Anchor::Top, {0, 30});
    // The word is a Text on the same object as the title image, so the one placement above
    // positions both.
    berm::Text& name = title.gameObject().addComponent<berm::Text>();
    name.text = "BERM";
    name.fontSize = 80;
    // The balance with its coin on the left, clear of the number however long it grows.
    berm::Text& coins = kit::text(rt, "CoinsText", &mainPanel.transform(), "0");
    kit::place(coins, {180, 50}, kit::Anchor::TopRight, {24, 24});
    coins.gameObject().addComponent<Coins_Store>()._CoinsCount = coins.ref<berm::Text>();
    berm::Image& coinIcon =
        kit::image(rt, "CoinsIcon", &mainPanel.transform(), kit::sprite("coin"));
    // The text's left edge lies 24 + 180 = 204 from the right side, and 4 more leave a small gap,
    // giving 208. The 30 centres the 38 high icon on the 50 high text: 30 + 19 and 24 + 25 are
    // both 49. Change these together with the text's placement.
    kit::place(coinIcon, {38, 38}, kit::Anchor::TopRight, {24 + 180 + 4, 30});

    // The controller's object is created without the canvas as parent, so no panel being switched
    // off can switch it off too. The garage's SocailManager joins it further down.
    berm::GameObject& menuObject = kit::object(rt, "MainManueController");
    auto& menu = menuObject.addComponent<MainManueController>();
    menu.CurrentPanel = mainPanel.ref();
    menu.NextPanel = kit::loadingScreen(rt, "ModeLoading", canvas, scenes::kModesIndex).ref();
    // Must be set before buildMoreGames runs, which reads this address while it makes its button;
    // a later change here would not be picked up by that call.
    menu.MoreGamesURL = "https://play.google.com/store/apps/dev?id=berm.games";
    menu.RateUSURL = "https://play.google.com/store/apps/details?id=com.berm.bmx";
    menu.PrivacyPolicyURL = "https://berm.games/privacy";

    buildSettings(rt, canvas, mainPanel, menu);
    menu::buildMoreGames(rt, canvas, menu);
    menu::buildDailyReward(rt, canvas, menu);
    PrivacyOptions& privacy = menu::buildPrivacy(rt, canvas, menu);
    // Both answers go to the menu controller, so this dialog needs no PanelToggle of its own; the
    // controller gets the panel through Exitpanel.
    berm::GameObject& exitPanel = dialog(rt, "ExitPanel", canvas);
    kit::text(rt, "ExitQuestion", &exitPanel.transform(), "DO YOU WANT TO EXIT?");
    kit::button(rt, "ExitYesButton", &exitPanel.transform(), menu, "YesExit");
    kit::button(rt, "ExitNoButton", &exitPanel.transform(), menu, "NoExit");
    menu.Exitpanel = exitPanel.ref();

    buildNamePrompt(rt, canvas);
    PanelToggle& rateDialog = buildRateUs(rt, canvas);

    // The garage is reached from the menu and leads back to the mode screen.
    auto& social = menuObject.addComponent<SocailManager>();
    // The loading screen takes the garage's index while the garage button below passes its name to
    // gotoLevel, so kGarageIndex and kGarage have to mean the same scene.
    social.loading = kit::loadingScreen(rt, "GarageLoading", canvas, scenes::kGarageIndex).ref();
    social.exitPanal = kit::panel(rt, "SocialExitPanel", canvas).ref();

    berm::Transform* m = &mainPanel.transform();
    // Play large under the title, the rest in rows of three, exit at the bottom.
    kit::place(kit::button(rt, "PlayButton", m, menu, "PlayButtonClick"), {440, 90},
               kit::Anchor::Centre, {0, 125});
    // Shared by reference with the helper below, so the order of the inRow calls alone decides
    // where each button goes. Adding or removing one shifts all that follow.
    int slot = 0;
    auto inRow = [&](berm::Button& b) {
        // The remainder gives columns -1, 0 and 1, and the whole-number division gives the row.
        // Slot 4 is column 0 of row 1, so x = 0 and y = 20 - 86 = -66.
        const float x = static_cast<float>(slot % 3 - 1) * 336;
        const float y = 20 - static_cast<float>(slot / 3) * 86;
        kit::place(b, kit::kButtonSize, kit::Anchor::Centre, {x, y});
        ++slot;
    };
    inRow(kit::button(rt, "GarageButton", m, social, "gotoLevel", std::string(scenes::kGarage)));
    inRow(kit::button(rt, "SettingsButton", m, menu, "SettingBtnClick"));
    inRow(kit::button(rt, "StoreButton", m, menu, "StoreBtnClick"));
    inRow(kit::button(rt, "DailyRewardButton", m, menu, "Dailyrewardclick"));
    inRow(kit::button(rt, "MoreGamesButton", m, menu, "MoreGamesBtnClick"));
    inRow(kit::button(rt, "RateUsButton", m, menu, "RateUsBtnClick"));
    // The star dialog; its OK leads to the store page from three stars up.
    inRow(kit::button(rt, "RateStarsButton", m, rateDialog, "Show"));
    // Privacy shows the choice made and opens the consent form to change it.
    auto& privacyToggle = privacy.gameObject().addComponent<PanelToggle>();
    // Show comes with the button and ChangeChoice is bound to it as a second action, so one press
    // does both. The button is kept in a variable because the second binding needs it before it is
    // placed.
    berm::Button& privacyButton = kit::button(rt, "PrivacyButton", m, privacyToggle, "Show");
    kit::bind(privacyButton, privacy, "ChangeChoice");
    inRow(privacyButton);
    // Placed directly instead of through inRow, so it uses up no slot and the remove-ads button
    // after it still gets slot 8, the right end of the third row at x = 336, y = -152.
    kit::place(kit::button(rt, "ExitButton", m, menu, "QuitBtnClick"), {240, 60},
               kit::Anchor::Bottom, {0, 30});
    berm::Button& removeAds = kit::button(rt, "RemoveAdsButton", m, menu, "RemoveAds");
    inRow(removeAds);
    // Drawn last, over every panel: the store and its purchase confirmation.
    TestStore& store = menu::buildStore(rt, canvas, menu);
    // The store's list already holds the remove-ads button of its own panel; this adds the main
    // panel's, so the store knows both. It has to wait until the store exists.
    store.removeAdsButtons.push_back(removeAds.ref<berm::Button>());
    // Runs once the canvas is complete. Anything put under the canvas after this call would miss
    // it.
    kit::arrange(canvasObject);
}

} // namespace content
