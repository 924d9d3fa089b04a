/*
 * Sets the laps of a level and runs eliminations on the shared standings. A countdown goes from
 * activeelimination through eliminatetimer to Elemination, while Update shows the seconds left,
 * and closeCountdown resets it for the next one. It is started by a repeating call in Elimination
 * mode or by the finish trigger in lap-elimination races. Whether anyone can be removed is asked
 * both before the countdown and at its end, since the race may finish in between.
 */
#include "race/vkt_level_manager.hpp"

#include <cmath>

#include <fmt/format.h>

#include "ads/ad_manager.hpp"
#include "platform/runtime/runtime.hpp"
#include "race/pref_keys.hpp"
#include "race/scps_manager.hpp"
#include "race/vkt_find_position.hpp"
#include "race/vkt_game_manager.hpp"
#include "race/vkt_notificatin_manager.hpp"
#include "race/vkt_player_position_manager.hpp"
#include "race/vkt_time_manager.hpp"

namespace {

constexpr int kElimination = 1;

// An unset object is skipped silently, so a scene without one of the panels still runs the rules.
void setActive(const berm::Ref<berm::GameObject>& object, bool on) {
    if (berm::GameObject* o = object.get())
        o->setActive(on);
}

} // namespace

void VKT_LevelManager::Start() {
    berm::Runtime& rt = runtime();
    if (auto* board = rt.findObjectOfType<VKT_NotificatinManager>())
        notificationinstance = board->ref<VKT_NotificatinManager>();
    if (auto* counter = GetComponent<VKT_findPosition>())
        findPosition = counter->ref<VKT_findPosition>();
    // levelsetting runs 0.2 s later and needs this reference; without it the laps are not set.
    if (auto* standings = rt.findObjectOfType<SCPSManager>())
        _positionmanager = standings->ref<SCPSManager>();

    const berm::PreferenceStore& prefs = rt.prefs();
    // Career races get their laps from the championship and the league.
    if (prefs.GetInt(PrefKeys::International) == 0 && prefs.GetInt(PrefKeys::Champ) == 0)
        Invoke("levelsetting", 0.2f);
    // Decided here, before levelsetting marks levels 8 and 9: an Elimination
    // race runs its timed eliminations on every level unless the scene itself
    // sets islapEliminate.
    if (prefs.GetInt(PrefKeys::GameMode) == kElimination && !islapEliminate)
        InvokeRepeating("activeelimination", kEliminationInterval, kEliminationInterval);
}

void VKT_LevelManager::Update() {
    if (!activetimer)
        return;
    // This value only feeds the display; the wait in eliminatetimer decides when the rider goes.
    // Rounding is to the nearest second, so 4.6 shows as 05 and 0.4 as 00.
    time -= runtime().time().deltaTime();
    if (VKT_NotificatinManager* board = notificationinstance.get())
        if (berm::Text* text = board->elminatetimertext.get())
            text->text = fmt::format("{:02}", static_cast<int>(std::lround(time)));
}

void VKT_LevelManager::levelsetting() {
    const int level = VKT_PlayerPositionManager::currentLevel;
    // Outside the table MaxLaps keeps the value it already had.
    if (level < 0 || level > 9) {
        runtime().log().error(
            fmt::format("VKT_LevelManager: level {} has no laps in the table (0 to 9)", level));
        return;
    }
    SCPSManager* standings = _positionmanager.get();
    if (!standings) {
        runtime().log().error("VKT_LevelManager: no SCPSManager to set the laps on");
        return;
    }
    switch (level) {
    case 1:
    case 5:
        standings->MaxLaps = 1;
        // The label starts at zero checkpoints passed; without a counter the total also reads 0.
        if (berm::Text* text = leveltype.get()) {
            const VKT_findPosition* counter = findPosition.get();
            text->text = fmt::format("CP :0 /{}", counter ? counter->myLength : 0);
        }
        break;
    case 2:
    case 6:
        standings->MaxLaps = 2;
        break;
    case 8:
    case 9:
        standings->MaxLaps = 2;
        islapEliminate = true;
        break;
    default: // 0, 3, 4, 7
        standings->MaxLaps = 1;
        break;
    }
}

// The player needs the flag because a knock-out here does not switch the player's bike off. Four
// active bikes, less one switched off and a knocked-out player, leave 2. A rider with no bike is
// not counted either.
int VKT_LevelManager::ridersLeft(const SCPSManager& standings) const {
    int left = 0;
    for (const Car& c : standings.Cars) {
        const berm::Transform* bike = c.CarTransform.get();
        if (!bike || !bike->gameObject().activeInHierarchy())
            continue; // eliminated: the bike was switched off
        if (c.Player && playerKnockedOut_)
            continue;
        ++left;
    }
    return left;
}

// lastpos starts at 4, so after three completed passes it is 1 and the answer stays false.
bool VKT_LevelManager::eliminationPossible(const SCPSManager* standings) const {
    // Places 4, 3 and 2 are removed in turn; the leader never is.
    if (lastpos < 2)
        return false;
    if (!standings)
        return true; // Elemination reports the missing standings
    // A finished race is decided: nobody is eliminated after the line.
    if (standings->Finished)
        return false;
    return ridersLeft(*standings) > 1;
}

