/*
 * Runs one level from its start panel to its result screen, branching on the mode stored in the
 * preferences. In a race, showObjectives puts up the start panel, and hideObjective later lifts it
 * and copies the tracker's riders into allplayers, which the result boards read. levelComplete
 * pays the coins and opens the next level once; races fill their boards in that same call, while a
 * coin level goes on through Coins_Show, the claim button and ClaimBtDelay to the star effect. The
 * level index, wallet and music belong to other classes. An unset panel is logged and skipped, so
 * the steps after it still run.
 */
#include "screens/game_manager.hpp"

#include <cmath>
#include <limits>
#include <string_view>

#include <fmt/format.h>

#include "opponents/find_position.hpp"
#include "opponents/my_position.hpp"
#include "platform/runtime/checked.hpp"
#include "platform/runtime/runtime.hpp"
#include "progression/data_store.hpp"
#include "race/player_position_manager.hpp"
#include "race/pref_keys.hpp"
#include "screens/level_rewards.hpp"
#include "screens/setting_controller.hpp"
#include "screens/time_manager.hpp"

namespace {

constexpr int kUnlockableLevels = 9; // completing level 0 … 8 opens the next one
constexpr int kPlayerRow = 3;        // the objective row of the player in a quick race
constexpr int kChallengerRows = 3;   // rows 0 … 2, one per challenger number
// Board entry shared by riders whose place is not 0, 1 or 2, so a multi-rider board needs four
// texts to take them all.
constexpr size_t kOtherPlaceEntry = 3;

// Counts from 0 and serves directly as an index into allStartingCameras and levelCash; those uses
// check its range first.
int levelIndex() {
    return PlayerPositionManager::currentLevel;
}

// The whole coins of a balance, kept within range.
long long wholeCoins(float balance) {
    // NaN fails both comparisons below and would reach the cast, whose result is undefined for it,
    // so it is taken out first.
    if (std::isnan(balance))
        return 0;
    // The largest int, 2147483647, has no exact float and rounds to 2147483648. A balance of
    // 2147483648 or more is therefore returned as 2147483647, while the next lower float,
    // 2147483520, passes unchanged.
    constexpr auto limit = static_cast<float>(std::numeric_limits<int>::max());
    if (balance >= limit)
        return std::numeric_limits<int>::max();
    if (balance <= -limit)
        return -static_cast<long long>(std::numeric_limits<int>::max());
    // The cast cuts toward zero, so 12.9 gives 12 and -12.9 gives -12.
    return static_cast<long long>(balance);
}

// The field argument is used only in the log line, to tell which member was left unset.
void setText(berm::Runtime& rt, const berm::Ref<berm::Text>& text, const std::string& value,
             const char* field) {
    if (berm::Text* t = text.get())
        t->text = value;
    else
        rt.log().error(fmt::format("GameManager: {} is not set", field));
}

// The text on the first child of an objective row.
berm::Text* rowLabel(berm::GameObject& row) {
    // Null means either no child or a first child without a Text; the callers log both cases the
    // same way.
    if (row.transform().childCount() == 0)
        return nullptr;
    return row.transform().child(0).gameObject().getComponent<berm::Text>();
}

} // namespace

// ---- small helpers ----

int GameManager::gameMode() const {
    // Read from the preferences on each call rather than cached, so a branch follows the value
    // stored at that moment.
    return runtime().prefs().GetInt(PrefKeys::GameMode);
}

// Takes the place of a direct setActive in the panel code: an unset reference costs one log line
// and the caller's next steps go on.
void GameManager::show(const berm::Ref<berm::GameObject>& object, bool on, const char* field) {
    if (berm::GameObject* o = object.get())
        o->setActive(on);
    else
        runtime().log().error(fmt::format("GameManager: {} is not set", field));
}

void GameManager::hideStarEffects() {
    if (berm::StarEffects* stars = starEffects.get())
        stars->HideStarEffects();
    else
        runtime().log().error("GameManager: starEffects is not set");
}

// A scene without a live SettingController is accepted silently here and in soundOff, unlike an
// unset panel.
void GameManager::switchMusic() {
    if (SettingController* sound = SettingController::live(runtime()))
        sound->SwitchMusic();
}

void GameManager::soundOff() {
    if (SettingController* sound = SettingController::live(runtime()))
        sound->SoundOff();
}

// ---- scene start ----

