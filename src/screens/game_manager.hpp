#pragma once
// The older level family's controller: objectives and the start button, pause
// and leaving, the end of a level (result boards, coin reward, unlocks, star
// rating) and the resets-left text. "GameMode" here means 0 a multi-rider
// race, 1 a single level with a coin reward and stars, 2 a quick race against
// one challenger.
#include <string>
#include <vector>

#include "platform/kits/star_effects.hpp"
#include "platform/runtime/effects.hpp"
#include "platform/runtime/object.hpp"
#include "platform/runtime/ui.hpp"

class TruckSwitchManager;
class TimeManager;

class GameManager : public berm::Behaviour {
public:
    // ---- editor surface ----
    berm::Ref<berm::GameObject> StartRace_Panel;
    std::vector<berm::Ref<berm::GameObject>> allStartingCameras;
    std::vector<berm::Ref<berm::Text>> playernames;
    std::vector<berm::Ref<berm::Text>> levelfailnbrs;
    std::vector<berm::Ref<berm::Text>> Quickracenbrs;
    std::vector<berm::Ref<berm::Text>> Quickfailnbr;
    std::vector<berm::Ref<berm::GameObject>> playerpositions;
    std::vector<berm::Ref<berm::GameObject>> failplayerpositions;
    // The riders of the level; filled by hideObjective from the race tracker.
    std::vector<berm::Ref<berm::GameObject>> allplayers;
    // Objective rows: rows 0 to 2 go with the challenger numbers, row 3 is the player's.
    std::vector<berm::Ref<berm::GameObject>> objectivegrids;
    berm::Ref<berm::GameObject> multiplayerresultspanal, Quickraceresultspanal,
        multiplayerfailpanal, Quickracefailpanal;
    berm::Ref<berm::GameObject> pauseMenu, levelFailedMenu, levelCompleteMenu;
    berm::Ref<berm::GameObject> BackToMainLoadig, LoadingPanelRESTART, LoadinNextlevel;
    berm::Ref<berm::GameObject> nextBtn, congo;
    berm::Ref<TruckSwitchManager> _TruckSwitchmanager;
    // The live controller, set on creation.
    static inline berm::Ref<GameManager> instance;
    berm::Ref<TimeManager> _TimeManager;
    berm::Ref<berm::Text> Level_Cash, Total_Cash;
    // Coin reward per level index.
    std::vector<int> levelCash;
    int howManyLevels = 0;
    // The level's content; its first child carries the race tracker (findPosition).
    berm::Ref<berm::GameObject> LevelContainer;
    bool coinEnd = false;
    berm::Ref<berm::GameObject> CashPanel, ClaimBtn, LevelUpBtns;
    berm::Ref<berm::StarEffects> starEffects;
    int currentStarImage = 0, currentStarFx = 0, currentLevel = 0, currentBgFx = 0;
    berm::Ref<berm::Camera> mainCamera, vfxCamera;
    berm::Ref<berm::Canvas> mainCanvas;
    berm::Ref<berm::Text> ResetCount_Txt;

    void Awake() override;
    void Start() override;
    void listOperations(berm::Operations& ops) override;

    // ---- buttons ----
    void pauseGame();
    void resumeGame();
    void restartGame();
    void nextLevel();
    void backToMain();
    void CalimBtn();
    void hideObjective();
    void AllLevelComplete();

    // ---- called by the race tracker, the finish zone, the tutorial, the bike switch ----
    // Shows the win panels every time it is called; the reward and the unlock are
    // given once per scene.
    void levelComplete();
    void levelFailed();
    void showObjectives();
    void UpdateliveCount();

    // ---- internal steps ----
    void checkStars(int level);
    // Pays levelCash[number] into the wallet; an index outside levelCash is logged.
    void cashEarned(int number);
    void unlockLevels(int number);
    void NamesOnLevelUp();
    void PositionOnFail();
    berm::Sequence Coins_Show();
    berm::Sequence UpdateCoinsAmount();
    berm::Sequence UpdateTotalCoinsAmount();
    berm::Sequence ClaimBtDelay();

    // True once a finish has paid this scene's reward and unlock.
    bool rewardGiven() const { return rewardGiven_; }

private:
    int gameMode() const;
    void show(const berm::Ref<berm::GameObject>& object, bool on, const char* field);
    void hideStarEffects();
    void switchMusic();
    void soundOff();
    // Writes the riders' names into the boards by their places.
    void fillBoards(const std::vector<berm::Ref<berm::Text>>& multiBoard, const char* multiField,
                    const std::vector<berm::Ref<berm::Text>>& quickBoard, const char* quickField);
    void placeBanner();

    bool rewardGiven_ = false;
};

template <> struct berm::RefTypeName<GameManager> {
    static const char* name() { return "GameManager"; }
};
