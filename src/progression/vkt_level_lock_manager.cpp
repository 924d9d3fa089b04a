/*
 * Drives the level menu: it picks the menu for the current mode, opens or locks the level buttons,
 * and lets the player browse and start a level. Unlock flags pass through three stages, from the
 * preferences to nine named fields, from there to levelLocks, and from levelLocks to the buttons.
 * getAllLevelPrefs, setAllLevelPrefs and lockUnlock each do one stage and must run in that order.
 * Awake does the first, Start the other two, and unlockLevels schedules all three again. Two
 * positions are kept apart: currentunlocked is the newest level, while i is the one being browsed.
 */
#include "progression/vkt_level_lock_manager.hpp"

#include <fmt/format.h>

#include "ads/ad_manager.hpp"
#include "platform/runtime/runtime.hpp"
#include "progression/menu_objects.hpp"
#include "race/pref_keys.hpp"
#include "race/vkt_player_position_manager.hpp"

using progression::entry;
using progression::setShown;

namespace {

// The lock badge (first child) of a level button, or nullptr when it has
// none left: a badge destroyed by an earlier lock pass is gone for good.
berm::GameObject* badge(berm::GameObject* button) {
    // child(0) is only valid with at least one child, and lockUnlock does reach buttons whose
    // badge is already gone.
    if (!button || button->transform().childCount() < 1)
        return nullptr;
    return &button->transform().child(0).gameObject();
}

void destroyBadge(berm::GameObject* button) {
    if (berm::GameObject* b = badge(button))
        b->destroy();
}

void hideBadge(berm::GameObject* button) {
    if (berm::GameObject* b = badge(button))
        b->setActive(false);
}

} // namespace

bool VKT_LevelLockManager::stuntMode() const {
    return runtime().prefs().GetInt(PrefKeys::StuntMode) == 1;
}

std::array<int*, VKT_LevelLockManager::kLockedLevels> VKT_LevelLockManager::flagFields() {
    // Gives the loops indexed access to the named fields: element 0 is levelTwo and element 8 is
    // levelTen. The pointers lead into this object, so writing through them changes its fields.
    return {&levelTwo,   &levelThree, &levelFour, &levelFive, &levelSix,
            &levelSeven, &levelEight, &levelNine, &levelTen};
}

void VKT_LevelLockManager::Awake() {
    berm::PreferenceStore& prefs = runtime().prefs();
    // The first match wins: Champ before International before StuntMode, with the plain level menu
    // when none is 1. stuntMode() looks at its own marker alone, whichever menu was chosen here.
    if (prefs.GetInt(PrefKeys::Champ) == 1) {
        setShown(*this, ChampionShipMenu, true, "ChampionShipMenu");
        setShown(*this, LevelseletionMenu, false, "LevelseletionMenu");
    } else if (prefs.GetInt(PrefKeys::International) == 1) {
        setShown(*this, ChampionShipMenu, false, "ChampionShipMenu");
        setShown(*this, interenationalLeague, true, "interenationalLeague");
    } else if (prefs.GetInt(PrefKeys::StuntMode) == 1) {
        setShown(*this, stuntlevels, true, "stuntlevels");
        setShown(*this, interenationalLeague, false, "interenationalLeague");
        setShown(*this, LevelseletionMenu, false, "LevelseletionMenu");
    } else {
        setShown(*this, ChampionShipMenu, false, "ChampionShipMenu");
        setShown(*this, LevelseletionMenu, true, "LevelseletionMenu");
    }
    // Fills the flag fields now, because Start copies them into levelLocks without reading the
    // preferences again.
    getAllLevelPrefs();
    // A championship left half-way starts again at the playoff.
    prefs.SetInt(PrefKeys::Stage, 0);
}

