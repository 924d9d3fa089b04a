#pragma once
// The main menu's panels behind its buttons: the test store with its
// confirmation, the daily gift, the privacy choice and more games
// (content/scenes/scene_menu_panels.cpp).
#include <string>

#include "platform/runtime/object.hpp"
#include "platform/runtime/runtime.hpp"

class MainManueController;
class TestStore;
class PrivacyOptions;

namespace content::menu {

// A dialog over the whole screen: it dims what is under it and holds the
// pointer while it shows.
berm::GameObject& dialog(berm::Runtime& rt, const std::string& name, berm::Transform* parent);

// The store panel (menu.StorePanel) selling coin packs and remove-ads through
// the test store, and the confirmation dialog every purchase goes through.
TestStore& buildStore(berm::Runtime& rt, berm::Transform* canvas, MainManueController& menu);
// The daily gift (menu.dailyreward, its tiles' tweens menu.DailyrewardAnims).
void buildDailyReward(berm::Runtime& rt, berm::Transform* canvas, MainManueController& menu);
// The privacy panel: the current consent choice, a way to change it, the policy page.
PrivacyOptions& buildPrivacy(berm::Runtime& rt, berm::Transform* canvas, MainManueController& menu);
// More games (menu.MoreGamePanel): the studio's games page, opened in the browser.
void buildMoreGames(berm::Runtime& rt, berm::Transform* canvas, MainManueController& menu);

} // namespace content::menu
