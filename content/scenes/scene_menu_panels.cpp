// The main menu's store, daily gift, privacy and more-games panels.
#include "content/scenes/scene_menu_panels.hpp"

#include <fmt/format.h>

#include "content/scenes/modal_dialog.hpp"
#include "content/scenes/scene_behaviours.hpp"
#include "content/scenes/scene_kit.hpp"
#include "platform/runtime/ui.hpp"
#include "progression/daily_reward.hpp"
#include "progression/test_store.hpp"
#include "screens/main_manue_controller.hpp"
#include "screens/open_link.hpp"
#include "screens/privacy_options.hpp"

namespace content::menu {

namespace {

const berm::Color kNoteColour{1.0f, 0.85f, 0.35f, 1};

// A button whose label is `label` rather than one made from its name.
berm::Button& labelled(berm::Button& b, const std::string& label) {
    // The Text must sit on the button's own object, because the pointer is used without a null
    // check. Returning the button lets a call be wrapped in kit::place or followed by ref.
    b.gameObject().getComponent<berm::Text>()->text = label;
    return b;
}

berm::Text& note(berm::Runtime& rt, const std::string& name, berm::Transform* parent,
                 const std::string& value, int fontSize = 24) {
    // Starts as an ordinary kit::text and only changes size and colour; the gift status and the
    // privacy choice pass 28 instead of the default 24.
    berm::Text& t = kit::text(rt, name, parent, value);
    t.fontSize = fontSize;
    t.color = kNoteColour;
    return t;
}

} // namespace

// The common base of the menu's dialogs, here and in the main menu's own builders. The backdrop
// dims and ModalDialog holds the pointer, so a panel made with plain kit::panel would lack both.
// Opening and closing are left to the caller.
berm::GameObject& dialog(berm::Runtime& rt, const std::string& name, berm::Transform* parent) {
    berm::GameObject& p = kit::panel(rt, name, parent);
    kit::backdrop(p);
    p.addComponent<ModalDialog>();
    return p;
}

// Fills the product list first, then makes the panel's buttons from it, and last the confirmation.
// The store is returned so that the caller can register further remove-ads buttons with it.
TestStore& buildStore(berm::Runtime& rt, berm::Transform* canvas, MainManueController& menu) {
    // The store itself is always there, so that remove-ads can be bought from
    // the main panel too.
    auto& store = kit::object(rt, "TestStore").addComponent<TestStore>();
    // Each entry gives the id, the title, the coins and whether it removes ads. The buttons below
    // are made from this list, so a new pack needs only a new entry, but its coin count must be
    // unique because the button's name is built from it.
    store.products = {
        {"coins_500", "500 COINS", 500, false},
        {"coins_1500", "1500 COINS", 1500, false},
        {"coins_4000", "4000 COINS", 4000, false},
        {TestStore::kRemoveAdsId, "REMOVE ADS", 0, true},
    };

    berm::GameObject& p = dialog(rt, "StorePanel", canvas);
    berm::Transform* t = &p.transform();
    kit::text(rt, "StoreTitle", t, "STORE");
    note(rt, "StoreTestNote", t, "TEST STORE: EVERY PURCHASE IS FREE, NO REAL MONEY IS CHARGED");
    store.statusText =
        kit::text(rt, "StoreStatusText", t, "A PACK'S COINS ARE ADDED TO YOUR BALANCE AT ONCE")
            .ref<berm::Text>();
    for (const TestStore::Product& product : store.products) {
        // A pack of 500 becomes "Buy500CoinsButton". Remove-ads has 0 coins, so it takes a fixed
        // name instead.
        const std::string name = product.removesAds
                                     ? std::string("StoreRemoveAdsButton")
                                     : fmt::format("Buy{}CoinsButton", product.coins);
        // The press sends the product's id, not its place in the list, so reordering the products
        // doesn't change what a button buys.
        berm::Button& b = kit::button(rt, name, t, store, "Choose", product.id);
        labelled(b, product.removesAds ? product.title : "BUY " + product.title);
        if (product.removesAds)
            store.removeAdsButtons.push_back(b.ref<berm::Button>());
    }
    // Used only for closing; the menu opens the panel through the StorePanel reference set below.
    auto& toggle = p.addComponent<PanelToggle>();
    kit::button(rt, "StoreCloseButton", t, toggle, "Hide");
    menu.StorePanel = p.ref();

    // Drawn over the store: every purchase is confirmed here first.
    berm::GameObject& confirm = dialog(rt, "PurchaseConfirmPanel", canvas);
    kit::text(rt, "PurchaseConfirmTitle", &confirm.transform(), "TEST STORE");
    // Laid out for the longest question it asks.
    store.confirmText = kit::text(rt, "PurchaseConfirmText", &confirm.transform(),
                                  TestStore::question("4000 COINS"))
                            .ref<berm::Text>();
    // Confirm and Cancel both go to the store rather than to a PanelToggle, since the store holds
    // the pending choice and has the dialog in confirmPanel.
    labelled(kit::button(rt, "ConfirmPurchaseButton", &confirm.transform(), store, "Confirm"),
             "CONFIRM");
    labelled(kit::button(rt, "CancelPurchaseButton", &confirm.transform(), store, "Cancel"),
             "CANCEL");
    store.confirmPanel = confirm.ref();
    return store;
}

// Lays out the gift dialog and gives DailyReward the parts it updates: the status line, the claim
// button and three lists with one entry per day. The texts left empty here are for that component
// to fill.
void buildDailyReward(berm::Runtime& rt, berm::Transform* canvas, MainManueController& menu) {
    berm::GameObject& p = dialog(rt, "DailyRewardPanel", canvas);
    berm::Transform* t = &p.transform();
    auto& gift = p.addComponent<DailyReward>();
    berm::Text& title = kit::text(rt, "DailyRewardTitle", t, "DAILY REWARD");
    title.fontSize = 44;
    kit::place(title, {900, 64}, kit::Anchor::Top, {0, 40});
    berm::Text& status = note(rt, "DailyRewardStatus", t, "", 28);
    kit::place(status, {1100, 44}, kit::Anchor::Top, {0, 118});
    gift.statusText = status.ref<berm::Text>();

    // Seven tiles in a row: the gift, its day and its coins; the one on offer lit.
    const berm::Vec2 tile{140, 230};
    // Tiles are 140 wide and 152 apart, which leaves 12 between neighbours.
    constexpr float kPitch = 152;
    berm::GameObject& days = kit::panel(rt, "DailyRewardDays", t, true);
    kit::place(days, {7 * kPitch, tile.y}, kit::Anchor::Centre, {0, 0});
    // The lists get one entry each per pass, so day d is at index d - 1 in all of them. The loop
    // follows kCycleDays, but the row's width of 7 pitches and the middle day 4 are written out,
    // so a different cycle length means changing those as well.
    for (int day = 1; day <= daily_reward::kCycleDays; ++day) {
        berm::GameObject& d = kit::panel(rt, fmt::format("Day{}", day), &days.transform(), true);
        // Day 4 is the centre of the row: day 1 lies at -3 * 152 = -456 and day 7 at 456.
        kit::place(d, tile, kit::Anchor::Centre, {(static_cast<float>(day) - 4.0f) * kPitch, 0});
        berm::Transform* dt = &d.transform();
        // Made before the tile's other parts so that they are drawn over it; it covers the full
        // tile and is partly transparent.
        berm::Image& lit = kit::image(rt, fmt::format("Day{}OnOffer", day), dt,
                                      kit::sprite("reward tile panel"), false);
        lit.color = {1.0f, 0.75f, 0.2f, 0.45f};
        kit::place(lit, tile);
        gift.todayMarks.push_back(lit.gameObject().ref());
        kit::place(
            kit::image(rt, fmt::format("Day{}Gift", day), dt, kit::sprite("daily reward day")),
            {96, 96}, kit::Anchor::Top, {0, 14});
        kit::place(kit::text(rt, fmt::format("Day{}Label", day), dt, fmt::format("DAY {}", day)),
                   {tile.x, 36}, kit::Anchor::Top, {0, 116});
        // Down the 230 high tile, the gift takes 14 to 110, the label 116 to 152 and this amount
        // 152 to 182. The claimed mark, measured from the bottom, takes 192 to 220, so nothing
        // overlaps.
        berm::Text& amount = kit::text(rt, fmt::format("Day{}Amount", day), dt, "");
        amount.fontSize = 20;
        kit::place(amount, {tile.x, 30}, kit::Anchor::Top, {0, 152});
        gift.amountTexts.push_back(amount.ref<berm::Text>());
        berm::Text& claimed = kit::text(rt, fmt::format("Day{}Claimed", day), dt, "CLAIMED", false);
        claimed.fontSize = 18;
        claimed.color = {0.45f, 0.95f, 0.45f, 1};
        kit::place(claimed, {tile.x, 28}, kit::Anchor::Bottom, {0, 10});
        gift.claimedMarks.push_back(claimed.gameObject().ref());
        // The value passed to the tween grows by 0.05 with each tile, from 0.05 for day 1 to 0.35
        // for day 7. The tweens go to the menu, not to the gift component.
        menu.DailyrewardAnims.push_back(
            kit::tween(d, 0.05f * static_cast<float>(day)).ref<berm::TweenAnimation>());
    }

    berm::Button& claim = labelled(kit::button(rt, "ClaimGiftButton", t, gift, "Claim"), "CLAIM");
    // Claim and close sit at -170 and 170, an even pair about the centre line, so move them
    // together.
    kit::place(claim, kit::kButtonSize, kit::Anchor::Bottom, {-170, 110});
    gift.claimButton = claim.ref<berm::Button>();
    auto& toggle = p.addComponent<PanelToggle>();
    kit::place(kit::button(rt, "DailyRewardCloseButton", t, toggle, "Hide"), kit::kButtonSize,
               kit::Anchor::Bottom, {170, 110});
    menu.dailyreward = p.ref();
}

// Unlike the other panels, this one isn't stored in a field of the menu. The returned component is
// the caller's way to it, both to show the panel and to bind ChangeChoice to another button.
PrivacyOptions& buildPrivacy(berm::Runtime& rt, berm::Transform* canvas,
                             MainManueController& menu) {
    berm::GameObject& p = dialog(rt, "PrivacyPanel", canvas);
    berm::Transform* t = &p.transform();
    auto& privacy = p.addComponent<PrivacyOptions>();
    kit::text(rt, "PrivacyTitle", t, "PRIVACY");
    // Laid out for its longest line; the panel writes the choice when it opens.
    privacy.choiceText =
        note(rt, "PrivacyChoiceText", t, PrivacyOptions::kLongestChoiceLine, 28).ref<berm::Text>();
    kit::text(rt, "PrivacyHint", t, "Change your ad consent choice at any time.").fontSize = 22;
    labelled(kit::button(rt, "ChangeChoiceButton", t, privacy, "ChangeChoice"), "CHANGE CHOICE");
    // The policy page is opened by the menu controller, which holds its address; PrivacyOptions
    // handles only the consent choice.
    labelled(kit::button(rt, "PrivacyPolicyButton", t, menu, "PrivacyBtnClick"), "PRIVACY POLICY");
    auto& toggle = p.addComponent<PanelToggle>();
    kit::button(rt, "PrivacyCloseButton", t, toggle, "Hide");
    return privacy;
}

// Expects menu.MoreGamesURL to be filled in already, since the address is handed to the button
// while the panel is built.
void buildMoreGames(berm::Runtime& rt, berm::Transform* canvas, MainManueController& menu) {
    berm::GameObject& p = dialog(rt, "MoreGamesPanel", canvas);
    berm::Transform* t = &p.transform();
    kit::text(rt, "MoreGamesTitle", t, "MORE GAMES");
    kit::text(rt, "MoreGamesText", t, "The studio's other games open in your web browser.")
        .fontSize = 24;
    auto& link = p.addComponent<openLink>();
    // The address travels as the button's argument to openThisLink, so the openLink component
    // needs no setup of its own.
    labelled(kit::button(rt, "OpenGamesPageButton", t, link, "openThisLink", menu.MoreGamesURL),
             "OPEN GAMES PAGE");
    auto& toggle = p.addComponent<PanelToggle>();
    kit::button(rt, "MoreGamesCloseButton", t, toggle, "Hide");
    menu.MoreGamePanel = p.ref();
}

} // namespace content::menu