void VKT_LevelLockManager::Start() {
    berm::Runtime& rt = runtime();
    berm::PreferenceStore& prefs = rt.prefs();
    // Each mode keeps its own progress. The value is a zero-based position in the button lists, so
    // 0 stands for level 1.
    if (stuntMode()) {
        currentunlocked = prefs.GetInt(PrefKeys::StuntLevel);
        rt.log().info(fmt::format("Stunt Mode Level {}", currentunlocked));
    } else {
        currentunlocked = prefs.GetInt(PrefKeys::Level);
    }
    const int levels = static_cast<int>(buttons.size());
    // With 10 buttons, a saved 12 becomes 9 and is reported as level 10, and a saved -3 becomes 0,
    // level 1. An empty list skips the correction, as there is no nearest level to choose.
    if (levels > 0 && (currentunlocked < 0 || currentunlocked >= levels)) {
        // A save from another build (or a damaged one): open on the nearest level.
        int kept = currentunlocked < 0 ? 0 : levels - 1;
        progression::fault(*this, fmt::format("the newest unlocked level {} is not one of the {} "
                                              "level buttons; showing level {}",
                                              currentunlocked, levels, kept + 1));
        currentunlocked = kept;
    }
    rt.log().info(fmt::format("Other Mode Level {}", prefs.GetInt(PrefKeys::StuntMode)));
    rt.log().info(fmt::format("Other Mode Level {}", prefs.GetInt(PrefKeys::Champ)));
    rt.log().info(fmt::format("Other Mode Level {}", prefs.GetInt(PrefKeys::International)));
    // currentunlocked must already be corrected here, since lockUnlock and Highlight both use it
    // as a position. levelLocks must be filled before lockUnlock reads it.
    setAllLevelPrefs();
    lockUnlock();
    // Browsing starts at the newest level, the button lockUnlock brings into view when a flag is
    // set.
    i = currentunlocked;
    rt.log().info(fmt::format("Current value of i is {}", i));
    Highlight();
    allanimations.clear();
    for (berm::TweenAnimation* tween : rt.findObjectsOfType<berm::TweenAnimation>(true))
        allanimations.push_back(tween->ref<berm::TweenAnimation>());
    if (auto* ads = Morvane::AdManager::Instance(rt)) {
        ads->ShowBanner();
        ads->HideAdmobBannerRectangle();
    }
}

void VKT_LevelLockManager::getAllLevelPrefs() {
    berm::PreferenceStore& prefs = runtime().prefs();
    auto fields = flagFields();
    // Level 1 has no flag, so position k belongs to level k + 2: 0 is level 2 and 8 is level 10.
    for (int k = 0; k < kLockedLevels; ++k)
        *fields[static_cast<std::size_t>(k)] = prefs.GetInt(PrefKeys::levelUnlock(k + 2));
    // In stunt mode the same nine fields are overwritten with the stunt flags, so later stages
    // need not know the mode.
    if (stuntMode())
        for (int k = 0; k < kLockedLevels; ++k)
            *fields[static_cast<std::size_t>(k)] = prefs.GetInt(PrefKeys::stuntLevelUnlock(k + 2));
}

void VKT_LevelLockManager::setAllLevelPrefs() {
    // lockUnlock works from this copy, so a changed field has no effect on the buttons until this
    // has run.
    auto fields = flagFields();
    for (std::size_t k = 0; k < fields.size(); ++k)
        levelLocks[k] = *fields[k];
}

