/*
 * Runs a level from its start panel to its result menus, and handles pausing, rewards and unlocks
 * on the way. The preferences split the flow into stunt, championship and ordinary races, and
 * levelComplete takes a different path for each. TimeUP, knockout and timesUpNow mark the race as
 * lost, after which levelComplete does nothing. Standings come from the SavedList of SCPSManager,
 * the player's bike from VKT_TruckSwitchManager, and coins are paid through credit. Time scale and
 * the static race clock flag are shared state that the pause and exit methods must put back.
 */
#include "race/vkt_game_manager.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "ads/ad_manager.hpp"
#include "platform/runtime/checked.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/saturating.hpp"
#include "progression/data_store.hpp"
#include "race/bmx_reset.hpp"
#include "race/pref_keys.hpp"
#include "race/scps_manager.hpp"
#include "race/vkt_championshipposirionmanager.hpp"
#include "race/vkt_player_position_manager.hpp"
#include "race/vkt_time_manager.hpp"
#include "race/vkt_truck_switch_manager.hpp"
#include "screens/setting_controller.hpp"

using Morvane::AdManager;

namespace {

constexpr int kUnlockableLevels = 9; // completing level 0 … 8 opens the next one
constexpr int kRewardedLevels = 10;  // levels 0 … 9 pay their reward
// Only places 1 to 4 have a row in the result menu; playersposioning skips riders placed lower.
constexpr int kResultPlaces = 4;

} // namespace

// ---- small helpers ----

bool VKT_GameManager::stuntMode() const {
    return runtime().prefs().GetInt(PrefKeys::StuntMode) == 1;
}

int VKT_GameManager::levelIndex() const {
    // Counts from 0, so the level label and the unlock keys add 1 to it.
    return VKT_PlayerPositionManager::currentLevel;
}

// An unset reference is logged by its field name and skipped, so one missing object does not stop
// the rest of a menu change.
void VKT_GameManager::show(const berm::Ref<berm::GameObject>& object, bool on, const char* field) {
    if (berm::GameObject* o = object.get())
        o->setActive(on);
    else
        runtime().log().error(fmt::format("VKT_GameManager: {} is not set", field));
}

void VKT_GameManager::setText(const berm::Ref<berm::Text>& text, const std::string& value,
                              const char* field) {
    if (berm::Text* t = text.get())
        t->text = value;
    else
        runtime().log().error(fmt::format("VKT_GameManager: {} is not set", field));
}

void VKT_GameManager::soundOnIfAllowed() {
    // The preference holds 0 when sound is wanted; with another value the sound is left as it is.
    if (runtime().prefs().GetInt(PrefKeys::Sound) != 0)
        return;
    if (SettingController* sound = SettingController::live(runtime()))
        sound->SoundOn();
}

// Slot 0 is included, so the player's own bike goes off together with the opponents.
void VKT_GameManager::deactivateAllPlayers() {
    for (auto& rider : allplayers)
        if (berm::GameObject* o = rider.get())
            o->setActive(false);
}

// Slot 0 of allplayers is reserved for the player's bike. An empty list is refused because there
// would be no slot to write to, and without a bike switch the slot keeps what it had.
void VKT_GameManager::takePlayerBike() {
    VKT_TruckSwitchManager* bikes = _TruckSwitchmanager.get();
    if (!bikes) {
        runtime().log().error("VKT_GameManager: _TruckSwitchmanager is not set");
        return;
    }
    if (allplayers.empty()) {
        runtime().log().error("VKT_GameManager: allplayers has no slot for the player's bike");
        return;
    }
    allplayers[0] = bikes->currentCycle;
}

