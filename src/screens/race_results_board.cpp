/*
 * Times a race frame by frame and writes its outcome to the text fields once. Update runs watch(),
 * which advances elapsed_ while riding() holds and stamps results into playerFinish_ and
 * outcomes_. LateUpdate waits for a results menu to become active, then fill() turns those stamps
 * into rows, winner lines and the best time. filled_ ends both halves, so the board does no more
 * measuring or writing afterwards.
 */
#include "screens/race_results_board.hpp"

#include <cmath>

#include <fmt/format.h>

#include "platform/runtime/runtime.hpp"
#include "progression/data_store.hpp"
#include "race/scps_manager.hpp"
#include "race/vkt_game_manager.hpp"
#include "race/vkt_time_manager.hpp"

std::string RaceResultsBoard::placeName(int place) {
    // 11, 12 and 13 take TH in every hundred, so the last two digits are tested before the last
    // one: 21 gives 21ST, but 111 gives 111TH.
    const int lastTwo = place % 100;
    const char* suffix = "TH";
    if (lastTwo < 11 || lastTwo > 13) {
        switch (place % 10) {
        case 1:
            suffix = "ST";
            break;
        case 2:
            suffix = "ND";
            break;
        case 3:
            suffix = "RD";
            break;
        default:
            break;
        }
    }
    return fmt::format("{}{}", place, suffix);
}

std::string RaceResultsBoard::timeText(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    // Rounding to whole hundredths comes before the split, so a carry reaches the seconds and
    // minutes: 59.999 becomes 6000 and prints as 1:00.00, not 0:60.00.
    const long long hundredths = std::llround(static_cast<double>(seconds) * 100.0);
    return fmt::format("{}:{:02}.{:02}", hundredths / 6000, hundredths / 100 % 60,
                       hundredths % 100);
}

// Decides whether this frame's time counts. A completed or failed level or a taken player finish
// stops the clock, whatever the kind of level.
bool RaceResultsBoard::riding() const {
    const VKT_GameManager* gm = game.get();
    if (gm && (gm->LevelUpOnce || gm->LevelFailOnce))
        return false;
    if (playerFinish_)
        return false; // at the line
    if (stuntLevel) {
        // No start lights in a stunt level: the player rides while the controls show.
        const berm::GameObject* controls = gm ? gm->playercontrols.get() : nullptr;
        return controls && controls->activeInHierarchy() && runtime().time().timeScale() > 0;
    }
    // Without standings the clock of an ordinary race stands still, so started_ stays false and no
    // time is taken.
    const SCPSManager* s = standings.get();
    return s && s->hasStarted && !s->Finished && !VKT_TimeManager::isTimerPaused;
}

void RaceResultsBoard::watch() {
    if (riding()) {
        elapsed_ += runtime().time().deltaTime();
        started_ = true;
    }
    if (!started_)
        return;
    // This must come before the Finished check below: in an ordinary race that same flag is what
    // gives the player a time.
    takePlayerFinish();
    const SCPSManager* s = standings.get();
    // Riders with no stamp when the standings finish get none later, and outcomeOf reports them as
    // "out".
    if (!s || s->Finished)
        return;
    for (const Car& car : s->Cars) {
        const berm::Transform* bike = car.CarTransform.get();
        if (!bike || car.Player)
            continue;
        Outcome& o = outcomes_[bike];
        // The first stamp is final: a rider that finished keeps its time even if its object is
        // switched off later.
        if (o.finish || o.eliminated)
            continue;
        // With MaxLaps 3 the finish is taken at CurrentLap 4. While the race runs, elapsed_
        // already includes this frame.
        if (car.CurrentLap > s->MaxLaps)
            o.finish = elapsed_;
        else if (!bike->gameObject().activeSelf() && riding())
            o.eliminated = true; // taken off the track while the race ran
    }
}

// Safe to call repeatedly: the first time taken stays, and nothing is taken before the clock has
// run.
void RaceResultsBoard::takePlayerFinish() {
    if (playerFinish_ || !started_)
        return;
    const VKT_GameManager* gm = game.get();
    const SCPSManager* s = standings.get();
    const berm::GameObject* signal = finishSignal.get();
    // A stunt level ends at its signal or at level completion, whichever is seen first; a race
    // follows the standings.
    const bool atTheLine =
        stuntLevel ? (signal && signal->activeSelf()) || (gm && gm->LevelUpOnce) : s && s->Finished;
    // A race can also finish by being lost, and then the player gets no time and shows as "out".
    const bool out = gm && gm->raceLost();
    if (atTheLine && !out)
        playerFinish_ = elapsed_;
}