void VKT_LevelLockManager::lockUnlock() {
    // Flag j opens the button after it: j = 0 is the flag of level 2, which is buttons[1]. The
    // last pass, j = 8, reaches position 9, so both lists need ten entries.
    for (int j = 0; j < kLockedLevels; ++j) {
        berm::GameObject* button = entry(*this, buttons, j, "buttons");
        berm::GameObject* next = entry(*this, buttons, j + 1, "buttons");
        berm::GameObject* stunt = entry(*this, stunt_btns, j, "stunt_btns");
        berm::GameObject* stuntNext = entry(*this, stunt_btns, j + 1, "stunt_btns");
        if (levelLocks[static_cast<std::size_t>(j)] != 0) {
            // The badge is destroyed at the end of the frame, so the next
            // position still finds it as the first child and hides it.
            destroyBadge(next);
            // A set flag opens its own position as well as the next. With level 2's flag at 0 and
            // level 3's at 1, pass j = 0 locks buttons[1] and pass j = 1 opens it again.
            progression::setInteractable(*this, button, true, "buttons");
            hideBadge(button);
            destroyBadge(stuntNext);
            progression::setInteractable(*this, stunt, true, "stunt_btns");
            // The level this flag opens: a pass run again after an unlock
            // would otherwise leave it as the earlier pass locked it.
            progression::setInteractable(*this, next, true, "buttons");
            progression::setInteractable(*this, stuntNext, true, "stunt_btns");
            hideBadge(stunt);
            ++howManyUnlockedlevels;
            // In buttons, position j is hidden before the newest level is shown, so the newest one
            // stays visible even when it is position j itself.
            setShown(*this, button, false, "buttons");
            setShown(*this, entry(*this, buttons, currentunlocked, "buttons"), true, "buttons");
            setShown(*this, entry(*this, stunt_btns, currentunlocked, "stunt_btns"), true,
                     "stunt_btns");
            setShown(*this, stunt, false, "stunt_btns");
        } else {
            // Only the following position is locked, so this branch never locks the first level.
            progression::setInteractable(*this, next, false, "buttons");
            progression::setInteractable(*this, stuntNext, false, "stunt_btns");
        }
    }
}

void VKT_LevelLockManager::Highlight() {
    for (std::size_t k = 0; k < Outlines.size(); ++k) {
        if (berm::GameObject* o = Outlines[k].get())
            o->setActive(false);
        // Lets stunt_outline be shorter than Outlines without reading past its end.
        if (k < stunt_outline.size())
            if (berm::GameObject* o = stunt_outline[k].get())
                o->setActive(false);
    }
    setShown(*this, entry(*this, Outlines, currentunlocked, "Outlines"), true, "Outlines");
    setShown(*this, entry(*this, stunt_outline, currentunlocked, "stunt_outline"), true,
             "stunt_outline");
}

void VKT_LevelLockManager::restartAnimations() {
    // The tweens were collected once in Start; a reference that no longer leads to one is skipped.
    for (const auto& tween : allanimations)
        if (berm::TweenAnimation* t = tween.get())
            t->DORestart();
}

void VKT_LevelLockManager::NEXTLEVEL() {
    // Stops at the last level instead of wrapping: with 10 buttons, i = 9 returns. The cast comes
    // before the subtraction because size() is unsigned and an empty list would otherwise give a
    // huge number.
    if (i >= static_cast<int>(buttons.size()) - 1)
        return;
    // Both lists are checked before any button changes, so a gap in one cannot leave the two lists
    // showing different levels or i out of step.
    if (!progression::allInside(*this, buttons, {i, i + 1}, "buttons") ||
        !progression::allInside(*this, stunt_btns, {i, i + 1}, "stunt_btns"))
        return;
    setShown(*this, entry(*this, buttons, i, "buttons"), false, "buttons");
    setShown(*this, entry(*this, buttons, i + 1, "buttons"), true, "buttons");
    setShown(*this, entry(*this, stunt_btns, i, "stunt_btns"), false, "stunt_btns");
    setShown(*this, entry(*this, stunt_btns, i + 1, "stunt_btns"), true, "stunt_btns");
    ++i;
    restartAnimations();
    runtime().log().info(fmt::format("Level index{}", i));
}

void VKT_LevelLockManager::preLEVEL() {
    // Position 0 has nothing before it, so the first level stays on show.
    if (i < 1)
        return;
    if (!progression::allInside(*this, buttons, {i - 1, i}, "buttons") ||
        !progression::allInside(*this, stunt_btns, {i - 1, i}, "stunt_btns"))
        return;
    setShown(*this, entry(*this, buttons, i - 1, "buttons"), true, "buttons");
    setShown(*this, entry(*this, stunt_btns, i - 1, "stunt_btns"), true, "stunt_btns");
    restartAnimations();
    setShown(*this, entry(*this, buttons, i, "buttons"), false, "buttons");
    setShown(*this, entry(*this, stunt_btns, i, "stunt_btns"), false, "stunt_btns");
    --i;
}