namespace {

AdManager* adsOf(berm::Runtime& runtime) {
    return AdManager::Instance(runtime);
}

void soundOff(berm::Runtime& runtime) {
    if (SettingController* sound = SettingController::live(runtime))
        sound->SoundOff();
}

// Ads that close a lost race. The caller decides whether the rectangle banner comes as well:
// knockout leaves it out.
void endOfRaceAds(berm::Runtime& runtime, bool rectangle) {
    if (AdManager* ads = adsOf(runtime)) {
        ads->ExecuteSequence_Interstitial(0);
        if (rectangle)
            ads->ShowAdmobBannerRectangle();
    }
}

} // namespace

// ---- scene start ----

void VKT_GameManager::Awake() {
    instance = ref<VKT_GameManager>();
    berm::PreferenceStore& prefs = runtime().prefs();
    champMode = prefs.GetInt(PrefKeys::Champ);
    InternMode = prefs.GetInt(PrefKeys::International);
    // The star display gets its image and effects here, well before checkStars plays them.
    if (stuntMode()) {
        if (berm::StarEffects* stars = starEffects.get()) {
            stars->currentStarImage = currentStarImage;
            stars->currentStarFx = currentStarFx;
            stars->currentBgFx = currentBgFx;
        } else {
            runtime().log().error("VKT_GameManager: starEffects is not set");
        }
        // The canvas stays an overlay until checkStars hands it to vfxCamera.
        if (berm::Canvas* canvas = mainCanvas.get())
            canvas->renderMode = berm::RenderMode::ScreenSpaceOverlay;
        setText(LevelNumber, fmt::format("{}", levelIndex() + 1), "LevelNumber");
    }
    // Opens the start panel in every mode; in stunt mode Start closes it again through
    // hideObjective.
    StartGame();
}

void VKT_GameManager::Start() {
    berm::Runtime& rt = runtime();
    takePlayerBike();
    // The last level has no next one: with howManyLevels at 10, indexes 0 to 8 show the button and
    // 9 hides it.
    show(nextBtn, levelIndex() < howManyLevels - 1, "nextBtn");
    // Holds the race clock at the start. The end of the VKT_CountDown sequence releases it, and so
    // does resumeGame.
    VKT_TimeManager::isTimerPaused = true;
    if (AdManager* ads = adsOf(rt)) {
        ads->ShowBanner();
        ads->HideAdmobBannerRectangle();
        ads->RequestInterstitial();
    }
    rt.log().info(fmt::format("LEVEL Mode is = {}", rt.prefs().GetInt(PrefKeys::GameMode)));
    // A stunt level skips the start panel and brings the bike out at once. The other modes keep
    // the panel open until hideObjective is called.
    if (stuntMode()) {
        hideObjective();
        UpdateliveCount();
    } else {
        StartGame();
    }
    if (SettingController* sound = SettingController::live(rt))
        sound->SwitchMusic();
}

void VKT_GameManager::StartGame() {
    show(StartingGridpanal, true, "StartingGridpanal");
}

// Closes the start panel and brings the player's bike out. Outside stunt mode it also switches on
// the starting camera object of the level, taken from allStartingCameras by level index.
void VKT_GameManager::hideObjective() {
    show(StartingGridpanal, false, "StartingGridpanal");
    runtime().time().setTimeScale(1);
    if (!stuntMode()) {
        const int level = levelIndex();
        if (!berm::inRange(allStartingCameras, level))
            runtime().log().error(
                fmt::format("VKT_GameManager: level {} is outside allStartingCameras (size {})",
                            level, allStartingCameras.size()));
        else
            show(allStartingCameras[static_cast<size_t>(level)], true, "allStartingCameras");
    }
    // Slot 0 is refreshed just before it is shown, so the bike that appears is the one currently
    // chosen in the bike switch.
    takePlayerBike();
    if (!allplayers.empty())
        show(allplayers[0], true, "allplayers[0]");
}

// ---- pause, resume, restart, leave ----

