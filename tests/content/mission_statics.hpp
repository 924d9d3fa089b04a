#pragma once
// The mission family's statics (level, bike, clock, checkpoint flags), as at
// program start: reset when made and again when gone, so one test's race does
// not leak into the next.
#include "opponents/check_point.hpp"
#include "opponents/just_stop_opponent.hpp"
#include "race/player_position_manager.hpp"
#include "race/truck_switch_manager.hpp"
#include "screens/time_manager.hpp"

namespace content_test {

struct MissionStatics {
    MissionStatics() { reset(); }
    ~MissionStatics() { reset(); }
    MissionStatics(const MissionStatics&) = delete;
    MissionStatics& operator=(const MissionStatics&) = delete;
    static void reset() {
        PlayerPositionManager::currentLevel = 0;
        TruckSwitchManager::SELECTED_TRUCK = 0;
        TimeManager::isTimerPaused = true;
        TimeManager::maxTime = 120;
        checkPoint::ok = false;
        justStopOpponent::ok = false;
    }
};

} // namespace content_test
