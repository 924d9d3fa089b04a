#pragma once
// The race scene's controller: the starting grid, pause and resume, restart
// and leaving, and the end of a race (results, rewards, unlocks, ads).
#include <string>
#include <vector>

#include "platform/kits/star_effects.hpp"
#include "platform/runtime/effects.hpp"
#include "platform/runtime/object.hpp"
#include "platform/runtime/ui.hpp"
#include "race/gamenote.hpp"

class VKT_PlayerPositionManager;
class VKT_TruckSwitchManager;
class BMX_Reset;
class SCPSManager;

class VKT_GameManager : public berm::Behaviour {
public:
    // The live controller, set on creation.
    static inline berm::Ref<VKT_GameManager> instance;

    // ---- editor surface ----
    GAMENOTEHandle mgameOrchard;
    berm::Ref<VKT_PlayerPositionManager> mPlayerPosManager;
    berm::Ref<berm::Text> cashEarn;
    berm::Ref<berm::GameObject> pauseMenu;
    berm::Ref<berm::GameObject> levelFailedMenu;
    berm::Ref<berm::GameObject> levelCompleteMenu;
    berm::Ref<berm::GameObject> timesUp;
    berm::Ref<berm::GameObject> Championmenu;
    berm::Ref<berm::GameObject> objectiveMenu;
    berm::Ref<berm::GameObject> StartingGridpanal;
    berm::Ref<berm::Text> objText;
    berm::Ref<berm::GameObject> nextBtn;
    berm::Ref<berm::GameObject> letsstart, congo;
    int howManyLevels = 0;
    std::vector<berm::Ref<berm::GameObject>> allStartingCameras;
    bool isFreeMode = false;
    berm::Ref<berm::GameObject> BackToMainLoadig;
    berm::Ref<berm::GameObject> LoadingPanelRESTART;
    berm::Ref<berm::GameObject> LoadinNextlevel;
    berm::Ref<berm::GameObject> championshiploading;
    berm::Ref<VKT_TruckSwitchManager> _TruckSwitchmanager;
    berm::Ref<berm::GameObject> LevelContainer;
    std::vector<berm::Ref<berm::GameObject>> allplayers;
    std::vector<berm::Ref<berm::Text>> playernames;
    std::vector<berm::Ref<berm::Text>> vichelename;
    std::vector<berm::Ref<berm::Text>> levelfailnbrs, Quickracenbrs, Quickfailnbr;
    berm::Ref<berm::GameObject> multiplayerresultspanal, Quickraceresultspanal,
        multiplayerfailpanal, Quickracefailpanal;
    berm::Ref<BMX_Reset> _resetpoint;
    berm::Ref<berm::GameObject> playercontrols;
    berm::Ref<berm::GameObject> minimap;
    berm::SpriteHandle ELIMINATION;
    berm::SpriteHandle TIMEOUT, KNOCKOUT;
    berm::Ref<berm::Image> TITTLE;
    berm::Ref<berm::Text> failtexes;
    berm::Ref<SCPSManager> _positionmanager;
    float newposition = 0;
    berm::Ref<berm::GameObject> indicator, hidebtn, objectivenextbtn;
    bool isstagefinich = false;
    int champMode = 0, InternMode = 0;
    bool LevelUpOnce = false, LevelFailOnce = false;
    berm::Ref<berm::Text> Level_Cash, Total_Cash;
    std::vector<int> levelCash;
    bool coinEnd = false;
    berm::Ref<berm::GameObject> ClaimBtn, LevelUpBtns, CashPanel;
    berm::Ref<berm::Text> LevelNumber;
    berm::Ref<berm::StarEffects> starEffects;
    int currentStarImage = 0, currentStarFx = 0, currentLevel = 0, currentBgFx = 0;
    berm::Ref<berm::Camera> mainCamera;
    berm::Ref<berm::Camera> vfxCamera;
    berm::Ref<berm::Canvas> mainCanvas;
    berm::Ref<berm::Text> ResetCount_Txt;

    void Awake() override;
    void Start() override;
    void listOperations(berm::Operations& ops) override;

    // ---- buttons and animation events ----
    void pauseGame();
    void resumeGame();
    void restartGame();
    void nextLevel();
    void nextStage();
    void backToMain();
    void hideObjective();
    void ResetBtn();
    void CalimBtn();
    void timesUpNow();
    void checkStars(int level);
    void objectiveSetter(int number);
    void playLevelCompleteSounds();

    // ---- called by the race rules ----
    void levelComplete();
    void levelFailed();
    void TimeUP();
    void knockout();
    void UpdateliveCount();
    void StartGame();

    // ---- internal steps ----
    void playersposioning();
    void champposition();
    void unlockLevels(int number);
    void cashEarned(int number);
    berm::Sequence Coins_Show();
    berm::Sequence UpdateCoinsAmount();
    berm::Sequence UpdateTotalCoinsAmount();
    berm::Sequence ClaimBtDelay();

    // True once the player ran out of time or was knocked out: a later finish
    // no longer completes the level.
    bool raceLost() const { return raceLost_; }

private:
    bool stuntMode() const;
    int levelIndex() const;
    // Shows or hides a panel; an unset one is logged by its field name.
    void show(const berm::Ref<berm::GameObject>& object, bool on, const char* field);
    void setText(const berm::Ref<berm::Text>& text, const std::string& value, const char* field);
    void soundOnIfAllowed();
    void deactivateAllPlayers();
    void takePlayerBike();
    // Pays `cash` into "PLAYER_CASH" and the scene's wallet.
    void credit(int cash);
    // A won stunt level pays the total its reward counters show; a won
    // championship stage pays that stage's prize (levelCash by stage).
    void payStuntReward(int level);
    void payStagePrize();
    berm::Sequence countCoins(berm::Ref<berm::Text> label, int factor, bool logLine, bool marksEnd);

    bool raceLost_ = false;
};

template <> struct berm::RefTypeName<VKT_GameManager> {
    static const char* name() { return "VKT_GameManager"; }
};