void VKT_GameManager::pauseGame() {
    berm::Runtime& rt = runtime();
    show(pauseMenu, true, "pauseMenu");
    soundOff(rt);
    show(playercontrols, false, "playercontrols");
    // Game time and the race clock are stopped separately, by the time scale and by the flag.
    // resumeGame has to undo both.
    rt.time().setTimeScale(0);
    VKT_TimeManager::isTimerPaused = true;
    // With NoAds at 1 the ad calls are skipped, here and in resumeGame.
    if (rt.prefs().GetInt(PrefKeys::NoAds) != 1) {
        if (AdManager* ads = adsOf(rt)) {
            ads->ExecuteSequence_Interstitial(0);
            ads->ShowAdmobBannerRectangle();
        }
    }
    rt.log().info("Code In Level Puased");
}

// Reverses pauseGame step by step: menu, time scale, controls, clock, sound and banner. Sound
// comes back only when the Sound preference allows it, so a muted game stays muted after a pause.
void VKT_GameManager::resumeGame() {
    berm::Runtime& rt = runtime();
    show(pauseMenu, false, "pauseMenu");
    rt.time().setTimeScale(1);
    show(playercontrols, true, "playercontrols");
    VKT_TimeManager::isTimerPaused = false;
    soundOnIfAllowed();
    if (rt.prefs().GetInt(PrefKeys::NoAds) != 1) {
        if (AdManager* ads = adsOf(rt)) {
            // pauseGame has run the interstitial sequence, so another ad is requested for the next
            // time.
            ads->RequestInterstitial();
            ads->HideAdmobBannerRectangle();
        }
    }
}

// Shows the loading panel and puts the time scale back to 1, since pauseGame and timesUpNow leave
// it at 0. The scene itself is not loaded in this method; the same holds for backToMain and
// nextLevel.
void VKT_GameManager::restartGame() {
    show(LoadingPanelRESTART, true, "LoadingPanelRESTART");
    runtime().time().setTimeScale(1);
    soundOnIfAllowed();
}

void VKT_GameManager::backToMain() {
    berm::Runtime& rt = runtime();
    show(BackToMainLoadig, true, "BackToMainLoadig");
    soundOnIfAllowed();
    rt.time().setTimeScale(1);
    if (AdManager* ads = adsOf(rt)) {
        ads->ExecuteSequence_Interstitial(0);
        ads->RequestInterstitialDelayed(2);
    }
}

void VKT_GameManager::nextLevel() {
    show(levelCompleteMenu, false, "levelCompleteMenu");
    runtime().time().setTimeScale(1);
    show(LoadinNextlevel, true, "LoadinNextlevel");
    if (AdManager* ads = adsOf(runtime()))
        ads->RequestInterstitial();
    soundOnIfAllowed();
}

// Moves the championship on. A stored stage of 0 becomes 1 and 1 becomes 2; from 2 on the number
// stays and only the next level panel is shown. While the stage still advances, isstagefinich
// picks which loading panel opens.
void VKT_GameManager::nextStage() {
    berm::Runtime& rt = runtime();
    const int stage = rt.prefs().GetInt(PrefKeys::Stage);
    if (stage <= 1) {
        // payStagePrize uses this number as the index of the prize, so raising it before
        // levelComplete has run would pay the prize of the following stage.
        rt.prefs().SetInt(PrefKeys::Stage, stage + 1);
        show(Championmenu, false, "Championmenu");
        rt.time().setTimeScale(1);
        if (isstagefinich)
            show(championshiploading, true, "championshiploading");
        else
            show(LoadinNextlevel, true, "LoadinNextlevel");
    } else {
        show(LoadinNextlevel, true, "LoadinNextlevel");
    }
    soundOnIfAllowed();
    if (AdManager* ads = adsOf(rt))
        ads->RequestInterstitial();
}

