/*
 * Chooses the mission hint for the current level and shows it on the notification panel, starting
 * or hiding the level's countdown along with it. ShowGamePlayNotification reads the level from the
 * preferences and the remaining enemies and tasks from EnemyCounter, lets noticeFor pick a row
 * from the fixed tables, then applies the text and the countdown. The fade methods only set
 * animator flags, and the animator has to be found in Start before they have an effect.
 */
#include "screens/gameplay_notification_controller.hpp"

#include <array>

#include <fmt/format.h>

#include "platform/runtime/runtime.hpp"
#include "race/pref_keys.hpp"
#include "screens/enemy_counter.hpp"
#include "screens/timer.hpp"

namespace {

using Notice = GamePlayNotificationController::Notice;
using Countdown = GamePlayNotificationController::Countdown;

// Countdown lengths in seconds, handed to Timer::startTimer; notices that do not start a countdown
// carry 0 instead.
constexpr float kLongCountdown = 60;
constexpr float kShortCountdown = 30;

// Levels 1 to 3: shown whatever the counts.
constexpr std::array<Notice, 3> kOpening{{
    {"Hi, Look in Radar & Find SMG_ GUN Before TimeOut !", Countdown::Start, kLongCountdown},
    {"Follow the Radar and  Secret Docs before time up", Countdown::Start, kLongCountdown},
    {"Follow the Raddar To Get Exact Location of Hastage!", Countdown::Start, kShortCountdown},
}};

// Levels 4 to 10 once no enemy is left: [0] with one task left, [1] with two.
constexpr std::array<std::array<Notice, 2>, 7> kByTask{{
    {{{"FIND ARMY TANK & DESTROY IT WITH ROCKET LAUNCHER WITHIN TIME", Countdown::Start,
       kLongCountdown},
      {"FIND RPG ROCKET LAUNCHER TO DESTROY ENEMY TANK", Countdown::HidePanel, 0}}},
    {{{"LOCAT ARMY TANK ON RADAR, PLANT BOMB ON IT & DESTROY IT WITHIN TIME", Countdown::Start,
       kLongCountdown},
      {"FOLLOW THE RADAR AND FIND REMOTE CONTROLE BOMB", Countdown::HidePanel, 0}}},
    {{{"Lead THIS HOSTAGE TO HELICOPTER Before Time Out", Countdown::Start, kLongCountdown},
      {"LOCAT HOSTAGE & HELP HIM TO ESCAPE OUT", Countdown::HidePanel, 0}}},
    {{{"Follow the Radar and escape on helicopter !", Countdown::Start, kLongCountdown},
      {"Find Secret Documnets in Radar", Countdown::None, 0}}},
    {{{"Follow the Radar and escape on helicopter , Some Enemies are Still there becarefull !",
       Countdown::Start, kLongCountdown},
      {"Hi, change Weapon To Remote Control Bomb & Plant it on Enemy Tank", Countdown::None, 0}}},
    {{{"Hi, Good Job escape out on The Helicopter Before Time Out !", Countdown::Start,
       kLongCountdown},
      {"Hi, Change Your Weapon To Rocket Launcher and Fire Amunation Room Showing In Radar !",
       Countdown::None, 0}}},
    {{{"Follow the Radar and escape on helicopter !", Countdown::Start, kLongCountdown},
      {"Follow the Radar and Explode Tank !", Countdown::None, 0}}},
}};

} // namespace

// Returns false and leaves notice untouched when no row applies, so the caller must test the
// result before using it. The table sizes set the level ranges: 1 to 3 for the opening rows and 4
// to 10 for the task rows.
bool GamePlayNotificationController::noticeFor(int level, int enemiesLeft, int taskLeft,
                                               Notice& notice) {
    if (level >= 1 && level <= static_cast<int>(kOpening.size())) {
        notice = kOpening[static_cast<std::size_t>(level - 1)];
        return true;
    }
    // Three opening rows make 4 the first task level; with seven task rows the level must be below
    // 11.
    const int first = static_cast<int>(kOpening.size()) + 1;
    if (level < first || level >= first + static_cast<int>(kByTask.size()))
        return false;
    // Task levels stay without a notice while enemies remain. The limit to 1 or 2 tasks also keeps
    // the second table index within 0 and 1.
    if (enemiesLeft != 0 || (taskLeft != 1 && taskLeft != 2))
        return false;
    // Level 6 with one task left reads row 2, column 0, the hint to lead the hostage to the
    // helicopter.
    notice =
        kByTask[static_cast<std::size_t>(level - first)][static_cast<std::size_t>(taskLeft - 1)];
    return true;
}

