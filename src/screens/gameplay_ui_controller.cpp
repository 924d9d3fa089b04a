/*
 * Runs a mission level's screens by switching panel objects on and off and by changing the game's
 * time scale. Start finds the scene's typewriter and points it at the objective text;
 * LevelUpMethod and LevelFailMethod later point that same typewriter at their own text and start
 * the matching coroutine, which waits, shows its panel and lets the typing end. LevelUpp and
 * LevelFaill are shared between the two endings, so the first one called wins. Buttons that leave
 * the scene restore the time scale before showing a loading panel. NextLevelButton also saves the
 * progress in the preference store.
 */
#include "screens/gameplay_ui_controller.hpp"

#include <limits>

#include <fmt/format.h>

#include "opponents/find_position.hpp"
#include "platform/runtime/runtime.hpp"
#include "race/pref_keys.hpp"
#include "screens/type_writter.hpp"

namespace {

// A missing panel is logged under its field name and skipped, so the remaining switches of the
// calling button still take place.
void setShown(berm::Behaviour& owner, const berm::Ref<berm::GameObject>& object, bool shown,
              const char* field) {
    if (berm::GameObject* o = object.get())
        o->setActive(shown);
    else
        owner.runtime().log().error(fmt::format("GamePlayUIController: {} is not set", field));
}

} // namespace

void GamePlayUIController::Start() {
    // The static handle follows the controller whose Start ran last.
    share = ref<GamePlayUIController>();
    berm::Runtime& rt = runtime();
    if (rt.time().timeScale() != 1)
        rt.time().setTimeScale(1);
    LevelNumber = rt.prefs().GetInt(PrefKeys::LevelNumber);
    if (findPosition* tracker = rt.findObjectOfType<findPosition>())
        _GameManagerScript = tracker->ref<findPosition>();
    if (TypeWritter* typewriter = rt.findObjectOfType<TypeWritter>())
        _TypeWritter = typewriter->ref<TypeWritter>();
    else
        rt.log().error("GamePlayUIController: the scene has no TypeWritter");
    // Runs last because it retargets through _TypeWritter, which the lookup above fills in.
    StartLevelObective();
}

void GamePlayUIController::StartLevelObective() {
    setShown(*this, LevelObjectPanel, true, "LevelObjectPanel");
    retargetTypewriter(LevelObejctiveText, "LevelObejctiveText");
}

void GamePlayUIController::retargetTypewriter(const berm::Ref<berm::Text>& label,
                                              const char* field) {
    TypeWritter* typewriter = _TypeWritter.get();
    if (!typewriter) {
        runtime().log().error("GamePlayUIController: _TypeWritter is not set");
        return;
    }
    // An empty label is logged but still assigned, so the typewriter does not keep the label of an
    // earlier text.
    if (label.empty())
        runtime().log().error(fmt::format("GamePlayUIController: {} is not set", field));
    typewriter->_TextLabel = label;
}

// ---- buttons ----

void GamePlayUIController::ObjectstartBtnClikck() {
    if (TypeWritter* typewriter = _TypeWritter.get())
        typewriter->TypingCompleted = false;
    setShown(*this, LevelObjectPanel, false, "LevelObjectPanel");
    berm::AudioListenerState& listener = runtime().audioListener();
    // Only a fully muted listener is raised: 0 becomes 1, while a volume of 0.5 stays as it is.
    if (listener.volume == 0)
        listener.volume = 1;
    setShown(*this, LevelContainer, true, "LevelContainer");
    if (runtime().time().timeScale() != 1)
        runtime().time().setTimeScale(1);
}

void GamePlayUIController::PauseBtnClick() {
    // Game time stands still from here, so an ending still inside its WaitSeconds delay stays
    // pending until the scale is raised again.
    runtime().time().setTimeScale(0);
    setShown(*this, GamePlayPanel, false, "GamePlayPanel");
    setShown(*this, PausePanel, true, "PausePanel");
}

void GamePlayUIController::ResumeBtnClick() {
    // Goes to 1 whatever the scale was before the pause; the earlier value is not remembered.
    runtime().time().setTimeScale(1);
    setShown(*this, GamePlayPanel, true, "GamePlayPanel");
    setShown(*this, PausePanel, false, "PausePanel");
}

void GamePlayUIController::leaveAtFullSpeed() {
    // The loading objects count their wait in game time; left from the pause
    // panel or the end panels (time scale 0) they would never load.
    if (runtime().time().timeScale() != 1)
        runtime().time().setTimeScale(1);
}