// Resets the chosen bike through the BMX_Reset found among its children and keeps a reference to
// it in _resetpoint. A missing bike switch, bike or component all end in the same logged error.
void VKT_GameManager::ResetBtn() {
    VKT_TruckSwitchManager* bikes = _TruckSwitchmanager.get();
    berm::GameObject* bike = bikes ? bikes->currentCycle.get() : nullptr;
    BMX_Reset* reset = bike ? bike->getComponentInChildren<BMX_Reset>(true) : nullptr;
    if (!reset) {
        runtime().log().error("VKT_GameManager: the current bike has no BMX_Reset");
        return;
    }
    _resetpoint = reset->ref<BMX_Reset>();
    reset->ResetPlayer();
    // Redrawn after the reset so that the label shows the number of lives as the reset left it.
    UpdateliveCount();
}

// Copies TotalLives from the wallet to the label. Without a wallet the label keeps its old text.
void VKT_GameManager::UpdateliveCount() {
    Data_Store* wallet = Data_Store::Instance.get();
    if (!wallet) {
        runtime().log().error("VKT_GameManager: no Data_Store in the scene for the resets left");
        return;
    }
    setText(ResetCount_Txt, fmt::format("{}", wallet->TotalLives), "ResetCount_Txt");
}

// ---- end of the race ----

void VKT_GameManager::levelComplete() {
    berm::Runtime& rt = runtime();
    if (raceLost_) {
        // Out of time or knocked out: crossing the line afterwards wins nothing.
        rt.log().info("levelComplete ignored: the player is already out of the race");
        return;
    }
    // The finish can be reported more than once; the flag keeps the reward and the unlock from
    // being given twice in one scene.
    if (LevelUpOnce)
        return;
    LevelUpOnce = true;

    const int level = levelIndex();
    berm::PreferenceStore& prefs = rt.prefs();
    // Stunt mode is tested first, so it wins when the championship preference is set too. Only the
    // stunt and ordinary branches unlock levels; a championship stage shows its podium and may pay
    // a prize instead.
    if (stuntMode()) {
        show(levelCompleteMenu, true, "levelCompleteMenu");
        unlockLevels(level);
        StartCoroutine(Coins_Show());
        // The coins are credited right here. The counting labels and the claim button only display
        // the reward, so leaving the menu early loses nothing.
        payStuntReward(level);
    } else if (prefs.GetInt(PrefKeys::Champ) == 1) {
        show(Championmenu, true, "Championmenu");
        champposition();
        payStagePrize();
    } else {
        show(levelCompleteMenu, true, "levelCompleteMenu");
        cashEarned(level);
        unlockLevels(level);
        playersposioning();
    }
    show(playercontrols, false, "playercontrols");
    rt.log().info(fmt::format("Current Level was{}", level));
    deactivateAllPlayers();
    // Written in all three modes as the index plus one: finishing level index 3 stores 4.
    prefs.SetInt(PrefKeys::CurrentUnlock, level + 1);
    VKT_TimeManager::isTimerPaused = true;
    soundOff(rt);
    if (AdManager* ads = adsOf(rt)) {
        ads->ShowAdmobBannerRectangle();
        ads->ExecuteSequence_Interstitial(0);
    }
}

// Ends a lost race once, without paying or unlocking. Outside stunt mode the level complete menu
// serves here too, because it carries the standings that playersposioning fills in.
void VKT_GameManager::levelFailed() {
    if (LevelFailOnce)
        return;
    LevelFailOnce = true;
    berm::Runtime& rt = runtime();
    if (stuntMode()) {
        show(levelFailedMenu, true, "levelFailedMenu");
    } else {
        show(levelCompleteMenu, true, "levelCompleteMenu");
        playersposioning();
    }
    show(playercontrols, false, "playercontrols");
    VKT_TimeManager::isTimerPaused = true;
    deactivateAllPlayers();
    soundOff(rt);
    rt.log().info("Code In Level Fail");
    endOfRaceAds(rt, true);
}

void VKT_GameManager::TimeUP() {
    // Set so that a rider who still rolls over the line gets no win from levelComplete.
    raceLost_ = true;
    show(timesUp, true, "timesUp");
    if (berm::Image* title = TITTLE.get())
        title->sprite = TIMEOUT;
    else
        runtime().log().error("VKT_GameManager: TITTLE is not set");
    setText(failtexes, "YOU ARE OUT OF TIME", "failtexes");
    soundOff(runtime());
    endOfRaceAds(runtime(), true);
}