void GamePlayNotificationController::Awake() {
    _instace = ref<GamePlayNotificationController>();
}

void GamePlayNotificationController::Start() {
    _instace = ref<GamePlayNotificationController>();
    // The animator is taken from the text's own object. If the text or its animator is absent,
    // AnimatorComponent keeps its earlier value, and an empty one is reported when a fade is asked
    // for.
    if (berm::Text* text = _notificationText.get()) {
        if (berm::Animator* animator = text->gameObject().getComponent<berm::Animator>())
            AnimatorComponent = animator->ref<berm::Animator>();
    }
}

void GamePlayNotificationController::ShowGamePlayNotification() {
    berm::Runtime& rt = runtime();
    const int level = rt.prefs().GetInt(PrefKeys::LevelNumber);
    int enemiesLeft = 0;
    int taskLeft = 0;
    EnemyCounter* counter = EnemyCounter::_instance.get();
    if (counter) {
        enemiesLeft = counter->EnemiesLeft;
        // Opening levels ignore both counts, so a missing counter is an error only from level 4
        // on.
        taskLeft = counter->TaskLeft;
    } else if (level > static_cast<int>(kOpening.size())) {
        rt.log().error("GamePlayNotificationController: the scene has no EnemyCounter");
    }

    Notice notice;
    // Without a counter both counts are still 0, which says nothing about the real enemies, so
    // task levels are not looked up at all.
    if ((counter || level <= static_cast<int>(kOpening.size())) &&
        noticeFor(level, enemiesLeft, taskLeft, notice)) {
        if (berm::Text* text = _notificationText.get())
            text->text = std::string(notice.text);
        else
            rt.log().error("GamePlayNotificationController: _notificationText is not set");
        // None leaves the timer and its panel exactly as they are, so a countdown already running
        // stays visible.
        if (notice.countdown != Countdown::None) {
            Timer* timer = Timer::_instance.get();
            if (!timer) {
                rt.log().error("GamePlayNotificationController: the scene has no Timer");
            } else {
                // HidePanel only hides the display: startTimer is not called and the timer's count
                // is not touched from here.
                if (notice.countdown == Countdown::Start)
                    timer->startTimer(notice.seconds);
                if (berm::GameObject* panel = timer->TimerPanel.get())
                    panel->setActive(notice.countdown == Countdown::Start);
                else
                    rt.log().error("Timer: TimerPanel is not set");
            }
        }
    }
    // Reached even when no notice applied; the panel then appears with the text it already had.
    FadIn();
    showPanel(true);
}

void GamePlayNotificationController::HideGamePlayNotification() {
    FadOut();
    showPanel(false);
}

// Shows the panel without choosing a text, so the wanted message must already be in
// _notificationText.
void GamePlayNotificationController::ShowRunTimeNotification() {
    FadIn();
    showPanel(true);
}

// FadeIN and Fadeout are kept opposite, here and in FadOut, so the animator never gets both as
// true from these methods. Play is raised here and not lowered by FadOut.
void GamePlayNotificationController::FadIn() {
    if (berm::Animator* animator = AnimatorComponent.get()) {
        animator->SetBool("Play", true);
        animator->SetBool("FadeIN", true);
        animator->SetBool("Fadeout", false);
    } else {
        runtime().log().error("GamePlayNotificationController: AnimatorComponent is not set");
    }
}

void GamePlayNotificationController::FadOut() {
    if (berm::Animator* animator = AnimatorComponent.get()) {
        animator->SetBool("FadeIN", false);
        animator->SetBool("Fadeout", true);
    } else {
        runtime().log().error("GamePlayNotificationController: AnimatorComponent is not set");
    }
}

void GamePlayNotificationController::showPanel(bool on) {
    if (berm::GameObject* panel = notificationPanel.get())
        panel->setActive(on);
    else
        runtime().log().error("GamePlayNotificationController: notificationPanel is not set");
}

// Makes the show, hide and fade methods callable by text name; noticeFor and showPanel are left
// out.
void GamePlayNotificationController::listOperations(berm::Operations& ops) {
    ops.add("ShowGamePlayNotification", &GamePlayNotificationController::ShowGamePlayNotification);
    ops.add("HideGamePlayNotification", &GamePlayNotificationController::HideGamePlayNotification);
    ops.add("ShowRunTimeNotification", &GamePlayNotificationController::ShowRunTimeNotification);
    ops.add("FadIn", &GamePlayNotificationController::FadIn);
    ops.add("FadOut", &GamePlayNotificationController::FadOut);
}