// The pause test comes first, so a call made while the clock is stopped is dropped, not postponed.
void VKT_LevelManager::activeelimination() {
    if (VKT_TimeManager::isTimerPaused)
        return;
    // No countdown when it could remove nobody.
    if (!eliminationPossible(_positionmanager.get()))
        return;
    StartCoroutine(eliminatetimer());
}

berm::Sequence VKT_LevelManager::eliminatetimer() {
    // The number is written before the first tick so that the panel does not open with the text of
    // the previous countdown.
    if (VKT_NotificatinManager* board = notificationinstance.get()) {
        setActive(board->elminatetimer, true);
        if (berm::Text* text = board->elminatetimertext.get())
            text->text = fmt::format("{:02}", static_cast<int>(std::lround(time)));
    }
    activetimer = true;
    co_await berm::WaitSeconds{kCountdownSeconds};
    // Each way through Elemination leads to closeCountdown, directly or by way of eleminate, so
    // the panel does not stay open.
    Elemination();
}

void VKT_LevelManager::Elemination() {
    berm::Runtime& rt = runtime();
    SCPSManager* standings = _positionmanager.get();
    if (!standings) {
        rt.log().error("VKT_LevelManager: no SCPSManager to eliminate from");
        closeCountdown();
        return;
    }
    const CarList& cars = standings->Cars;
    rt.log().info(fmt::format("{}  totall players ", cars.size()));
    // Tested before the cast to size_t, where -1 would become a huge index and the loop would
    // visit nobody without a word.
    if (tem < 0) {
        rt.log().error(fmt::format("VKT_LevelManager: tem {} is outside Cars", tem));
        closeCountdown();
        return;
    }
    if (!eliminationPossible(standings)) {
        rt.log().info(standings->Finished ? "VKT_LevelManager: the race is finished; nobody is "
                                            "eliminated"
                                          : "VKT_LevelManager: no place is left to eliminate");
        closeCountdown();
        return;
    }
    bool removed = false;
    for (std::size_t i = static_cast<std::size_t>(tem); i < cars.size(); ++i) {
        Car& c = cars[i];
        // While the player holds the targeted place, the other cars are passed over and only the
        // player's own record acts. With lastpos 4 and the player third, the car whose newposition
        // is 4 is switched off instead.
        if (standings->playerposition == lastpos) {
            if (c.Player) {
                // The finish trigger reads this through playerKnockedOut, so crossing the line
                // later cannot count as a win.
                playerKnockedOut_ = true;
                removed = true;
                if (VKT_GameManager* gm = VKT_GameManager::instance.get())
                    gm->knockout();
                else
                    rt.log().error("VKT_LevelManager: no race controller to knock the player out");
                if (auto* ads = Morvane::AdManager::Instance(rt))
                    ads->RequestInterstitial();
                StartCoroutine(eleminate());
            }
        } else if (c.newposition == lastpos) {
            removed = true;
            // The rider named is the one whose bike leaves the race.
            if (VKT_NotificatinManager* board = notificationinstance.get())
                if (berm::Text* text = board->EliminationPlayer.get())
                    text->text = c.Name + " Eleminated";
            StartCoroutine(eleminate());
            if (berm::Transform* bike = c.CarTransform.get())
                bike->gameObject().setActive(false);
        }
    }
    // Nobody held the place (fewer ranked riders than places): the countdown
    // still ends here.
    if (!removed)
        closeCountdown();
    // Lowered even when nobody matched, so the next countdown aims one place higher: 4, then 3,
    // then 2. The early returns above leave it unchanged.
    --lastpos;
    ++tem;
}

// Stopping the timer and refilling it go together: Update would otherwise carry on below zero, and
// the next countdown would open at the old remainder.
void VKT_LevelManager::closeCountdown() {
    activetimer = false;
    time = kCountdownSeconds;
    if (VKT_NotificatinManager* board = notificationinstance.get())
        setActive(board->elminatetimer, false);
}

// The countdown closes before the notice opens, and the notice stays for kNoticeSeconds. The board
// is looked up again after the wait in case it has gone.
berm::Sequence VKT_LevelManager::eleminate() {
    closeCountdown();
    if (VKT_NotificatinManager* board = notificationinstance.get())
        setActive(board->notification, true);
    co_await berm::WaitSeconds{kNoticeSeconds};
    if (VKT_NotificatinManager* board = notificationinstance.get())
        setActive(board->notification, false);
}

// Start schedules levelsetting and activeelimination by these strings, so a renamed entry must
// change there too.
void VKT_LevelManager::listOperations(berm::Operations& ops) {
    ops.add("levelsetting", &VKT_LevelManager::levelsetting);
    ops.add("activeelimination", &VKT_LevelManager::activeelimination);
    ops.add("Elemination", &VKT_LevelManager::Elemination);
    ops.addSequence("eliminatetimer", &VKT_LevelManager::eliminatetimer);
    ops.addSequence("eleminate", &VKT_LevelManager::eleminate);
}