// Uses the same panel as TimeUP with its own title picture and text, and asks for no rectangle
// banner.
void VKT_GameManager::knockout() {
    raceLost_ = true;
    show(timesUp, true, "timesUp");
    if (berm::Image* title = TITTLE.get())
        title->sprite = KNOCKOUT;
    else
        runtime().log().error("VKT_GameManager: TITTLE is not set");
    setText(failtexes, "YOU WERE KNOCKOUT FROM RACE", "failtexes");
    soundOff(runtime());
    endOfRaceAds(runtime(), false);
}

// Stops the game as well as showing the panel: controls off, clock paused and time scale 0. Unlike
// TimeUP it leaves the title picture and the text as they are, so the exit methods must restore
// the time scale afterwards.
void VKT_GameManager::timesUpNow() {
    raceLost_ = true;
    show(timesUp, true, "timesUp");
    VKT_TimeManager::isTimerPaused = true;
    show(playercontrols, false, "playercontrols");
    runtime().time().setTimeScale(0);
    soundOff(runtime());
    endOfRaceAds(runtime(), true);
}

// ---- results ----

void VKT_GameManager::playersposioning() {
    SCPSManager* standings = _positionmanager.get();
    if (!standings) {
        runtime().log().error("VKT_GameManager: _positionmanager is not set");
        return;
    }
    // Rows are chosen by place, not by position in the list, so SavedList need not be sorted. If
    // two cars share a place, the later one overwrites the row.
    for (const Car& car : standings->SavedList) {
        const int place = car.newposition;
        if (place < 1 || place > kResultPlaces)
            continue;
        // Places count from 1 and rows from 0, so place 1 fills row 0 and place 4 fills row 3. The
        // two label lists are checked separately, and a short one does not keep the other from
        // being filled.
        const auto slot = static_cast<size_t>(place - 1);
        if (slot < playernames.size())
            setText(playernames[slot], car.Name, "playernames");
        else
            runtime().log().error(
                fmt::format("VKT_GameManager: place {} is outside playernames (size {})", place,
                            playernames.size()));
        berm::Transform* bike = car.CarTransform.get();
        // A car whose transform is gone gets an empty vehicle name instead of a stale one.
        if (slot < vichelename.size())
            setText(vichelename[slot], bike ? bike->gameObject().name() : std::string(),
                    "vichelename");
        else
            runtime().log().error(
                fmt::format("VKT_GameManager: place {} is outside vichelename (size {})", place,
                            vichelename.size()));
    }
}

