/*
 * Copies the unlocked count of the current difficulty from the preferences into levelID, then uses
 * that number to open or lock the buttons and to choose the pager's first page. Awake and each
 * Update repeat the read, so a changed difficulty or unlock shows without any notification. Start
 * seeds the counts once for a new save. A click goes through LevelIndex, which saves the level,
 * swaps the panels and then grants the weapon.
 */
#include "progression/level_controller.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "platform/runtime/runtime.hpp"
#include "progression/menu_objects.hpp"
#include "race/pref_keys.hpp"

using progression::setShown;

// A difficulty other than 0, 1 or 2 matches no test, so levelID and the buttons stay as they were.
void LevelController::readUnlocked() {
    berm::Runtime& rt = runtime();
    berm::PreferenceStore& prefs = rt.prefs();
    // Three separate tests, each reading the difficulty again.
    if (prefs.GetInt(PrefKeys::Difficulty) == 0) {
        rt.log().info("case==1");
        levelID = prefs.GetInt(PrefKeys::EasyLevelUnlock);
        lockDisplay();
    }
    if (prefs.GetInt(PrefKeys::Difficulty) == 1) {
        rt.log().info("case==2");
        levelID = prefs.GetInt(PrefKeys::MediamLevelUnlock);
        lockDisplay();
    }
    if (prefs.GetInt(PrefKeys::Difficulty) == 2) {
        rt.log().info("case==3");
        levelID = prefs.GetInt(PrefKeys::HardLevelUnlock);
        lockDisplay();
    }
}

void LevelController::lockDisplay() {
    for (int k = 0; k < static_cast<int>(LevelButtons.size()); ++k) {
        berm::GameObject* button = LevelButtons[static_cast<std::size_t>(k)].get();
        berm::GameObject* lock = progression::entry(*this, LockImages, k, "LockImages");
        if (!button)
            progression::fault(*this, fmt::format("LevelButtons[{}] is not set", k));
        // levelID is a count and k starts at 0: with levelID 3, buttons 0 to 2 (levels 1 to 3)
        // open and button 3 is the first locked one.
        if (k >= levelID) {
            if (lock)
                lock->setActive(true);
            progression::setInteractable(*this, button, false, "LevelButtons");
        } else {
            runtime().log().info(fmt::format("code run time=={}", k));
            if (button)
                button->setActive(true);
            progression::setInteractable(*this, button, true, "LevelButtons");
            if (lock)
                lock->setActive(false);
        }
    }
    // The cap comes after the loop, so it limits the starting page and not the buttons. The next
    // read replaces levelID with the saved count again.
    if (MaxLevel < levelID)
        levelID = MaxLevel;
}

void LevelController::setStartingPage() {
    berm::HorizontalScrollSnap* pager = levelPager.get();
    if (!pager) {
        progression::fault(*this, "levelPager is not set");
        return;
    }
    // Before the first-run defaults are written nothing is unlocked yet; the
    // list then opens on its first page.
    pager->StartingScreen = std::max(levelID - 1, 0);
}

void LevelController::Awake() {
    readUnlocked();
    setStartingPage();
}

void LevelController::Start() {
    berm::Runtime& rt = runtime();
    berm::PreferenceStore& prefs = rt.prefs();
    if (prefs.GetInt(PrefKeys::DontRepeate) == 0) {
        rt.log().info("Code lin Start");
        // This flag keeps the block to one run per save; without it every start would set the
        // unlocked counts back to 1.
        prefs.SetInt(PrefKeys::DontRepeate, 1);
        prefs.SetInt(PrefKeys::EasyLevelUnlock, 1);
        prefs.SetInt(PrefKeys::MediamLevelUnlock, 1);
        prefs.SetInt(PrefKeys::HardLevelUnlock, 1);
        rt.log().info(fmt::format("DontRepeate={}", prefs.GetInt(PrefKeys::DontRepeate)));
    }
    // levelID is not read again after the defaults are written. A count of 0 and a count of 1 both
    // give page 0, so the first run still opens correctly.
    setStartingPage();
}

void LevelController::Update() {
    readUnlocked();
}

void LevelController::grantWeapon(int level) {
    if (level < 3 || level > 8)
        return;
    berm::PreferenceStore& prefs = runtime().prefs();
    // Weapon indexes start at 0: level 3 gives weapon 2 and level 8 gives weapon 7.
    const int weapon = level - 1;
    const std::string key = PrefKeys::weaponOwned(weapon);
    const bool justGranted = prefs.GetInt(key) != 1;
    if (justGranted)
        prefs.SetInt(key, 1);
    // Levels 3 to 5 always equip their weapon; 6 to 8 only the first time.
    if (level <= 5 || justGranted)
        prefs.SetInt(PrefKeys::SlectedWeaponIndex, weapon);
}

void LevelController::LevelIndex(int level) {
    const int levels = static_cast<int>(LevelButtons.size());
    if (level < 1 || level > levels) {
        progression::fault(
            *this, fmt::format("LevelIndex: level {} is not one of the {} levels", level, levels));
        return;
    }
    berm::PreferenceStore& prefs = runtime().prefs();
    // Must be saved before grantWeapon is called below, which is handed the level read back from
    // this key.
    prefs.SetInt(PrefKeys::LevelNumber, level);
    Loadlevel();
    grantWeapon(prefs.GetInt(PrefKeys::LevelNumber));
}

void LevelController::Loadlevel() {
    setShown(*this, WeaponSelectionPanel, true, "WeaponSelectionPanel");
    setShown(*this, LevelSelecPanel, false, "LevelSelecPanel");
}

void LevelController::BackButton() {
    setShown(*this, LevelSelecPanel, false, "LevelSelecPanel");
    setShown(*this, GameDifficultyPanel, true, "GameDifficultyPanel");
}

void LevelController::listOperations(berm::Operations& ops) {
    // Run by itself, this opens the weapon panel without saving a level or granting a weapon.
    ops.add("LevelIndex", &LevelController::LevelIndex);
    ops.add("Loadlevel", &LevelController::Loadlevel);
    ops.add("BackButton", &LevelController::BackButton);
}
