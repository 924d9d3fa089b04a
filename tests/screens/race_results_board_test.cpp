// The results board's own lines: each rider's place and finish time (or out,
// eliminated), the winner, the coins the race paid, and the level's best time
// with NEW BEST, on a small race whose standings the test moves by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/ui.hpp"
#include "progression/data_store.hpp"
#include "race/pref_keys.hpp"
#include "race/scps_manager.hpp"
#include "race/vkt_game_manager.hpp"
#include "race/vkt_time_manager.hpp"
#include "screens/race_results_board.hpp"

using namespace berm;

namespace {

// Plays a small race by hand and checks the texts that RaceResultsBoard then shows. The Finish
// fixture wires a board to a standings component, a game manager, four riders and plain text
// objects. A race test calls go() to start the clock, advances time, then calls finishAt() to set
// the places and show the panel. The race clock is governed by VKT_TimeManager::isTimerPaused, a
// static flag that outlives a fixture, so both ends of Finish set it. The stunt test never calls
// go(), because its time depends on the controls panel instead.
const std::string kBestKey = "BestTime_Level3";

struct Finish {
    Runtime rt;
    HeadlessRunner run{rt};
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    Data_Store* wallet = nullptr;
    SCPSManager* standings = nullptr;
    VKT_GameManager* gm = nullptr;
    RaceResultsBoard* board = nullptr;
    GameObject *results = nullptr, *champion = nullptr, *controls = nullptr, *newBest = nullptr;
    std::vector<GameObject*> bikes; // the player, then rivals A, B, C
    std::vector<Text*> places, times;
    Text *winner = nullptr, *coins = nullptr, *best = nullptr, *yourTime = nullptr;

    Text& text(const char* name) { return rt.createObject(name).addComponent<Text>(); }
    GameObject& panel(const char* name, bool active = false) {
        GameObject& o = rt.createObject(name);
        o.setActive(active);
        return o;
    }

    explicit Finish(bool stunt = false) {
        rt.log().addSink(log);
        VKT_TimeManager::isTimerPaused = true;
        Runtime::BuildScope build(rt);
        wallet = &rt.createObject("Data_Store").addComponent<Data_Store>();
        standings = &rt.createObject("SCPS").addComponent<SCPSManager>();
        standings->setEnabled(false); // the test moves the standings itself
        standings->MaxLaps = 1;
        const char* names[] = {"Ada", "Rival A", "Rival B", "Rival C"};
        for (int k = 0; k < 4; ++k) {
            GameObject& bike = rt.createObject(names[k]);
            bikes.push_back(&bike);
            Car c;
            // Rider 0, Ada, is the player; the order of names fixes the index that car(), bikes
            // and finishAt() use for each rider.
            c.Player = k == 0;
            c.Name = names[k];
            c.CarTransform = bike.transform().ref();
            standings->Cars.push_back(c);
        }
        // Assigned after the loop so that it receives all four riders; taken earlier, it would
        // miss those pushed later.
        standings->SavedList = standings->Cars;
        gm = &rt.createObject("VKT_GameManager").addComponent<VKT_GameManager>();
        results = &panel("Results");
        champion = &panel("Champion");
        // The controls start visible, unlike the two menus: the stunt test counts its time by
        // them.
        controls = &panel("Controls", true);
        gm->levelCompleteMenu = results->ref();
        gm->Championmenu = champion->ref();
        gm->playercontrols = controls->ref();
        board = &rt.createObject("RaceResults").addComponent<RaceResultsBoard>();
        board->standings = standings->ref<SCPSManager>();
        board->game = gm->ref<VKT_GameManager>();
        board->stuntLevel = stunt;
        board->bestTimeKey = kBestKey;
        // A row stands for a place, not a rider: row 0 shows whoever came first. With places {2,
        // 1, 4, 3} it shows rival A, while the player is in row 1.
        for (int k = 0; k < 4; ++k) {
            RaceResultsBoard::Row row;
            places.push_back(&text("Place"));
            times.push_back(&text("Time"));
            row.place = places.back()->ref<Text>();
            row.time = times.back()->ref<Text>();
            board->rows.push_back(row);
        }
        // Each inner assignment keeps a plain pointer for the test to read through, while the
        // board gets a reference to the same text.
        board->winnerText = (winner = &text("Winner"))->ref<Text>();
        board->coinsText = (coins = &text("Coins"))->ref<Text>();
        board->bestTimeText = (best = &text("Best"))->ref<Text>();
        board->yourTimeText = (yourTime = &text("YourTime"))->ref<Text>();
        newBest = &panel("NewBest");
        board->newBestMark = newBest->ref();
    }
    // Without this reset a test that ends with the clock running would hand a running clock to
    // whatever uses the static flag next.
    ~Finish() {
        VKT_TimeManager::isTimerPaused = true;
        rt.log().removeSink(log);
    }