// Fills the championship podium with the first two riders. It needs both the standings and the
// result board component on Championmenu; if either is missing it logs which one and changes
// nothing.
void VKT_GameManager::champposition() {
    berm::Runtime& rt = runtime();
    SCPSManager* standings = _positionmanager.get();
    berm::GameObject* menu = Championmenu.get();
    auto* board = menu ? menu->getComponent<VKT_championshipposirionmanager>() : nullptr;
    if (!standings || !board) {
        rt.log().error(standings ? "VKT_GameManager: Championmenu has no result board"
                                 : "VKT_GameManager: _positionmanager is not set");
        return;
    }
    // The picture of the rider on a podium slot: the player's own, or the opponent met in
    // this stage. A stored opponent outside the pictures leaves the slot unchanged.
    auto picture = [&](const berm::GameObject& rider, int slot) {
        berm::SpriteHandle sprite;
        if (rider.compareTag("Player")) {
            sprite = board->PlayerSprites;
        } else {
            const int opponent = rt.prefs().GetInt(PrefKeys::Opponent);
            // The stored opponent counts from 1: 1 selects OpponentSprites[0], while 0 gives index
            // -1 and is refused.
            if (!berm::inRange(board->OpponentSprites, opponent - 1)) {
                rt.log().error(
                    fmt::format("VKT_GameManager: Opponent {} is outside OpponentSprites (size {})",
                                opponent, board->OpponentSprites.size()));
                return;
            }
            sprite = board->OpponentSprites[static_cast<size_t>(opponent - 1)];
        }
        // A slot outside the list, an empty slot and an object without an image all end in the
        // same error below.
        berm::GameObject* holder = berm::inRange(board->Playerimage, slot)
                                       ? board->Playerimage[static_cast<size_t>(slot)].get()
                                       : nullptr;
        berm::Image* image = holder ? holder->getComponent<berm::Image>() : nullptr;
        if (!image) {
            rt.log().error(fmt::format("VKT_GameManager: Playerimage[{}] has no image", slot));
            return;
        }
        image->sprite = sprite;
    };
    for (const Car& car : standings->SavedList) {
        berm::Transform* bike = car.CarTransform.get();
        if (!bike || (car.newposition != 1 && car.newposition != 2))
            continue;
        const berm::GameObject& rider = bike->gameObject();
        // First place goes to podium slot 0 and second to slot 1. The name shown is that of the
        // bike's object, not the Name of the car that playersposioning uses.
        if (car.newposition == 1) {
            if (berm::Text* name = board->Winnername.get())
                name->text = rider.name();
            picture(rider, 0);
        } else {
            picture(rider, 1);
            if (berm::Text* name = board->LoserName.get())
                name->text = rider.name();
        }
    }
}

// Opens the level after the given index. For index 3, next is 4, the key for level number 5 is set
// to 1 and the newest level is raised to at least 4. Index 9 opens nothing. Stunt levels have
// their own keys, so progress in one mode does not open levels in the other.
void VKT_GameManager::unlockLevels(int number) {
    if (number < 0 || number >= kUnlockableLevels)
        return;
    const int next = number + 1; // index of the level that opens
    berm::PreferenceStore& prefs = runtime().prefs();
    // The newest level opened is only ever raised: the mode screen compares it
    // with its championship and league thresholds, so replaying an early level
    // must not take back what was opened since.
    auto raise = [&](std::string_view key) {
        if (prefs.GetInt(key) < next)
            prefs.SetInt(key, next);
    };
    // Level keys are named by the level's number from 1, one more than its index.
    if (stuntMode()) {
        prefs.SetInt(PrefKeys::stuntLevelUnlock(next + 1), 1);
        raise(PrefKeys::StuntLevel);
    } else {
        prefs.SetInt(PrefKeys::levelUnlock(next + 1), 1);
        raise(PrefKeys::Level);
    }
}

// Pays the coins stored for an index. Outside 0 to 9 it pays nothing and logs nothing, while an
// index in that range that levelCash lacks is logged. payStagePrize passes a stage number here
// instead of a level.
void VKT_GameManager::cashEarned(int number) {
    if (number < 0 || number >= kRewardedLevels)
        return;
    if (!berm::inRange(levelCash, number)) {
        runtime().log().error(fmt::format(
            "VKT_GameManager: level {} is outside levelCash (size {})", number, levelCash.size()));
        return;
    }
    credit(levelCash[static_cast<size_t>(number)]);
}

void VKT_GameManager::credit(int cash) {
    berm::Runtime& rt = runtime();
    berm::PreferenceStore& prefs = rt.prefs();
    // The saturating sum stops at the limit of int, so a very large balance cannot wrap round to a
    // negative one.
    prefs.SetInt(PrefKeys::PlayerCash,
                 berm::saturatingAdd(prefs.GetInt(PrefKeys::PlayerCash), cash));
    // The wallet is credited in addition to the PlayerCash preference. Without a wallet the
    // preference has still been raised.
    if (Data_Store* wallet = Data_Store::Instance.get())
        wallet->PurchasCoins(static_cast<float>(cash));
    else
        rt.log().error("VKT_GameManager: no Data_Store in the scene to credit the reward");
}