void GamePlayUIController::ReplayBtnClick() {
    leaveAtFullSpeed();
    setShown(*this, LoadingPanelCurrent, true, "LoadingPanelCurrent");
    setShown(*this, GamePlayPanel, true, "GamePlayPanel");
    // Replay can come from the pause panel or from either end panel, so all three are hidden
    // without asking which one was open.
    setShown(*this, PausePanel, false, "PausePanel");
    setShown(*this, levelFailedPanel, false, "levelFailedPanel");
    setShown(*this, levelUpPanel, false, "levelUpPanel");
}

void GamePlayUIController::HomeBtClick() {
    leaveAtFullSpeed();
    // The same loading object serves NextLevelButton. Unlike a replay, going home leaves
    // GamePlayPanel as it is.
    setShown(*this, LoadingPanelBack, true, "LoadingPanelBack");
    setShown(*this, PausePanel, false, "PausePanel");
    setShown(*this, levelFailedPanel, false, "levelFailedPanel");
    setShown(*this, levelUpPanel, false, "levelUpPanel");
}

void GamePlayUIController::NextLevelButton() {
    // The scene is leaving: a second press while it loads would advance the
    // level number once more and skip a level.
    if (nextLevelPressed_) {
        runtime().log().warning("GamePlayUIController: the next level is already loading");
        return;
    }
    // Nothing in this class clears the flag, so a controller accepts one press in its lifetime.
    nextLevelPressed_ = true;
    leaveAtFullSpeed();
    setShown(*this, LoadingPanelBack, true, "LoadingPanelBack");
    runtime().prefs().SetInt(PrefKeys::ShowLevels, 1);
    UnlockNextLevelMethod();
}

// Saves progress in three steps: advance the stored level number, raise the unlock count of the
// current difficulty, then move easy or medium on to the next difficulty when its count reaches
// ten. On easy with level 10 played and a count of 10, the count becomes 11, is cut back to 10,
// and the player goes to difficulty 1, level 1.
void GamePlayUIController::UnlockNextLevelMethod() {
    berm::PreferenceStore& prefs = runtime().prefs();
    const int stored = prefs.GetInt(PrefKeys::LevelNumber);
    // The number advances before the difficulty and unlock checks, so it also moves on after an
    // old level or an unknown difficulty. At the largest int it stays put, since adding one would
    // overflow.
    if (stored < std::numeric_limits<int>::max())
        prefs.SetInt(PrefKeys::LevelNumber, stored + 1);
    // The level just played, as read in Start. The stored number has already been raised, so
    // reading it again would compare one level too high.
    const int L = LevelNumber;

    const int difficulty = prefs.GetInt(PrefKeys::Difficulty);
    std::string_view unlockKey;
    int promotion = -1; // none
    switch (difficulty) {
    case 0:
        unlockKey = PrefKeys::EasyLevelUnlock;
        promotion = 1;
        break;
    case 1:
        unlockKey = PrefKeys::MediamLevelUnlock;
        promotion = 2;
        break;
    // Hard keeps promotion at -1, which switches off both the cap and the move to another
    // difficulty: a count of 10 becomes 11.
    case 2:
        unlockKey = PrefKeys::HardLevelUnlock;
        break;
    default:
        runtime().log().error(
            fmt::format("GamePlayUIController: \"Difficulty\" {} is not a difficulty", difficulty));
        return;
    }

    const int unlocked = prefs.GetInt(unlockKey);
    // With a count of 5, level 3 stops here, while level 5 goes on and raises the count to 6.
    if (L < unlocked)
        return; // an old level: nothing new to unlock
    int count = unlocked < std::numeric_limits<int>::max() ? unlocked + 1 : unlocked;
    // Easy and medium have ten levels each; replaying the tenth keeps the count there.
    if (promotion >= 0 && count > kLevelsPerDifficulty)
        count = kLevelsPerDifficulty;
    prefs.SetInt(unlockKey, count);

    if (promotion >= 0 && count > kLevelsPerDifficulty - 1) {
        if (prefs.GetInt(PrefKeys::Difficulty) == difficulty)
            prefs.SetInt(PrefKeys::Difficulty, promotion);
        // The new difficulty starts at its first level; this replaces the advanced number saved at
        // the top.
        prefs.SetInt(PrefKeys::LevelNumber, 1);
    }
}

// ---- the level's end ----