    Car& car(int k) { return standings->Cars[static_cast<std::size_t>(k)]; }
    // The first frame runs with the clock still paused, so it adds nothing to the race time that
    // the tests expect.
    void go() {
        run.frames(1);
        standings->hasStarted = true;
        VKT_TimeManager::isTimerPaused = false;
    }
    // The player crosses the line; the board shows with the places given.
    void finishAt(std::vector<int> placesByRider) {
        // The clock stops before this frame, so the frame lets the board see the finish without
        // lengthening it: 40 s of racing reads 0:40.00. The places are set after it, and the panel
        // shows last, once they are final.
        standings->Finished = true;
        VKT_TimeManager::isTimerPaused = true;
        run.frames(1);
        // placesByRider is indexed by rider and needs four entries, as the unchecked index would
        // read past the end of a shorter list.
        for (int k = 0; k < 4; ++k)
            car(k).newposition = placesByRider[static_cast<std::size_t>(k)];
        gm->LevelUpOnce = true;
        results->setActive(true);
        run.frames(1);
    }
};

TEST(RaceResultsBoardText, PlacesAndTimesReadAsOnTheBoard) {
    // 11 and 12 take TH although they end in 1 and 2, while 21 and 102 follow their last digit.
    const std::pair<int, const char*> places[] = {{1, "1ST"},   {2, "2ND"},    {3, "3RD"},
                                                  {4, "4TH"},   {11, "11TH"},  {12, "12TH"},
                                                  {21, "21ST"}, {102, "102ND"}};
    for (auto [place, name] : places)
        EXPECT_EQ(RaceResultsBoard::placeName(place), name);
    // Rounding happens before the split into minutes: 59.996 s becomes 1:00.00, not 0:60.00. A
    // negative time reads as zero.
    const std::pair<float, const char*> times[] = {{0, "0:00.00"},
                                                   {52.314f, "0:52.31"},
                                                   {59.996f, "1:00.00"},
                                                   {125.5f, "2:05.50"},
                                                   {-3, "0:00.00"}};
    for (auto [seconds, text] : times)
        EXPECT_EQ(RaceResultsBoard::timeText(seconds), text);
}

TEST(RaceResultsBoard, EachRiderHasAPlaceAndATimeOrWhyNot) {
    Finish f;
    f.go();
    f.run.seconds(30);
    // With MaxLaps at 1, a current lap of 2 means the last lap is done. The board notices on the
    // next frame, so the time is 30 s plus 1/60 s, shown as 0:30.02.
    f.car(1).CurrentLap = 2; // rival A completes its last lap
    f.run.seconds(2);
    f.bikes[2]->setActive(false); // rival B is eliminated
    f.run.frames(1);
    // Five seconds pass here without counting. The player's time is 30 + 2 + 1/60 + 3 = 35.017 s,
    // shown as 0:35.02.
    VKT_TimeManager::isTimerPaused = true; // paused: the race time stands still
    f.run.seconds(5);
    VKT_TimeManager::isTimerPaused = false;
    f.run.seconds(3);
    // The board reports what was added to the wallet during the race. An unchanged wallet reads 0,
    // without the plus sign.
    f.wallet->PurchasCoins(250);
    f.finishAt({2, 1, 4, 3});

    EXPECT_EQ(f.places[0]->text, "1ST");
    EXPECT_EQ(f.times[0]->text, "0:30.02") << "rival A, a frame after the line";
    EXPECT_EQ(f.times[1]->text, "0:35.02") << "the player, at the line";
    EXPECT_EQ(f.times[2]->text, "out") << "rival C had not finished";
    EXPECT_EQ(f.times[3]->text, "eliminated") << "rival B";
    EXPECT_EQ(f.winner->text, "WINNER: Rival A");
    EXPECT_EQ(f.coins->text, "COINS EARNED: +250");
    EXPECT_EQ(f.best->text, "BEST TIME: 0:35.02");
    EXPECT_TRUE(f.newBest->activeSelf()) << "the first finish is the best so far";
    EXPECT_NEAR(f.rt.prefs().GetFloat(kBestKey), 35.02f, 0.01f);
}

TEST(RaceResultsBoard, TheBestTimeIsKeptUntilAFinishBeatsIt) {
    struct Case {
        float stored;
        bool beaten;
        const char* shown;
    };
    // The race below finishes in 40 s.
    for (const Case c :
         {Case{50, true, "BEST TIME: 0:40.00"}, Case{38, false, "BEST TIME: 0:38.00"}}) {
        SCOPED_TRACE(c.stored);
        Finish f;
        // Stored before the first frame, so the earlier best is in place whenever the board reads
        // it. A finish of 40 s beats 50 but not 38, and in the second case the stored 38 must stay
        // untouched.
        f.rt.prefs().SetFloat(kBestKey, c.stored);
        f.go();
        f.run.seconds(40);
        f.finishAt({1, 2, 3, 4});
        EXPECT_EQ(f.best->text, c.shown);
        EXPECT_EQ(f.newBest->activeSelf(), c.beaten);
        EXPECT_NEAR(f.rt.prefs().GetFloat(kBestKey), c.beaten ? 40.0f : c.stored, 0.02f);
        EXPECT_EQ(f.winner->text, "WINNER: Ada");
        EXPECT_EQ(f.coins->text, "COINS EARNED: 0");
    }
}

TEST(RaceResultsBoard, ARaceLostBeforeTheLineKeepsNoTime) {
    Finish f;
    f.go();
    f.run.seconds(20);
    // Out by a fall: the board shows the standings, the player never finished.
    f.gm->LevelFailOnce = true;
    // The player gets place 4 and the rivals keep 1 to 3, so the player's line is the last row,
    // times[3].
    for (int k = 0; k < 4; ++k)
        f.car(k).newposition = k == 0 ? 4 : k;
    f.results->setActive(true);
    f.run.frames(1);
    EXPECT_EQ(f.times[3]->text, "out");
    EXPECT_EQ(f.best->text, "BEST TIME: NONE YET");
    EXPECT_FALSE(f.newBest->activeSelf());
    // Zero means that no time was stored, which matches the NONE YET text.
    EXPECT_FLOAT_EQ(f.rt.prefs().GetFloat(kBestKey), 0);
}

TEST(RaceResultsBoard, AStuntLevelIsTimedWhileThePlayerRides) {
    Finish f(true);
    // go() is not called, so isTimerPaused stays true throughout; the time that still builds up
    // must come from the controls being active.
    f.rt.prefs().SetInt(PrefKeys::StuntMode, 1);
    f.run.frames(1);
    f.run.seconds(12);
    f.controls->setActive(false); // paused: the controls hide
    f.run.seconds(4);
    f.controls->setActive(true);
    f.run.seconds(3);
    // The stunt finish completes the level in a delayed call, after the frame's
    // every-frame steps: the board shows in that same frame.
    f.gm->Invoke("levelComplete", 0);
    f.run.frames(1);
    EXPECT_TRUE(f.board->filled());
    // The 4 s with hidden controls are left out: one frame, 12 s, 3 s and the finishing frame make
    // 15 + 2/60 = 15.033 s.
    EXPECT_EQ(f.yourTime->text, "YOUR TIME: 0:15.03") << "up to the frame of the finish";
    EXPECT_TRUE(f.newBest->activeSelf());
}

} // namespace