void GameManager::Awake() {
    // Set before the mode branch, because the race modes return early below.
    instance = ref<GameManager>();
    // Undoes the zero scale that pauseGame sets, so the level begins with time running.
    runtime().time().setTimeScale(1);
    if (gameMode() != 1) {
        showObjectives();
        return;
    }
    // The editor's choice of star image and effects is handed over at scene start, well before
    // checkStars plays them.
    if (berm::StarEffects* stars = starEffects.get()) {
        stars->currentStarImage = currentStarImage;
        stars->currentStarFx = currentStarFx;
        stars->currentBgFx = currentBgFx;
    } else {
        runtime().log().error("GameManager: starEffects is not set");
    }
    // checkStars later moves this canvas to camera mode for the star effect, so each coin level
    // has to start from overlay.
    if (berm::Canvas* canvas = mainCanvas.get())
        canvas->renderMode = berm::RenderMode::ScreenSpaceOverlay;
    else
        runtime().log().error("GameManager: mainCanvas is not set");
}

void GameManager::Start() {
    // Only the single-level mode fills in the resets-left text at scene start.
    if (gameMode() == 1)
        UpdateliveCount();
}

void GameManager::showObjectives() {
    berm::Runtime& rt = runtime();
    const int mode = gameMode();
    // Awake sends each mode other than 1 here, so a value that is neither race mode has to stop
    // before the start panel appears.
    if (mode != 0 && mode != 2)
        return;
    show(StartRace_Panel, true, "StartRace_Panel");
    if (mode == 0)
        return;

    // From here on it is a quick race: two rows stay visible, the challenger's in the first place
    // and the player's in the second. With challenger 2, row 2 moves to where row 0 stood and row
    // 3 to where row 1 stood.
    const int challenger = rt.prefs().GetInt(PrefKeys::Challangernbr);
    if (challenger < 0 || challenger >= kChallengerRows) {
        rt.log().error(fmt::format(
            "GameManager: challangernbr {} is not a challenger row (0 to 2); rows unchanged",
            challenger));
        return;
    }
    // Row 3 being in range also covers rows 0 to 2, so the indexing below needs no further checks.
    if (!berm::inRange(objectivegrids, kPlayerRow)) {
        rt.log().error(
            fmt::format("GameManager: objectivegrids has {} rows, 4 are needed; rows unchanged",
                        objectivegrids.size()));
        return;
    }
    berm::GameObject* row0 = objectivegrids[0].get();
    berm::GameObject* row1 = objectivegrids[1].get();
    berm::GameObject* rowC = objectivegrids[static_cast<size_t>(challenger)].get();
    berm::GameObject* rowPlayer = objectivegrids[kPlayerRow].get();
    // Checked before anything is hidden or moved, so an incomplete setup leaves the rows as the
    // scene has them. rowC may be the same object as row0 or row1.
    if (!row0 || !row1 || !rowC || !rowPlayer) {
        rt.log().error("GameManager: an objective row is not set; rows unchanged");
        return;
    }
    // The places of rows 0 and 1 are taken before either moves.
    const berm::Vec3 first = row0->transform().position();
    const berm::Vec3 second = row1->transform().position();
    const auto* firstRect = row0->getComponent<berm::RectTransform>();
    const auto* secondRect = row1->getComponent<berm::RectTransform>();
    // Copied by value: with challenger 1, row 1 itself moves to the first place, and its own
    // anchor is still needed for the player's row afterwards.
    const berm::Vec2 firstAnchor = firstRect ? firstRect->anchoredPosition : berm::Vec2{0};
    const berm::Vec2 secondAnchor = secondRect ? secondRect->anchoredPosition : berm::Vec2{0};
    // The rect argument only tells whether an anchor was really read; without that test a row
    // could be sent to the zero fallback. The anchor is written after the position.
    auto place = [](berm::GameObject& row, const berm::Vec3& at, const berm::RectTransform* rect,
                    const berm::Vec2& anchor) {
        row.transform().setPosition(at);
        if (auto* to = row.getComponent<berm::RectTransform>(); to && rect)
            to->anchoredPosition = anchor;
    };

    // Hides all rows first, which also removes the challengers not in this race; the two that
    // count are switched on again right after.
    for (const auto& row : objectivegrids)
        if (berm::GameObject* o = row.get())
            o->setActive(false);
    rowPlayer->setActive(true);
    rowC->setActive(true);
    if (berm::Text* label = rowLabel(*rowC))
        label->text = "1";
    else
        rt.log().error(fmt::format("GameManager: objective row {} has no text child", challenger));
    place(*rowC, first, firstRect, firstAnchor);
    place(*rowPlayer, second, secondRect, secondAnchor);
    if (berm::Text* label = rowLabel(*rowPlayer))
        label->text = "2";
    else
        rt.log().error("GameManager: objective row 3 has no text child");
}

