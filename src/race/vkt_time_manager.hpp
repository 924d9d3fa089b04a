#pragma once
// The race clock: the scene-wide pause switch and the remaining time that
// counts down in time-attack races (and in stunt levels once a time gate has
// given it time).
#include <string>

#include "platform/runtime/audio.hpp"
#include "platform/runtime/object.hpp"
#include "platform/runtime/ui.hpp"
#include "race/gamenote.hpp"

class VKT_GameManager;

class VKT_TimeManager : public berm::Behaviour {
public:
    // The scene-wide pause of the clock, the lap timer and the eliminations.
    // Survives scene loads; true at program start.
    static inline bool isTimerPaused = true;
    // The clock of the running scene (set on creation; read by givingStars).
    static inline berm::Ref<VKT_TimeManager> _instance;
    // Remaining time in seconds; may go below 0. Survives scene loads.
    static inline float maxTime = 0;

    // ---- editor surface ----
    bool freeMode = false;
    GAMENOTEHandle mgameOrchard;
    berm::Ref<VKT_GameManager> mGameManager;
    berm::Ref<berm::Text> timeText;
    bool timeDown = false;
    berm::Ref<berm::AudioSource> tickSound;
    float tickSoundStartAt = 0;
    berm::Ref<berm::Text> cashText;
    bool playOnce = false;
    std::string str;
    int champMode = 0, InternMode = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void listOperations(berm::Operations& ops) override;

    // Star grade 1 to 3 from the remaining time, against the running level's
    // time limit.
    static int givingStars();
    // "mm:ss:fff": minutes, seconds and milliseconds, each at least two digits.
    std::string timeFormater(float time);
    void updatePlayerCash(int cashEarnd);
    void timeDownSound();

    // True when this scene's clock counts down from the level's time.
    bool timeAttack() const { return timeAttack_; }

private:
    bool timeAttack_ = false;
};

// The clock text of `time` seconds, as timeFormater writes it.
std::string formatRaceTime(float time);

template <> struct berm::RefTypeName<VKT_TimeManager> {
    static const char* name() { return "VKT_TimeManager"; }
};
