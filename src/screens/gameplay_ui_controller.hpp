#pragma once
// The mission levels' screens: the objective panel typed at level start, the
// pause panel, and the level-up and level-fail panels with the unlock of the
// next level of the chosen difficulty ("LevelNumber", "Difficulty" and the
// per-difficulty unlock counts).
#include <string>
#include <vector>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"
#include "platform/runtime/sequence.hpp"
#include "platform/runtime/ui.hpp"

class findPosition;
class TypeWritter;

class GamePlayUIController : public berm::Behaviour {
public:
    // Levels of the easy and medium difficulties; hard counts on without limit.
    static constexpr int kLevelsPerDifficulty = 10;
    static constexpr float kLevelUpDelay = 2.5f;
    static constexpr float kLevelFailDelay = 1.0f;

    // ---- editor surface ----
    berm::Ref<findPosition> _GameManagerScript;
    berm::Ref<berm::GameObject> LoadingPanelBack;
    berm::Ref<berm::GameObject> LoadingPanelCurrent;
    berm::Ref<berm::GameObject> PausePanel;
    berm::Ref<berm::GameObject> GamePlayPanel;
    berm::Ref<berm::GameObject> levelUpPanel;
    berm::Ref<berm::GameObject> levelFailedPanel;
    std::vector<berm::Ref<berm::GameObject>> LevelUpButtons;
    berm::Ref<berm::GameObject> LevelObjectPanel;
    std::vector<std::string> LevelObjectiveTxts; // not read
    berm::Ref<berm::Text> LevelObejctiveText;
    berm::Ref<berm::GameObject> LevelContainer;
    std::vector<std::string> LevelCompleteText; // not read
    berm::Ref<berm::Text> LevelUpText;
    std::vector<std::string> LevelFailText_Grenad; // not read
    std::vector<std::string> LevelFailText_Mines;  // not read
    std::vector<std::string> LevelFailText_Time;   // not read
    std::vector<std::string> LevelFailTexts;       // not read
    berm::Ref<berm::Text> LevelFailText;
    // "LevelNumber" as read on the first frame.
    int LevelNumber = 0;
    static inline berm::Ref<GamePlayUIController> share;
    bool MineExploded = false;
    bool TimeOut = false;
    bool gernadeKill = false;
    bool IsRewardReady = false; // not read
    berm::Ref<TypeWritter> _TypeWritter;
    bool LevelUpp = false;
    bool LevelFaill = false;

    void Start() override;
    void listOperations(berm::Operations& ops) override;

    // ---- buttons ----
    void PauseBtnClick();
    void ResumeBtnClick();
    void ReplayBtnClick();
    void HomeBtClick();
    void NextLevelButton();
    void ObjectstartBtnClikck();

    // ---- the level's end (the enemy counter and the countdown) ----
    void LevelUpMethod();
    void LevelFailMethod();

    // ---- inside ----
    void UnlockNextLevelMethod();
    berm::Sequence LevelUPPanelActive();
    berm::Sequence LevelFailPanelActive();
    void LevelFailInstructionText();
    void StartLevelObective();
    void ComplementTextLevelComplete() {}

private:
    // Waits frame by frame while the typewriter is still typing.
    berm::Sequence waitForTyping();
    void leaveAtFullSpeed();
    void retargetTypewriter(const berm::Ref<berm::Text>& label, const char* field);
    bool nextLevelPressed_ = false;
};

template <> struct berm::RefTypeName<GamePlayUIController> {
    static const char* name() { return "GamePlayUIController"; }
};