void GameManager::hideObjective() {
    berm::Runtime& rt = runtime();
    show(StartRace_Panel, false, "StartRace_Panel");
    rt.time().setTimeScale(1);
    const int level = levelIndex();
    // An index without a camera is only logged; the riders are still collected below.
    if (berm::inRange(allStartingCameras, level))
        show(allStartingCameras[static_cast<size_t>(level)], true, "allStartingCameras");
    else
        rt.log().error(fmt::format("GameManager: level {} is outside allStartingCameras (size {})",
                                   level, allStartingCameras.size()));

    // The tracker is looked up through the container's first child, so the order of the children
    // under LevelContainer matters.
    berm::GameObject* container = LevelContainer.get();
    findPosition* tracker = nullptr;
    if (container && container->transform().childCount() > 0)
        tracker = container->transform().child(0).gameObject().getComponent<findPosition>();
    if (!tracker) {
        rt.log().error("GameManager: the first child of LevelContainer has no findPosition; "
                       "allplayers unchanged");
        return;
    }
    // The size of allplayers decides how many riders are taken. With four entries and three
    // tracked riders, entry 3 keeps its old value and is logged; tracked riders beyond the size
    // are ignored.
    for (size_t i = 0; i < allplayers.size(); ++i) {
        berm::Transform* rider =
            i < tracker->allPlayers.size() ? tracker->allPlayers[i].get() : nullptr;
        if (rider)
            allplayers[i] = rider->gameObject().ref();
        else
            rt.log().error(
                fmt::format("GameManager: findPosition has no rider {} for allplayers", i));
    }
}

// ---- pause and leave ----

void GameManager::pauseGame() {
    show(pauseMenu, true, "pauseMenu");
    soundOff();
    // Time stays stopped until a method that sets the scale back to 1 runs, such as resumeGame,
    // restartGame, backToMain or nextLevel.
    runtime().time().setTimeScale(0);
}

void GameManager::resumeGame() {
    runtime().time().setTimeScale(1);
    show(pauseMenu, false, "pauseMenu");
    switchMusic();
}

void GameManager::restartGame() {
    show(LoadingPanelRESTART, true, "LoadingPanelRESTART");
    // Restart can be chosen from the pause menu, where the scale is 0.
    runtime().time().setTimeScale(1);
    switchMusic();
    hideStarEffects();
}

void GameManager::backToMain() {
    // Leaving uses ToggleMusic, where resume, restart and next level use SwitchMusic.
    if (SettingController* sound = SettingController::live(runtime()))
        sound->ToggleMusic();
    show(BackToMainLoadig, true, "BackToMainLoadig");
    runtime().time().setTimeScale(1);
    hideStarEffects();
}

void GameManager::nextLevel() {
    berm::Runtime& rt = runtime();
    // howManyLevels is a count and the index starts at 0: with 10 levels, indexes 0 to 8 go on to
    // the next level, and index 9 falls through to the congratulation panel.
    if (levelIndex() < howManyLevels - 1) {
        show(LoadinNextlevel, true, "LoadinNextlevel");
        show(levelCompleteMenu, false, "levelCompleteMenu");
        rt.time().setTimeScale(1);
        switchMusic();
        // Star effects are played by the coin level's claim step, so the race modes skip the call
        // and its log line when none is set up.
        if (gameMode() == 1)
            hideStarEffects();
        return;
    }
    show(nextBtn, false, "nextBtn");
    show(levelCompleteMenu, false, "levelCompleteMenu");
    show(congo, true, "congo");
    rt.time().setTimeScale(1);
    switchMusic();
    hideStarEffects();
}

void GameManager::AllLevelComplete() {
    // Same last-level test as nextLevel, but here the complete menu stays visible beside the
    // congratulation panel.
    if (levelIndex() >= howManyLevels - 1) {
        show(nextBtn, false, "nextBtn");
        show(levelCompleteMenu, true, "levelCompleteMenu");
        show(congo, true, "congo");
    } else {
        show(nextBtn, true, "nextBtn");
    }
}

// ---- end of the level ----