std::string RaceResultsBoard::outcomeOf(const berm::Transform* bike, bool player) const {
    if (player)
        return playerFinish_ ? timeText(*playerFinish_) : std::string("out");
    // A bike that was never stamped has no entry or an empty one. A null bike has no entry either,
    // because watch() skips it, so all of these read "out".
    const auto it = outcomes_.find(bike);
    if (it == outcomes_.end())
        return "out";
    if (it->second.finish)
        return timeText(*it->second.finish);
    return it->second.eliminated ? "eliminated" : "out";
}

void RaceResultsBoard::Update() {
    if (!filled_)
        watch();
}

void RaceResultsBoard::LateUpdate() {
    // After the frame's delayed calls: the end of a race shows its board in one
    // of them, and pays the reward in the same step.
    if (filled_)
        return;
    const VKT_GameManager* gm = game.get();
    if (!gm)
        return;
    const berm::GameObject* results = gm->levelCompleteMenu.get();
    const berm::GameObject* champion = gm->Championmenu.get();
    // activeInHierarchy also requires the parents to be active, so a menu enabled under a hidden
    // parent does not trigger the board.
    if ((results && results->activeInHierarchy()) || (champion && champion->activeInHierarchy()))
        fill();
}

void RaceResultsBoard::fill() {
    // Set first, so the texts are written and the best time compared only once, even when a
    // reference below is missing.
    filled_ = true;
    // The level may have been completed in this very frame, after the time was taken.
    takePlayerFinish();
    berm::Runtime& rt = runtime();
    auto write = [](const berm::Ref<berm::Text>& text, const std::string& value) {
        if (berm::Text* t = text.get())
            t->text = value;
    };

    if (const SCPSManager* s = standings.get()) {
        for (const Car& car : s->SavedList) {
            const int place = car.newposition;
            const std::string outcome = outcomeOf(car.CarTransform.get(), car.Player);
            // Places count from 1 and rows from 0. A place beyond the rows is skipped here, while
            // the winner and runner-up texts below are written however many rows there are.
            if (place >= 1 && static_cast<std::size_t>(place) <= rows.size()) {
                const Row& row = rows[static_cast<std::size_t>(place - 1)];
                write(row.place, placeName(place));
                write(row.time, outcome);
            }
            if (place == 1) {
                write(winnerText, "WINNER: " + car.Name);
                write(championWinner, "WINNER: " + car.Name);
                write(championWinnerTime, outcome);
            } else if (place == 2) {
                write(championLoser, "RUNNER-UP: " + car.Name);
                write(championLoserTime, outcome);
            }
        }
    } else if (!stuntLevel) {
        rt.log().error("RaceResultsBoard: standings is not set");
    }

    write(yourTimeText, "YOUR TIME: " + (playerFinish_ ? timeText(*playerFinish_) : "out"));
    const Data_Store* wallet = Data_Store::Instance.get();
    // A wallet registered by another runtime is not this race's, so its coins count as 0.
    const float earned =
        wallet && wallet->hasObject() && &wallet->runtime() == &rt ? wallet->score : 0;
    write(coinsText, earned > 0 ? fmt::format("COINS EARNED: +{}", std::lround(earned))
                                : std::string("COINS EARNED: 0"));

    if (bestTimeKey.empty()) {
        rt.log().error("RaceResultsBoard: bestTimeKey is not set; no best time is kept");
        return;
    }
    berm::PreferenceStore& prefs = rt.prefs();
    const float best = prefs.GetFloat(bestTimeKey);
    // A stored value that is zero, negative or not finite counts as no best time, so any positive
    // finish then sets one.
    const bool hasBest = std::isfinite(best) && best > 0;
    // An equal time does not beat the best: with 52.31 stored, another 52.31 leaves the save and
    // the mark alone, while 52.30 replaces it.
    const bool beaten = playerFinish_ && *playerFinish_ > 0 && (!hasBest || *playerFinish_ < best);
    if (beaten)
        prefs.SetFloat(bestTimeKey, *playerFinish_);
    // `best` was read before the save, so a new record has to be shown from the finish itself.
    const float shown = beaten ? *playerFinish_ : best;
    write(bestTimeText,
          beaten || hasBest ? "BEST TIME: " + timeText(shown) : std::string("BEST TIME: NONE YET"));
    if (berm::GameObject* mark = newBestMark.get())
        mark->setActive(beaten);
}
