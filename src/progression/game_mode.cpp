/*
 * Turns presses on the mode screen into stored flags and visible panels. Start sets up the ads,
 * compares the stored level with the two unlock thresholds and resets GameMode. The four race
 * modes share chooseMode, which shows the loading object and writes the flags, and then each sends
 * its own analytics event. racingPanel, Stuntpanel and previousbtn form a separate path that swaps
 * panels and stores nothing.
 */
#include "progression/game_mode.hpp"

#include "ads/ad_manager.hpp"
#include "analytics/firebase_analytics.hpp"
#include "platform/runtime/runtime.hpp"
#include "progression/menu_objects.hpp"
#include "race/pref_keys.hpp"

using progression::setShown;

void Game_Mode::openButton(const berm::Ref<berm::GameObject>& button, const char* field) {
    berm::GameObject* object = button.get();
    if (!object) {
        progression::fault(*this, std::string(field) + " is not set");
        return;
    }
    // The button is enabled before the badge is looked up, so it opens even if no badge is found.
    progression::setInteractable(*this, object, true, field);
    if (berm::GameObject* badge = progression::badgeOf(*this, object, field))
        badge->setActive(false);
}

void Game_Mode::Start() {
    berm::Runtime& rt = runtime();
    // The manager may be absent; the rest of the screen is set up either way.
    if (auto* ads = Morvane::AdManager::Instance(rt)) {
        ads->ShowBanner();
        ads->HideAdmobBannerRectangle();
    }
    const int level = rt.prefs().GetInt(PrefKeys::Level);
    // Each threshold is inclusive and tested separately. With unlockechampnbr 5 and
    // unlockLeaugenbr 10, level 5 opens the championship button alone and level 10 opens both.
    if (level >= unlockechampnbr)
        openButton(championshipbtn, "championshipbtn");
    if (level >= unlockLeaugenbr)
        openButton(Leaugebtn, "Leaugebtn");
    if (level < unlockechampnbr && level < unlockLeaugenbr) {
        // Only the championship badge is shown: the league badge keeps the
        // state the editor gave it.
        progression::setInteractable(*this, championshipbtn.get(), false, "championshipbtn");
        progression::setInteractable(*this, Leaugebtn.get(), false, "Leaugebtn");
        if (berm::GameObject* badge =
                progression::badgeOf(*this, championshipbtn.get(), "championshipbtn"))
            badge->setActive(true);
    }
    // Clears a race type left by another screen; the mode buttons below do not write GameMode
    // themselves.
    rt.prefs().SetInt(PrefKeys::GameMode, 0);
}

// All three flags are written on each choice, zeros included, so a flag from an earlier choice
// cannot stay set beside the new one. The callers pass at most one 1.
void Game_Mode::chooseMode(int champ, int international, int stunt) {
    setShown(*this, levelSelectionLoading, true, "levelSelectionLoading");
    berm::PreferenceStore& prefs = runtime().prefs();
    prefs.SetInt(PrefKeys::Champ, champ);
    prefs.SetInt(PrefKeys::International, international);
    prefs.SetInt(PrefKeys::StuntMode, stunt);
}

// A quick race has no flag of its own: it is the state in which all three are 0.
void Game_Mode::racingMode() {
    chooseMode(0, 0, 0);
    FirebaseAnalytics::Event("Game_Mode", "RacingMode", "1");
}

void Game_Mode::championshipmode() {
    chooseMode(1, 0, 0);
    FirebaseAnalytics::Event("RacingMode", "Championship_Mode", "1");
}

void Game_Mode::Leaugemode() {
    chooseMode(0, 1, 0);
    FirebaseAnalytics::Event("RacingMode", "IL_Mode", "1");
}

void Game_Mode::stuntmode() {
    chooseMode(0, 0, 1);
    FirebaseAnalytics::Event("Game_Mode", "StuntMode", "1");
}

// Writes a separate key and leaves the three mode flags alone, so time attack adds to the chosen
// mode instead of replacing it.
void Game_Mode::Timeattack() {
    runtime().prefs().SetInt(PrefKeys::TimeMode, 1);
}

void Game_Mode::back() {
    setShown(*this, backLoading, true, "backLoading");
}

// This method and the next two each set all three panels, so exactly one is asked to show,
// whichever was open before.
void Game_Mode::racingPanel() {
    setShown(*this, racePanel, true, "racePanel");
    setShown(*this, stuntPanel, false, "stuntPanel");
    setShown(*this, currentPanel, false, "currentPanel");
}

void Game_Mode::Stuntpanel() {
    setShown(*this, stuntPanel, true, "stuntPanel");
    setShown(*this, racePanel, false, "racePanel");
    setShown(*this, currentPanel, false, "currentPanel");
}

void Game_Mode::previousbtn() {
    setShown(*this, currentPanel, true, "currentPanel");
    setShown(*this, racePanel, false, "racePanel");
    setShown(*this, stuntPanel, false, "stuntPanel");
}

void Game_Mode::listOperations(berm::Operations& ops) {
    ops.add("racingMode", &Game_Mode::racingMode);
    ops.add("championshipmode", &Game_Mode::championshipmode);
    ops.add("Leaugemode", &Game_Mode::Leaugemode);
    ops.add("stuntmode", &Game_Mode::stuntmode);
    ops.add("Timeattack", &Game_Mode::Timeattack);
    ops.add("back", &Game_Mode::back);
    ops.add("racingPanel", &Game_Mode::racingPanel);
    ops.add("Stuntpanel", &Game_Mode::Stuntpanel);
    ops.add("previousbtn", &Game_Mode::previousbtn);
}