void GameManager::levelComplete() {
    berm::Runtime& rt = runtime();
    if (SettingController* sound = SettingController::live(rt))
        sound->MusicOff();
    show(levelCompleteMenu, true, "levelCompleteMenu");
    const int mode = gameMode();
    // Races write names from the riders' places straight away, which has to happen before
    // LevelContainer is switched off below.
    if (mode == 0) {
        show(multiplayerresultspanal, true, "multiplayerresultspanal");
        NamesOnLevelUp();
    } else if (mode == 2) {
        show(Quickraceresultspanal, true, "Quickraceresultspanal");
        NamesOnLevelUp();
    } else if (mode == 1) {
        // Started, not awaited: the rest of this method, including the payment, continues while
        // the coin panel runs its own sequence.
        StartCoroutine(Coins_Show());
    }
    const int level = levelIndex();
    // The finish zone reports both its trigger and its collision: the panels show
    // again, but one finish pays and unlocks once.
    if (!rewardGiven_) {
        // Raised before the payment, so a further call finds it set even when cashEarned could
        // only log an error.
        rewardGiven_ = true;
        cashEarned(level);
        unlockLevels(level);
    } else {
        rt.log().info("GameManager: this level's reward was already given");
    }
    show(LevelContainer, false, "LevelContainer");
    // Written on each call and without the raise rule of unlockLevels: it follows the level just
    // finished, so finishing index 2 stores 3 whatever was there before.
    rt.prefs().SetInt(PrefKeys::CurrentUnlock, level + 1);
}

void GameManager::levelFailed() {
    soundOff();
    show(levelFailedMenu, true, "levelFailedMenu");
    const int mode = gameMode();
    if (mode == 0)
        show(multiplayerfailpanal, true, "multiplayerfailpanal");
    else if (mode == 2)
        show(Quickracefailpanal, true, "Quickracefailpanal");
    // The container goes off before the names are read here, and after it in levelComplete, so the
    // rider test in fillBoards has to work in both orders.
    show(LevelContainer, false, "LevelContainer");
    PositionOnFail();
}

// ---- result boards ----

void GameManager::placeBanner() {
    // The finish checkpoint stores the player's place as 0, 1 or 2 (first,
    // second, third or lower); each has its banner.
    berm::Runtime& rt = runtime();
    const int place = rt.prefs().GetInt(PrefKeys::First);
    // A place without a banner is logged and the name boards are still filled by the caller.
    if (!berm::inRange(playerpositions, place)) {
        rt.log().error(fmt::format("GameManager: place {} is outside playerpositions (size {})",
                                   place, playerpositions.size()));
        return;
    }
    show(playerpositions[static_cast<size_t>(place)], true, "playerpositions");
}

// Shared by the win and fail screens, which differ only in the boards they pass. The stored mode
// picks the board: multi-rider races write up to four entries, quick races two. Entries that no
// rider claims keep their text.
void GameManager::fillBoards(const std::vector<berm::Ref<berm::Text>>& multiBoard,
                             const char* multiField,
                             const std::vector<berm::Ref<berm::Text>>& quickBoard,
                             const char* quickField) {
    berm::Runtime& rt = runtime();
    const int mode = gameMode();
    if (mode != 0 && mode != 2)
        return;
    // The size is checked per write, so a board that is too short loses only the names beyond its
    // end.
    auto write = [&](const std::vector<berm::Ref<berm::Text>>& board, size_t entry,
                     const char* field, const std::string& name) {
        if (entry < board.size())
            setText(rt, board[entry], name, field);
        else
            rt.log().error(fmt::format("GameManager: entry {} is outside {} (size {})", entry,
                                       field, board.size()));
    };
    for (size_t i = 0; i < allplayers.size(); ++i) {
        berm::GameObject* rider = allplayers[i].get();
        // A rider switched off for this race (the riders a quick race leaves out)
        // keeps the place it started with and would take a board entry.
        if (rider && !rider->activeSelf())
            continue;
        auto* position = rider ? rider->getComponent<myPosition>() : nullptr;
        // Covers an empty entry as well as a rider without the component; rider is non-null in the
        // code after this test.
        if (!position) {
            rt.log().error(fmt::format("GameManager: allplayers[{}] has no myPosition", i));
            continue;
        }
        const int p = position->cPosition;
        if (mode == 0) {
            rt.log().info(
                fmt::format("player position of {} is  {} playername is {}", i, p, rider->name()));
            // Places 0 to 2 map to the entry of the same number and the rest go to entry 3. With
            // riders at places 3 and 4, both write entry 3 and the one later in allplayers stays
            // visible.
            const size_t entry = p >= 0 && p <= 2 ? static_cast<size_t>(p) : kOtherPlaceEntry;
            write(multiBoard, entry, multiField, rider->name());
        } else if (p == 0 || p == 1) {
            write(quickBoard, static_cast<size_t>(p), quickField, rider->name());
        }
    }
}

