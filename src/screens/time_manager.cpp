/*
 * Keeps the remaining level time in a static that Awake fills from the level's entry in the notes
 * and Update lowers frame by frame. For the stars, givingStars looks the same entry up again and
 * passes both numbers on to be graded. If the lookup in Awake fails, the clock goes on from
 * whatever value the static already held.
 */
#include "screens/time_manager.hpp"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "platform/runtime/checked.hpp"
#include "platform/runtime/runtime.hpp"
#include "race/player_position_manager.hpp"
#include "screens/level_rewards.hpp"

std::string formatLevelTime(float time) {
    // As a time span rounded to whole milliseconds, of which whole seconds are shown.
    const long long ms = std::llround(static_cast<double>(time) * 1000.0);
    // Rounding comes first: 59.9996 s becomes 60000 ms and shows 00:01:00, while 59.9 s is 59900
    // ms and shows 00:00:59.
    const long long seconds = std::llabs(ms) / 1000;
    // The sign waits for a full second, so -0.5 s gives 00:00:00 and -1.5 s gives -00:00:01.
    return fmt::format("{}{:02}:{:02}:{:02}", ms <= -1000 ? "-" : "", seconds / 3600,
                       seconds / 60 % 60, seconds % 60);
}

void TimeManager::Awake() {
    // Set before the early returns, so givingStars finds this clock even when the level time could
    // not be read.
    _instance = ref<TimeManager>();
    berm::Runtime& rt = runtime();
    const int level = PlayerPositionManager::currentLevel;
    GAMENOTE* notes = AllLevelTime.get();
    if (!notes) {
        rt.log().error("TimeManager: AllLevelTime is not set; the level time is unchanged");
        return;
    }
    if (!berm::inRange(notes->levelTimes, level)) {
        rt.log().error(fmt::format(
            "TimeManager: level {} is outside levelTimes (size {}); the level time is unchanged",
            level, notes->levelTimes.size()));
        return;
    }
    maxTime = static_cast<float>(notes->levelTimes[static_cast<size_t>(level)]);
}

void TimeManager::Update() {
    berm::Time& time = runtime().time();
    if (isTimerPaused || time.timeScale() == 0)
        return;
    // Exactly 0 means the level has no clock; any other value keeps falling, below zero too.
    if (maxTime != 0)
        maxTime -= time.deltaTime();
}

int TimeManager::givingStars() {
    // Stays 0 without a clock, notes or an entry for the level, and starGrade then receives that
    // 0.
    float fullTime = 0;
    if (TimeManager* clock = _instance.get(); clock && clock->AllLevelTime) {
        const auto& times = clock->AllLevelTime->levelTimes;
        const int level = PlayerPositionManager::currentLevel;
        if (berm::inRange(times, level))
            fullTime = static_cast<float>(times[static_cast<size_t>(level)]);
        else
            clock->runtime().log().error(
                fmt::format("TimeManager: level {} is outside levelTimes (size {}) for the stars",
                            level, times.size()));
    }
    return level_rewards::starGrade(maxTime, fullTime);
}

std::string TimeManager::timeFormater(float time) {
    str = formatLevelTime(time);
    return str;
}