void VKT_GameManager::payStuntReward(int level) {
    // The reward counters count up to twice the level's coins: that total is
    // what the won stunt level pays.
    if (level < 0 || level >= kRewardedLevels)
        return;
    if (!berm::inRange(levelCash, level)) {
        runtime().log().error(fmt::format(
            "VKT_GameManager: level {} is outside levelCash (size {})", level, levelCash.size()));
        return;
    }
    // A level worth 250 pays 500. The factor must match the one UpdateTotalCoinsAmount passes, or
    // the total on screen differs from the coins paid.
    credit(2 * levelCash[static_cast<size_t>(level)]);
}

void VKT_GameManager::payStagePrize() {
    // A championship scene's levelCash holds the prize of each stage; the
    // winner of the stage, the player in first place, is paid it.
    const SCPSManager* standings = _positionmanager.get();
    if (!standings)
        return;
    // Nothing is paid when an opponent holds first place. With Stage at 1 the winning player gets
    // levelCash[1], within the limits checked by cashEarned.
    for (const Car& car : standings->SavedList)
        if (car.Player && car.newposition == 1)
            cashEarned(runtime().prefs().GetInt(PrefKeys::Stage));
}

// ---- stunt reward display ----

berm::Sequence VKT_GameManager::Coins_Show() {
    // Both counters run side by side, and the claim button follows after one second, about the
    // time they finish.
    show(CashPanel, true, "CashPanel");
    StartCoroutine(UpdateCoinsAmount());
    StartCoroutine(UpdateTotalCoinsAmount());
    co_await berm::WaitSeconds{1};
    show(ClaimBtn, true, "ClaimBtn");
}

// Counts a label from 0 up to factor times the level's coins in about one second. The label is
// taken by value because the coroutine outlives the call that starts it. Only the counter with
// marksEnd touches coinEnd: it clears it at the start and sets it once the full amount is shown.
// If levelCash lacks the level, coinEnd stays false.
berm::Sequence VKT_GameManager::countCoins(berm::Ref<berm::Text> label, int factor, bool logLine,
                                           bool marksEnd) {
    berm::Runtime& rt = runtime();
    if (logLine)
        rt.log().info("Code In Coins Amount");
    if (marksEnd)
        coinEnd = false;
    const int level = levelIndex();
    if (!berm::inRange(levelCash, level)) {
        rt.log().error(fmt::format("VKT_GameManager: level {} is outside levelCash (size {})",
                                   level, levelCash.size()));
        co_return;
    }
    const int target = factor * levelCash[static_cast<size_t>(level)];
    const char* field = factor == 1 ? "Level_Cash" : "Total_Cash";
    float elapsed = 0;
    for (;;) {
        // With a target of 250 and frames of 0.25 s the label shows 0, 62, 125, 187 and then 250.
        // The fraction is capped at 1, so the count cannot overshoot.
        const float shown = std::floor(static_cast<float>(target) * std::min(elapsed, 1.0f));
        setText(label, fmt::format("{}", static_cast<long long>(shown)), field);
        elapsed += rt.time().deltaTime();
        co_await berm::EndOfFrame{};
        if (elapsed >= 1) {
            // The last value is written from the integer itself, so the label ends on the exact
            // amount whatever the frame times were.
            setText(label, fmt::format("{}", target), field);
            break;
        }
    }
    if (marksEnd)
        coinEnd = true;
}

berm::Sequence VKT_GameManager::UpdateCoinsAmount() {
    return countCoins(Level_Cash, 1, true, false);
}

// Of the two counters this is the one that reports its end through coinEnd.
berm::Sequence VKT_GameManager::UpdateTotalCoinsAmount() {
    return countCoins(Total_Cash, 2, false, true);
}

void VKT_GameManager::CalimBtn() {
    StartCoroutine(ClaimBtDelay());
}