void GameManager::NamesOnLevelUp() {
    placeBanner();
    fillBoards(playernames, "playernames", Quickracenbrs, "Quickracenbrs");
}

void GameManager::PositionOnFail() {
    fillBoards(levelfailnbrs, "levelfailnbrs", Quickfailnbr, "Quickfailnbr");
}

// ---- reward and unlocking ----

void GameManager::cashEarned(int number) {
    berm::Runtime& rt = runtime();
    // An index without a configured reward pays nothing, and the caller still goes on to unlock
    // the next level.
    if (!berm::inRange(levelCash, number)) {
        rt.log().error(fmt::format("GameManager: level {} is outside levelCash (size {})", number,
                                   levelCash.size()));
        return;
    }
    Data_Store* wallet = Data_Store::Instance.get();
    if (!wallet) {
        rt.log().error("GameManager: no Data_Store in the scene to credit the reward");
        return;
    }
    wallet->PurchasCoins(static_cast<float>(levelCash[static_cast<size_t>(number)]));
}

void GameManager::unlockLevels(int number) {
    berm::Runtime& rt = runtime();
    if (number < 0) {
        rt.log().error(fmt::format("GameManager: level {} has no level to unlock", number));
        return;
    }
    if (number >= kUnlockableLevels)
        return;                         // the last levels open nothing
    // The mark key counts levels from 1 and the highest-level key from 0. Finishing index 0 marks
    // level 2 and raises the highest to 1; finishing index 8 marks level 10 and raises it to 9.
    const int levelNumber = number + 2; // the opened level, counted from 1
    const int highest = number + 1;
    berm::PreferenceStore& prefs = rt.prefs();
    // The highest-level keys are shared with the level screens ("level" with the
    // racing levels, "S_level" with the stunt levels): replaying an early level
    // must not take back levels opened since.
    auto raise = [&](std::string_view key) {
        if (prefs.GetInt(key) < highest)
            prefs.SetInt(key, highest);
    };
    // Each mode keeps its own mark and its own highest-level key, so progress in one does not open
    // levels in another. Modes other than 0 and 1 count as a quick race.
    switch (gameMode()) {
    case 0:
        prefs.SetInt(PrefKeys::levelUnlock(levelNumber), 1);
        raise(PrefKeys::Level);
        break;
    case 1:
        prefs.SetInt(PrefKeys::markedLevelUnlock(PrefKeys::MissionMarkPrefix, levelNumber), 1);
        raise(PrefKeys::StuntLevel);
        break;
    default:
        // Level seven gets its mark like every other level.
        prefs.SetInt(PrefKeys::markedLevelUnlock(PrefKeys::QuickMarkPrefix, levelNumber), 1);
        raise(PrefKeys::QuickLevel);
        break;
    }
}

void GameManager::UpdateliveCount() {
    Data_Store* wallet = Data_Store::Instance.get();
    if (!wallet) {
        runtime().log().error("GameManager: no Data_Store in the scene for the resets left");
        return;
    }
    setText(runtime(), ResetCount_Txt, fmt::format("{}", wallet->TotalLives), "ResetCount_Txt");
}

// ---- reward display ----

berm::Sequence GameManager::Coins_Show() {
    // Both counters run side by side as separate coroutines. The claim button follows after one
    // second, whether or not they have finished.
    show(CashPanel, true, "CashPanel");
    StartCoroutine(UpdateCoinsAmount());
    StartCoroutine(UpdateTotalCoinsAmount());
    co_await berm::WaitSeconds{1};
    show(ClaimBtn, true, "ClaimBtn");
}

