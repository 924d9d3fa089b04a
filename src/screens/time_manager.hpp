#pragma once
// The older level family's clock: a remaining time that counts down from the
// level's time while the switch allows it. It runs on below zero, shows
// nothing and ends nothing; the star rating reads it.
#include <string>

#include "platform/runtime/object.hpp"
#include "race/gamenote.hpp"

class TimeManager : public berm::Behaviour {
public:
    // The clock's pause switch; true at program start, cleared by the tutorial's skip.
    static inline bool isTimerPaused = true;
    static inline berm::Ref<TimeManager> _instance;

    // ---- editor surface ----
    GAMENOTEHandle AllLevelTime;
    // Remaining time in seconds; survives scene loads.
    static inline float maxTime = 120;
    bool timeDown = false; // not used
    // The last text made by timeFormater.
    std::string str;

    void Awake() override;
    void Update() override;

    // 3, 2 or 1 stars from the remaining time against the running level's full time.
    static int givingStars();
    // "hh:mm:ss" of `time` seconds; a negative time gets one leading "-".
    std::string timeFormater(float time);
};

// The text timeFormater makes.
std::string formatLevelTime(float time);

template <> struct berm::RefTypeName<TimeManager> {
    static const char* name() { return "TimeManager"; }
};