void VKT_LevelLockManager::startLevel(int levelNumber) {
    const int levels = static_cast<int>(buttons.size());
    if (levelNumber < 0 || levelNumber >= levels) {
        progression::fault(*this, fmt::format("startLevel: level index {} is not one of the {} "
                                              "levels",
                                              levelNumber, levels));
        return;
    }
    // Holds the zero-based position, so level 1 is stored as 0. It is set only after the range
    // check, and a refused number keeps the previous choice.
    VKT_PlayerPositionManager::currentLevel = levelNumber;
    if (auto* ads = Morvane::AdManager::Instance(runtime())) {
        ads->ExecuteSequence_Interstitial(0);
        ads->RequestInterstitialDelayed(2);
    }
    // Stunt levels start at once; a race level waits for its race type.
    if (stuntMode())
        setShown(*this, stuntloading, true, "stuntloading");
}

void VKT_LevelLockManager::SetMode(const std::string& GameMode) {
    for (std::size_t k = 0; k < kRaceTypes.size(); ++k) {
        if (GameMode == kRaceTypes[k]) {
            setShown(*this, loading, true, "loading");
            // The stored number is the position of the name in kRaceTypes, so reordering that
            // array would change what an existing save means. The name has to match an entry
            // exactly, including case.
            runtime().prefs().SetInt(PrefKeys::GameMode, static_cast<int>(k));
            return;
        }
    }
    progression::fault(*this, fmt::format("SetMode: '{}' is not a race type", GameMode));
}

void VKT_LevelLockManager::unlockLevels(int number) {
    // The argument is a flag position, not a level number: 0 unlocks level 2 and 8 unlocks level
    // 10.
    if (number < 0 || number >= kLockedLevels) {
        progression::fault(*this, fmt::format("unlockLevels: {} does not name one of levels 2 to "
                                              "10 (0 to 8)",
                                              number));
        return;
    }
    runtime().prefs().SetInt(PrefKeys::levelUnlock(number + 2), 1);
    // The growing delays keep the three stages in order: the fields are loaded at 0.2 seconds,
    // copied at 0.3 and applied to the buttons at 0.4. Swapping them would apply old flags.
    // currentunlocked is not changed, so the highlighted level stays the same.
    Invoke("getAllLevelPrefs", 0.2f);
    Invoke("setAllLevelPrefs", 0.3f);
    Invoke("lockUnlock", 0.4f);
}

void VKT_LevelLockManager::backButton() {
    setShown(*this, backLoading, true, "backLoading");
}

// unlockLevels passes three of these names to Invoke as strings, so renaming one of them here
// means changing it there too.
void VKT_LevelLockManager::listOperations(berm::Operations& ops) {
    ops.add("startLevel", &VKT_LevelLockManager::startLevel);
    ops.add("SetMode", &VKT_LevelLockManager::SetMode);
    ops.add("NEXTLEVEL", &VKT_LevelLockManager::NEXTLEVEL);
    ops.add("preLEVEL", &VKT_LevelLockManager::preLEVEL);
    ops.add("unlockLevels", &VKT_LevelLockManager::unlockLevels);
    ops.add("backButton", &VKT_LevelLockManager::backButton);
    ops.add("getAllLevelPrefs", &VKT_LevelLockManager::getAllLevelPrefs);
    ops.add("setAllLevelPrefs", &VKT_LevelLockManager::setAllLevelPrefs);
    ops.add("lockUnlock", &VKT_LevelLockManager::lockUnlock);
    ops.add("Highlight", &VKT_LevelLockManager::Highlight);
}