berm::Sequence GameManager::UpdateCoinsAmount() {
    berm::Runtime& rt = runtime();
    rt.log().info("Code In Coins Amount");
    const int level = levelIndex();
    // Checked again here because this sequence can also be started by name through listOperations.
    if (!berm::inRange(levelCash, level)) {
        rt.log().error(fmt::format("GameManager: level {} is outside levelCash (size {})", level,
                                   levelCash.size()));
        co_return;
    }
    // Copied into the callback by value, so the counting target stays fixed even if levelCash or
    // the current level changes meanwhile.
    const long long reward = levelCash[static_cast<size_t>(level)];
    co_await level_rewards::countUp(
        rt, Level_Cash, [reward] { return reward; }, "GameManager", "Level_Cash");
}

berm::Sequence GameManager::UpdateTotalCoinsAmount() {
    berm::Runtime& rt = runtime();
    // Stays false until the total has been counted up, and also when there is no wallet to read.
    coinEnd = false;
    if (!Data_Store::Instance) {
        rt.log().error("GameManager: no Data_Store in the scene for the total coins");
        co_return;
    }
    // The balance is read as it counts, so the reward credited with the panel is included.
    co_await level_rewards::countUp(
        rt, Total_Cash,
        [] {
            // Looked up on each read because the wallet may go away while the sequence is
            // suspended; the total is then taken as 0.
            Data_Store* wallet = Data_Store::Instance.get();
            return wallet ? wholeCoins(wallet->totalScore) : 0LL;
        },
        "GameManager", "Total_Cash");
    coinEnd = true;
}

void GameManager::CalimBtn() {
    StartCoroutine(ClaimBtDelay());
}

// The coin panel closes and the stars start at once; the level-up buttons wait one second so that
// the effect is seen first.
berm::Sequence GameManager::ClaimBtDelay() {
    show(CashPanel, false, "CashPanel");
    show(ClaimBtn, false, "ClaimBtn");
    checkStars(levelIndex());
    co_await berm::WaitSeconds{1};
    show(LevelUpBtns, true, "LevelUpBtns");
}

// The argument is unused: the rating comes from TimeManager. It shows the effect camera and moves
// the canvas to it before the effect is played.
void GameManager::checkStars(int /*level*/) {
    berm::Runtime& rt = runtime();
    if (berm::Camera* camera = vfxCamera.get())
        camera->gameObject().setActive(true);
    else
        rt.log().error("GameManager: vfxCamera is not set");
    if (berm::Canvas* canvas = mainCanvas.get()) {
        canvas->renderMode = berm::RenderMode::ScreenSpaceCamera;
        canvas->worldCamera = vfxCamera;
    } else {
        rt.log().error("GameManager: mainCanvas is not set");
    }
    berm::StarEffects* stars = starEffects.get();
    if (!stars) {
        rt.log().error("GameManager: starEffects is not set");
        return;
    }
    // The field named currentLevel receives the star rating, not a level index, and has to be set
    // before PlayStarEffect.
    stars->currentLevel = TimeManager::givingStars();
    stars->PlayStarEffect();
}

// Registers the methods under text names. The strings are separate from the C++ names, so renaming
// a method does not rename its operation; coroutines go through addSequence.
void GameManager::listOperations(berm::Operations& ops) {
    ops.add("pauseGame", &GameManager::pauseGame);
    ops.add("resumeGame", &GameManager::resumeGame);
    ops.add("restartGame", &GameManager::restartGame);
    ops.add("nextLevel", &GameManager::nextLevel);
    ops.add("backToMain", &GameManager::backToMain);
    ops.add("CalimBtn", &GameManager::CalimBtn);
    ops.add("hideObjective", &GameManager::hideObjective);
    ops.add("AllLevelComplete", &GameManager::AllLevelComplete);
    ops.add("levelComplete", &GameManager::levelComplete);
    ops.add("levelFailed", &GameManager::levelFailed);
    ops.add("showObjectives", &GameManager::showObjectives);
    ops.add("UpdateliveCount", &GameManager::UpdateliveCount);
    ops.add("checkStars", &GameManager::checkStars);
    ops.add("cashEarned", &GameManager::cashEarned);
    ops.add("unlockLevels", &GameManager::unlockLevels);
    ops.add("NamesOnLevelUp", &GameManager::NamesOnLevelUp);
    ops.add("PositionOnFail", &GameManager::PositionOnFail);
    ops.addSequence("Coins_Show", &GameManager::Coins_Show);
    ops.addSequence("UpdateCoinsAmount", &GameManager::UpdateCoinsAmount);
    ops.addSequence("UpdateTotalCoinsAmount", &GameManager::UpdateTotalCoinsAmount);
    ops.addSequence("ClaimBtDelay", &GameManager::ClaimBtDelay);
}