void GamePlayUIController::LevelUpMethod() {
    // The flag is set before the check, so a late call is still recorded and both flags can end up
    // true, but only the first ending starts its coroutine. Repeated calls do nothing more.
    const bool already = LevelUpp;
    LevelUpp = true;
    if (LevelFaill || already)
        return; // the level was decided already
    retargetTypewriter(LevelUpText, "LevelUpText");
    // Started by name: the text must match the one given to addSequence in listOperations.
    StartCoroutine("LevelUPPanelActive");
}

void GamePlayUIController::LevelFailMethod() {
    const bool already = LevelFaill;
    LevelFaill = true;
    if (LevelUpp || already)
        return;
    runtime().log().info("Level Fail is called");
    retargetTypewriter(LevelFailText, "LevelFailText");
    StartCoroutine("LevelFailPanelActive");
}

berm::Sequence GamePlayUIController::waitForTyping() {
    // Goes on once the typing is over, whenever it ended: before the objective
    // panel closed, after it, or never started at all.
    while (true) {
        // The handle is resolved again each frame, so a typewriter that is gone ends the wait
        // instead of holding the panel forever.
        TypeWritter* typewriter = _TypeWritter.get();
        if (!typewriter || !typewriter->typing())
            co_return;
        co_await berm::NextFrame{};
    }
}

// The panel appears after 2.5 seconds, but its buttons are switched on only once the typing is
// over.
berm::Sequence GamePlayUIController::LevelUPPanelActive() {
    co_await berm::WaitSeconds{kLevelUpDelay};
    setShown(*this, levelUpPanel, true, "levelUpPanel");
    setShown(*this, GamePlayPanel, false, "GamePlayPanel");
    co_await waitForTyping();
    runtime().log().info("Ok Ok");
    for (const auto& button : LevelUpButtons) {
        if (berm::GameObject* b = button.get())
            b->setActive(true);
        else
            runtime().log().error("GamePlayUIController: an entry of LevelUpButtons is not set");
        runtime().time().setTimeScale(0);
    }
    // Clears the finished mark, as ObjectstartBtnClikck does when the objective closes.
    if (TypeWritter* typewriter = _TypeWritter.get())
        typewriter->TypingCompleted = false;
}

// Time stops only after the typing wait. Unlike the level-up path, there are no buttons to switch
// on, and TypingCompleted is left alone.
berm::Sequence GamePlayUIController::LevelFailPanelActive() {
    co_await berm::WaitSeconds{kLevelFailDelay};
    setShown(*this, levelFailedPanel, true, "levelFailedPanel");
    setShown(*this, GamePlayPanel, false, "GamePlayPanel");
    LevelFailInstructionText();
    co_await waitForTyping();
    runtime().time().setTimeScale(0);
}

// Changes no text: it only logs, and only when none of the three causes of failure is flagged.
void GamePlayUIController::LevelFailInstructionText() {
    if (!MineExploded && !gernadeKill && !TimeOut)
        runtime().log().info("Code in else text");
}

void GamePlayUIController::listOperations(berm::Operations& ops) {
    ops.add("PauseBtnClick", &GamePlayUIController::PauseBtnClick);
    ops.add("ResumeBtnClick", &GamePlayUIController::ResumeBtnClick);
    ops.add("ReplayBtnClick", &GamePlayUIController::ReplayBtnClick);
    ops.add("HomeBtClick", &GamePlayUIController::HomeBtClick);
    ops.add("NextLevelButton", &GamePlayUIController::NextLevelButton);
    ops.add("ObjectstartBtnClikck", &GamePlayUIController::ObjectstartBtnClikck);
    ops.add("LevelUpMethod", &GamePlayUIController::LevelUpMethod);
    ops.add("LevelFailMethod", &GamePlayUIController::LevelFailMethod);
    ops.add("UnlockNextLevelMethod", &GamePlayUIController::UnlockNextLevelMethod);
    // Coroutines go through addSequence rather than add. Changing either name means changing the
    // StartCoroutine call that uses it.
    ops.addSequence("LevelUPPanelActive", &GamePlayUIController::LevelUPPanelActive);
    ops.addSequence("LevelFailPanelActive", &GamePlayUIController::LevelFailPanelActive);
    ops.add("LevelFailInstructionText", &GamePlayUIController::LevelFailInstructionText);
    ops.add("StartLevelObective", &GamePlayUIController::StartLevelObective);
    ops.add("ComplementTextLevelComplete", &GamePlayUIController::ComplementTextLevelComplete);
}
