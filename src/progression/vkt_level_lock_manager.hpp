#pragma once
// The level screen: ten levels of the chosen mode shown one at a time in a
// carousel, their locks from the store, the race type, and the start of the
// race through a loading object. Entering it puts the championship back at
// its first stage.
#include <array>
#include <string>
#include <vector>

#include "platform/kits/tween.hpp"
#include "platform/runtime/object.hpp"

class VKT_LevelLockManager : public berm::Behaviour {
public:
    static constexpr int kLockedLevels = 9; // levels 2 … 10; level 1 is always open

    // ---- editor surface ----
    berm::Ref<berm::GameObject> LevelseletionMenu;
    berm::Ref<berm::GameObject> ChampionShipMenu;
    berm::Ref<berm::GameObject> interenationalLeague;
    berm::Ref<berm::GameObject> stuntlevels;
    berm::Ref<berm::GameObject> loading;
    berm::Ref<berm::GameObject> backLoading;
    int i = 0;
    int levelTwo = 0, levelThree = 0, levelFour = 0, levelFive = 0, levelSix = 0, levelSeven = 0,
        levelEight = 0, levelNine = 0, levelTen = 0;
    std::array<int, kLockedLevels> levelLocks{};
    // Index k is level k+1; each button's first child is its lock badge.
    std::vector<berm::Ref<berm::GameObject>> buttons;
    std::vector<berm::Ref<berm::GameObject>> Outlines;
    std::vector<berm::Ref<berm::GameObject>> stunt_btns;
    std::vector<berm::Ref<berm::GameObject>> stunt_outline;
    std::vector<berm::Ref<berm::TweenAnimation>> allanimations;
    int currentunlocked = 0;
    float wait = 9;
    int howManyUnlockedlevels = 0;
    berm::Ref<berm::GameObject> stuntloading;
    int lvlindex = 0;

    // The race-type names bound to the race-type buttons, by "GameMode" value.
    static constexpr std::array<const char*, 4> kRaceTypes = {"Curcuit", "Elimination",
                                                              "TimeAttack", "LapElimination"};

    void Awake() override;
    void Start() override;
    void listOperations(berm::Operations& ops) override;

    void startLevel(int levelNumber);
    void SetMode(const std::string& GameMode);
    void NEXTLEVEL();
    void preLEVEL();
    void unlockLevels(int number);
    void backButton();
    void getAllLevelPrefs();
    void setAllLevelPrefs();
    void lockUnlock();
    void Highlight();

private:
    bool stuntMode() const;
    // The nine flag fields in level order, "levelTwo" first.
    std::array<int*, kLockedLevels> flagFields();
    void restartAnimations();
};
