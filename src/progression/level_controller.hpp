#pragma once
// The older family's level panel: the levels of the chosen difficulty on a
// paged list, locked beyond the number unlocked, and a weapon granted with
// each of the levels 3 to 8 before the weapon panel opens.
#include <vector>

#include "platform/kits/scroll_snap.hpp"
#include "platform/runtime/object.hpp"

class LevelController : public berm::Behaviour {
public:
    // ---- editor surface ----
    berm::Ref<berm::GameObject> LevelSelecPanel;
    berm::Ref<berm::GameObject> GameDifficultyPanel;
    berm::Ref<berm::GameObject> WeaponSelectionPanel;
    std::vector<berm::Ref<berm::GameObject>> LevelButtons; // index k is level k+1
    std::vector<berm::Ref<berm::GameObject>> LockImages;   // parallel to LevelButtons
    int levelID = 0;
    int MaxLevel = 0;
    berm::Ref<berm::HorizontalScrollSnap> levelPager;

    void Awake() override;
    void Start() override;
    void Update() override;
    void listOperations(berm::Operations& ops) override;

    // Chooses level `level` (from 1) and opens the weapon panel.
    void LevelIndex(int level);
    void Loadlevel();
    void BackButton();

private:
    void readUnlocked();
    void lockDisplay();
    void setStartingPage();
    void grantWeapon(int level);
};