// Swaps the coin panel for the level buttons with a one second gap. No coins are paid here.
berm::Sequence VKT_GameManager::ClaimBtDelay() {
    show(CashPanel, false, "CashPanel");
    show(ClaimBtn, false, "ClaimBtn");
    co_await berm::WaitSeconds{1};
    show(LevelUpBtns, true, "LevelUpBtns");
}

// ---- stars and the no-op bindings ----

void VKT_GameManager::checkStars(int /*level*/) {
    berm::Runtime& rt = runtime();
    berm::Camera* camera = vfxCamera.get();
    if (camera)
        camera->gameObject().setActive(true);
    else
        rt.log().error("VKT_GameManager: vfxCamera is not set");
    if (berm::Canvas* canvas = mainCanvas.get()) {
        // Replaces the overlay mode set in Awake, so that the canvas is drawn through vfxCamera,
        // which was switched on just above.
        canvas->renderMode = berm::RenderMode::ScreenSpaceCamera;
        canvas->worldCamera = vfxCamera;
    } else {
        rt.log().error("VKT_GameManager: mainCanvas is not set");
    }
    berm::StarEffects* stars = starEffects.get();
    if (!stars) {
        rt.log().error("VKT_GameManager: starEffects is not set");
        return;
    }
    // The star count is handed over in currentLevel and has to be set before the effect is played.
    stars->currentLevel = VKT_TimeManager::givingStars();
    stars->PlayStarEffect();
}

// Does nothing, like playLevelCompleteSounds below, but both stay listed so that a binding by name
// still finds an operation.
void VKT_GameManager::objectiveSetter(int /*number*/) {}

void VKT_GameManager::playLevelCompleteSounds() {}

// Operations are found by these strings, so renaming a method is harmless to its callers only
// while its string stays the same. Coroutines go through addSequence rather than add.
void VKT_GameManager::listOperations(berm::Operations& ops) {
    ops.add("pauseGame", &VKT_GameManager::pauseGame);
    ops.add("resumeGame", &VKT_GameManager::resumeGame);
    ops.add("restartGame", &VKT_GameManager::restartGame);
    ops.add("nextLevel", &VKT_GameManager::nextLevel);
    ops.add("nextStage", &VKT_GameManager::nextStage);
    ops.add("backToMain", &VKT_GameManager::backToMain);
    ops.add("hideObjective", &VKT_GameManager::hideObjective);
    ops.add("ResetBtn", &VKT_GameManager::ResetBtn);
    ops.add("CalimBtn", &VKT_GameManager::CalimBtn);
    ops.add("timesUpNow", &VKT_GameManager::timesUpNow);
    ops.add("checkStars", &VKT_GameManager::checkStars);
    ops.add("objectiveSetter", &VKT_GameManager::objectiveSetter);
    ops.add("playLevelCompleteSounds", &VKT_GameManager::playLevelCompleteSounds);
    ops.add("levelComplete", &VKT_GameManager::levelComplete);
    ops.add("levelFailed", &VKT_GameManager::levelFailed);
    ops.add("TimeUP", &VKT_GameManager::TimeUP);
    ops.add("knockout", &VKT_GameManager::knockout);
    ops.add("UpdateliveCount", &VKT_GameManager::UpdateliveCount);
    ops.add("StartGame", &VKT_GameManager::StartGame);
    ops.add("playersposioning", &VKT_GameManager::playersposioning);
    ops.add("champposition", &VKT_GameManager::champposition);
    ops.add("unlockLevels", &VKT_GameManager::unlockLevels);
    ops.add("cashEarned", &VKT_GameManager::cashEarned);
    ops.addSequence("Coins_Show", &VKT_GameManager::Coins_Show);
    ops.addSequence("UpdateCoinsAmount", &VKT_GameManager::UpdateCoinsAmount);
    ops.addSequence("UpdateTotalCoinsAmount", &VKT_GameManager::UpdateTotalCoinsAmount);
    ops.addSequence("ClaimBtDelay", &VKT_GameManager::ClaimBtDelay);
}
