#pragma once
// What the end of a race says beside the controller's names: every rider's
// place and finish time (or "out" when the race ended before they finished,
// "eliminated" when the rules took them off), who won, the coins this race
// paid, and the player's best time for the level, kept per level in the save
// ("NEW BEST" when this finish beat it, or was the first).
//
// It watches the race from start to end: the race time runs while the race
// clock runs (in a stunt level, while the player rides), a computer rider's
// time is taken when it completes its last lap, the player's when the race
// ends at the line. It fills its texts once, when the results board or the
// championship result shows.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ui.hpp"

class SCPSManager;
class VKT_GameManager;

class RaceResultsBoard : public berm::Behaviour {
public:
    // One line of the board, by place; the controller fills its name and bike.
    struct Row {
        berm::Ref<berm::Text> place;
        berm::Ref<berm::Text> time;
    };

    // ---- editor surface ----
    berm::Ref<SCPSManager> standings;
    berm::Ref<VKT_GameManager> game;
    bool stuntLevel = false; // ridden alone: the time runs while the player rides
    // What a stunt level's finish shows at the line (its fireworks): the time is
    // taken there, not when the level completes a few seconds later.
    berm::Ref<berm::GameObject> finishSignal;
    std::string bestTimeKey; // the level's best-time key (PrefKeys::bestTime)
    std::vector<Row> rows;   // places 1 … n of the results board
    berm::Ref<berm::Text> winnerText;
    berm::Ref<berm::Text> yourTimeText;
    berm::Ref<berm::Text> coinsText;
    berm::Ref<berm::Text> bestTimeText;
    berm::Ref<berm::GameObject> newBestMark;
    // The championship result: who won and who came second, and their times.
    berm::Ref<berm::Text> championWinner, championLoser;
    berm::Ref<berm::Text> championWinnerTime, championLoserTime;

    void Update() override;
    void LateUpdate() override;

    // "1ST", "2ND", "3RD", "4TH", ...
    static std::string placeName(int place);
    // A race time as the results show it: "0:52.31".
    static std::string timeText(float seconds);

    float raceTime() const { return elapsed_; }
    bool filled() const { return filled_; }

private:
    struct Outcome {
        std::optional<float> finish; // the race time at its finish
        bool eliminated = false;
    };
    bool riding() const;
    void watch();
    void takePlayerFinish();
    void fill();
    std::string outcomeOf(const berm::Transform* bike, bool player) const;

    float elapsed_ = 0;
    bool started_ = false;
    bool filled_ = false;
    std::optional<float> playerFinish_;
    std::map<const berm::Transform*, Outcome> outcomes_;
};

template <> struct berm::RefTypeName<RaceResultsBoard> {
    static const char* name() { return "RaceResultsBoard"; }
};
