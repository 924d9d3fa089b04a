/*
 * Runs the countdown of a time-attack race and holds the remaining time that the time gates extend
 * and the star grade is worked out from. Start decides whether the countdown applies and loads the
 * level's limit; Update then subtracts the frame time and reports the time-up once. The pause flag
 * and maxTime are static, so they outlive the scene and are shared with other components.
 * updatePlayerCash is separate from the clock: it adds earnings to the Data_Store and saves the
 * total.
 */
#include "race/vkt_time_manager.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

#include "ads/ad_manager.hpp"
#include "platform/runtime/checked.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/saturating.hpp"
#include "progression/data_store.hpp"
#include "race/pref_keys.hpp"
#include "race/vkt_game_manager.hpp"
#include "race/vkt_player_position_manager.hpp"
#include "screens/level_rewards.hpp"

namespace {

// One part of the clock text: at least two digits, the sign in front.
std::string part(long long value) {
    // The sign is written apart because the width of 2 would count it: -5 must give "-05", not
    // "-5".
    return fmt::format("{}{:02}", value < 0 ? "-" : "", std::llabs(value));
}

} // namespace

// For 75.25 seconds, ms is 75250, which gives 1 minute, 15 seconds and 250 milliseconds:
// "01:15:250". A full 3600 seconds wraps to "00:00:00".
std::string formatRaceTime(float time) {
    // As a time span rounded to whole milliseconds; the minutes wrap at the hour.
    const long long ms = std::llround(static_cast<double>(time) * 1000.0);
    return fmt::format("{}:{}:{}", part(ms / 60000 % 60), part(ms / 1000 % 60), part(ms % 1000));
}

void VKT_TimeManager::Awake() {
    _instance = ref<VKT_TimeManager>();
}

void VKT_TimeManager::Start() {
    berm::Runtime& rt = runtime();
    berm::PreferenceStore& prefs = rt.prefs();
    champMode = prefs.GetInt(PrefKeys::Champ);
    InternMode = prefs.GetInt(PrefKeys::International);
    const int mode = prefs.GetInt(PrefKeys::GameMode);
    timeAttack_ = false;
    // The static value from the previous scene is cleared before the early returns, so a scene
    // without a countdown starts at 0 and its clock stands still until a gate adds time.
    maxTime = 0;
    // The countdown needs mode 2 with both the championship and the international preference at 0.
    if (mode != 2 || champMode != 0 || InternMode != 0)
        return;
    const int level = VKT_PlayerPositionManager::currentLevel;
    GAMENOTE* notes = mgameOrchard.get();
    if (!notes) {
        rt.log().error("VKT_TimeManager: mgameOrchard is not set; the clock does not run");
        return;
    }
    if (!berm::inRange(notes->levelTimes, level)) {
        rt.log().error(fmt::format(
            "VKT_TimeManager: level {} is outside levelTimes (size {}); the clock does not run",
            level, notes->levelTimes.size()));
        return;
    }
    // Set only once a limit is known to exist; otherwise Update would see 0 on its first running
    // frame and report the time-up at once.
    timeAttack_ = true;
    maxTime = static_cast<float>(notes->levelTimes[static_cast<size_t>(level)]);
    rt.log().info(fmt::format("GameMode 2 is active = {}", mode));
}

void VKT_TimeManager::Update() {
    if (isTimerPaused)
        return;
    berm::Runtime& rt = runtime();
    const float dt = rt.time().deltaTime();
    if (timeAttack_) {
        maxTime -= dt;
        if (playOnce)
            return; // "Time's UP" stays; the time keeps falling below zero
        if (berm::Text* text = timeText.get())
            text->text = "TIME:" + timeFormater(maxTime);
        if (maxTime > 0)
            return;
        // Later frames return at the playOnce check above, so the ad request and TimeUP happen
        // once per clock.
        playOnce = true;
        if (auto* ads = Morvane::AdManager::Instance(rt))
            ads->RequestInterstitial();
        if (VKT_GameManager* manager = mGameManager.get())
            manager->TimeUP();
        else
            rt.log().error("VKT_TimeManager: mGameManager is not set to report the time-up");
        // Replaces the "TIME:" text written earlier in this same frame.
        if (berm::Text* text = timeText.get())
            text->text = "Time's UP";
        return;
    }
    // Stunt levels: time given by the time gates runs out, with nothing at zero.
    if (rt.prefs().GetInt(PrefKeys::StuntMode) == 1 && rt.time().timeScale() != 0 && maxTime != 0)
        maxTime -= dt;
}

// Static, so the level's limit is reached through _instance. The limit stays 0 without a clock,
// without mgameOrchard or with a level outside levelTimes; only the last case is logged.
int VKT_TimeManager::givingStars() {
    // The half-way mark is half of the running level's time limit. Without a
    // limit to compare with, any time left counts as more than half.
    float limit = 0;
    if (VKT_TimeManager* clock = _instance.get(); clock && clock->mgameOrchard) {
        const auto& times = clock->mgameOrchard->levelTimes;
        const int level = VKT_PlayerPositionManager::currentLevel;
        if (berm::inRange(times, level))
            limit = static_cast<float>(times[static_cast<size_t>(level)]);
        else
            clock->runtime().log().error(fmt::format(
                "VKT_TimeManager: level {} is outside levelTimes (size {}) for the stars", level,
                times.size()));
    }
    return level_rewards::starGrade(maxTime, limit);
}

std::string VKT_TimeManager::timeFormater(float time) {
    str = formatRaceTime(time);
    return str;
}

// The wallet's totalScore is the source, and both the text and the stored preference are derived
// from it. Without a wallet nothing changes; without cashText the new total is still saved.
void VKT_TimeManager::updatePlayerCash(int cashEarnd) {
    berm::Runtime& rt = runtime();
    Data_Store* wallet = Data_Store::Instance.get();
    if (!wallet) {
        rt.log().error("VKT_TimeManager: no Data_Store in the scene for the coins");
        return;
    }
    wallet->totalScore = berm::saturatingAdd(wallet->totalScore, static_cast<float>(cashEarnd));
    if (berm::Text* text = cashText.get())
        text->text = fmt::format("{}", wallet->totalScore);
    else
        rt.log().error("VKT_TimeManager: cashText is not set");
    rt.prefs().SetInt(PrefKeys::PlayerCash, berm::wholePart(wallet->totalScore));
}

void VKT_TimeManager::timeDownSound() {
    if (berm::AudioSource* tick = tickSound.get())
        tick->Play();
    else
        runtime().log().error("VKT_TimeManager: tickSound is not set");
}

void VKT_TimeManager::listOperations(berm::Operations& ops) {
    ops.add("updatePlayerCash", &VKT_TimeManager::updatePlayerCash);
    ops.add("timeDownSound", &VKT_TimeManager::timeDownSound);
}
