// The older checkpoint race tracker: the distance ranking with its tie rules,
// the place picture, the finish checkpoint's places and level end, the
// finish trigger and stunt level end, the catch-up gates, and the mission
// level placer with its starter kit.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "bike/keyboard_controls.hpp"
#include "bike/my_controls.hpp"
#include "opponents/check_point.hpp"
#include "opponents/find_position.hpp"
#include "opponents/just_stop_opponent.hpp"
#include "opponents/mover.hpp"
#include "opponents/my_position.hpp"
#include "opponents/player_position_holdar.hpp"
#include "opponents/quickrece_opponent.hpp"
#include "opponents/speedhandler.hpp"
#include "platform/kits/bike_physics.hpp"
#include "platform/kits/rider_input_hub.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/ui.hpp"
#include "progression/store_controller.hpp"
#include "race/pref_keys.hpp"
#include "race/truck_switch_manager.hpp"
#include "race/vkt_find_position.hpp"
#include "race/vkt_truck_switch_manager.hpp"

namespace {

using berm::GameObject;
using berm::Vec3;

// A stand-in for the mission family's level controller, found by its class name.
class GameManager : public berm::Behaviour {
public:
    // Plain call counts, so a level ended twice, or ended both as won and as lost, shows up as a
    // wrong number instead of passing unseen.
    int completed = 0, failed = 0;
    // The quoted names are what a caller uses to reach the two methods without knowing this class,
    // so they must stay spelled exactly like this.
    void listOperations(berm::Operations& ops) override {
        ops.add("levelComplete", &GameManager::levelComplete);
        ops.add("levelFailed", &GameManager::levelFailed);
    }
    void levelComplete() { ++completed; }
    void levelFailed() { ++failed; }
};

// Base of the scene fixtures: one runtime, a runner that steps it and a log that can be searched.
// The race flags it resets are static, so they belong to no scene and would carry a finish from
// one test into the next.
struct Scene {
    berm::Runtime rt;
    // Declared after the runtime because its initializer takes it; members are built in
    // declaration order, so swapping the two would hand over an object that does not exist yet.
    berm::HeadlessRunner run{rt};
    // Shared because the runtime's log receives the same sink that the tests read their lines
    // from.
    std::shared_ptr<berm::CaptureSink> log = std::make_shared<berm::CaptureSink>();

    // The sink goes in before a derived fixture or a test creates its objects, so errors logged
    // while components are being set up are captured too.
    Scene() {
        rt.log().addSink(log);
        checkPoint::ok = false;
        justStopOpponent::ok = false;
        mover::isrunning = false;
    }
    // Repeats the reset on the way out, so code that runs later without a Scene of its own also
    // finds the flags down.
    ~Scene() {
        checkPoint::ok = false;
        justStopOpponent::ok = false;
        mover::isrunning = false;
    }
    // Counts Error lines that start with the prefix. Searching backwards from position 0 can match
    // only at the start, so a message that merely mentions the prefix further on is not counted;
    // each match adds 1.
    int errorsFrom(const std::string& prefix) const {
        int n = 0;
        for (const auto& l : log->lines)
            n += l.level == berm::LogLevel::Error && l.text.rfind(prefix, 0) == 0;
        return n;
    }
    // Lets a caller tell a missing key from a stored zero: the player's win is saved as 0, so a
    // plain GetInt could not show whether anything was written.
    int prefOr(std::string_view key, int absent) {
        return rt.prefs().HasKey(key) ? rt.prefs().GetInt(key) : absent;
    }
};

// A rider as the tracker sees it: a bike with a collider, a place and, for a
// computer rider, button-style controls.
struct Rider {
    // The pointers own nothing, so a Rider can be copied freely and every copy still reaches the
    // same components.
    GameObject* object = nullptr;
    berm::BikePhysics* bike = nullptr;
    berm::Collider* collider = nullptr;
    myPosition* place = nullptr;
    // Stays null for the player, whose brake is checked through the separate keyboardControls;
    // follow it only for riders made with ai set.
    myControls* controls = nullptr;
};

// Builds a rider at a fixed spot. The tag is set before the components go on, since the tag is how
// a computer rider is told apart when places are stored. Only computer riders get an input hub and
// myControls.
Rider addRider(berm::Runtime& rt, const std::string& name, bool ai, const std::string& tag,
               Vec3 at = {}) {
    Rider r;
    r.object = &rt.createObject(name);
    r.object->setTag(tag);
    r.object->transform().setPosition(at);
    // A kinematic body is not moved by gravity or collisions, so a rider stays exactly where a
    // test puts it and the distances come out as round numbers.
    r.object->addComponent<berm::Rigidbody>().setIsKinematic(true);
    r.collider = &r.object->addComponent<berm::BoxCollider>();
    r.bike = &r.object->addComponent<berm::BikePhysics>();
    r.bike->AI = ai;
    r.place = &r.object->addComponent<myPosition>();
    if (ai) {
        r.object->addComponent<berm::RiderInputHub>();
        r.controls = &r.object->addComponent<myControls>();
        r.controls->mobileControls = true;
    }
    return r;
}

// ---- the ranking rules ----

using Four = std::array<float, 4>;
using Places4 = std::array<int, 4>;
// Lies outside the valid places 0 to 3, so a slot the ranking failed to write is still 9 in the
// result and fails the comparison.
constexpr int kOld = 9; // a place left from an earlier frame

// All arrays are indexed by rider, with the player at index 3. A place counts from 0 for the
// smallest distance to 3 for the largest.
struct FourCase {
    const char* name;
    Four d;
    // Matters in the tie rows, where the ranking leaves some or all of these values standing.
    Places4 before;
    Places4 after;
};

class RankFour : public ::testing::TestWithParam<FourCase> {};

// rankFour edits the array it is given, so the test works on a copy that starts with the earlier
// places and then compares all four slots at once.
TEST_P(RankFour, PlacesByDistanceWithTheTieRules) {
    const FourCase& c = GetParam();
    Places4 places = c.before;
    findPosition::rankFour(c.d, places);
    EXPECT_EQ(places, c.after);
}

// The last place needs a strictly largest distance, the third a strict runner-up. With {40, 30,
// 30, 10} rider 0 is clearly last and gets 3, but two riders share 30, so the others keep 0, 2 and
// 3 and the result is {3, 0, 2, 3}. With {10, 50, 30, 5} riders 1 and 2 take 3 and 2, and the
// player at 5 beats rider 0 at 10 for the lead.
INSTANTIATE_TEST_SUITE_P(
    Tracker, RankFour,
    ::testing::Values(
        FourCase{"InOrder", {10, 20, 30, 40}, {kOld, kOld, kOld, kOld}, {0, 1, 2, 3}},
        FourCase{"Reversed", {40, 30, 20, 10}, {kOld, kOld, kOld, kOld}, {3, 2, 1, 0}},
        FourCase{"NoStrictThirdKeepsTheRest", {40, 30, 30, 10}, {1, 0, 2, 3}, {3, 0, 2, 3}},
        FourCase{"NoStrictLastChangesNothing", {40, 40, 10, 5}, {0, 1, 2, 3}, {0, 1, 2, 3}},
        FourCase{"PlayerNearerLeads", {10, 50, 30, 5}, {kOld, kOld, kOld, kOld}, {1, 3, 2, 0}},
        FourCase{"PairTieXLeads", {10, 50, 30, 10}, {kOld, kOld, kOld, kOld}, {0, 3, 2, 1}},
        // Last 0 and third 3 leave the pair (2, 1): rider 2 leads on a tie.
        FourCase{"SwappedPairTie", {50, 10, 10, 30}, {kOld, kOld, kOld, kOld}, {3, 1, 0, 2}},
        FourCase{"SwappedPairNearerLeads", {50, 5, 10, 30}, {kOld, kOld, kOld, kOld}, {3, 0, 1, 2}},
        FourCase{"AllTiedChangesNothing", {7, 7, 7, 7}, {2, 0, 3, 1}, {2, 0, 3, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Rider indices, not places: who is last, who is third, and the two left over, with x the one who
// leads when both are equally far.
struct PairRow {
    int last, third, x, y;
};

// Every row of the pair table: a tie goes to X, otherwise the nearer leads.
TEST(RankFourTable, EveryLastAndThirdLeavesItsPairWithXLeadingOnATie) {
    // Four choices for last times three for third give twelve rows. X is the lower index in all
    // but the row with last 0 and third 3, where rider 2 comes before rider 1; sorting the pair by
    // index would break that row.
    const PairRow rows[] = {{0, 1, 2, 3}, {0, 2, 1, 3}, {0, 3, 2, 1}, {1, 0, 2, 3},
                            {1, 2, 0, 3}, {1, 3, 0, 2}, {2, 1, 0, 3}, {2, 3, 0, 1},
                            {2, 0, 1, 3}, {3, 1, 0, 2}, {3, 0, 1, 2}, {3, 2, 0, 1}};
    for (const PairRow& r : rows) {
        SCOPED_TRACE(testing::Message() << "last " << r.last << " third " << r.third);
        // The four indices of a row are all different, so the assignments below fill every slot
        // and no zero distance is left to win by accident.
        Four d{};
        d[r.last] = 40;
        d[r.third] = 30;
        d[r.x] = d[r.y] = 10;
        // Starts from impossible places, so all four checks below prove a fresh write.
        Places4 places{kOld, kOld, kOld, kOld};
        findPosition::rankFour(d, places);
        EXPECT_EQ(places[r.last], 3);
        EXPECT_EQ(places[r.third], 2);
        EXPECT_EQ(places[r.x], 0);
        EXPECT_EQ(places[r.y], 1);
        // Moves X behind Y, 20 against 10, while 40 and 30 still fix last and third. Only the
        // front pair may swap, and the array still holds the tie result, so the second call must
        // overwrite it.
        d[r.x] = 20;
        findPosition::rankFour(d, places);
        EXPECT_EQ(places[r.x], 1);
        EXPECT_EQ(places[r.y], 0);
    }
}

// Three-rider version of the same table row: distances in, earlier places, expected places, all by
// rider index.
struct ThreeCase {
    const char* name;
    std::array<float, 3> d;
    std::array<int, 3> before;
    std::array<int, 3> after;
};

class RankThree : public ::testing::TestWithParam<ThreeCase> {};

// As with four riders, the earlier places are passed in and edited, so a ranking that finds no
// strict last must hand them back unchanged.
TEST_P(RankThree, PlacesThreeRiders) {
    const ThreeCase& c = GetParam();
    std::array<int, 3> places = c.before;
    findPosition::rankThree(c.d, places);
    EXPECT_EQ(places, c.after);
}

// The tie winner depends on who is last: rider 1 leads when rider 0 or rider 2 is last, rider 0
// leads when rider 1 is last. So {10, 10, 30} gives {1, 0, 2}, not the index order. Two riders
// sharing the largest distance, as in {30, 30, 10}, leave no strict last and nothing changes.
INSTANTIATE_TEST_SUITE_P(
    Tracker, RankThree,
    ::testing::Values(
        ThreeCase{"InOrder", {10, 20, 30}, {kOld, kOld, kOld}, {0, 1, 2}},
        ThreeCase{"Reversed", {30, 20, 10}, {kOld, kOld, kOld}, {2, 1, 0}},
        ThreeCase{"LastZeroTieRiderOneLeads", {30, 10, 10}, {kOld, kOld, kOld}, {2, 0, 1}},
        ThreeCase{"LastOneTieRiderZeroLeads", {10, 30, 10}, {kOld, kOld, kOld}, {0, 2, 1}},
        ThreeCase{"LastTwoTieRiderOneLeads", {10, 10, 30}, {kOld, kOld, kOld}, {1, 0, 2}},
        ThreeCase{"NoStrictLastChangesNothing", {30, 30, 10}, {1, 2, 0}, {1, 2, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Index 0 is the challenger and index 1 the player. There is no column for earlier places because
// all rows start from the same ones.
struct TwoCase {
    const char* name;
    std::array<float, 2> d;
    std::array<int, 2> after;
};

class RankTwo : public ::testing::TestWithParam<TwoCase> {};

// Starts with the player leading, so a nearer challenger must flip both slots, while a tie must
// leave {1, 0} alone.
TEST_P(RankTwo, TheNearerLeadsAndATieKeepsThePlaces) {
    const TwoCase& c = GetParam();
    std::array<int, 2> places{1, 0};
    findPosition::rankTwo(c.d, places);
    EXPECT_EQ(places, c.after);
}

// At {15, 15} neither is nearer, so unlike the front pair of a larger field there is no preferred
// rider and the previous order holds.
INSTANTIATE_TEST_SUITE_P(Tracker, RankTwo,
                         ::testing::Values(TwoCase{"ChallengerNearer", {10, 20}, {0, 1}},
                                           TwoCase{"PlayerNearer", {20, 10}, {1, 0}},
                                           TwoCase{"TieKeeps", {15, 15}, {1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the ranking in a scene ----

// Three tagged computer riders and the player on a straight, with the older
// bike switch holding the player's bike and a reference checkpoint at z = 0.
struct RaceTracker : Scene {
    std::vector<Rider> riders; // 0 to 2 computer riders, 3 the player
    // Its activates flag switches the ranking on and off in these tests, and its currentCycle
    // names the player's bike.
    TruckSwitchManager* older = nullptr;
    VKT_TruckSwitchManager* bikes = nullptr;
    findPosition* ranking = nullptr;
    GameObject* reference = nullptr;

    // Both preferences are stored before the tracker exists, because the quick race tests read its
    // opponent count and its pair before running a single frame. A changed preference after this
    // point would come too late for those checks.
    explicit RaceTracker(int gameMode = 0, bool withQuickRace = false, int challenger = 0) {
        rt.prefs().SetInt(PrefKeys::GameMode, gameMode);
        rt.prefs().SetInt(PrefKeys::Challangernbr, challenger);
        for (int i = 0; i < 3; ++i)
            riders.push_back(addRider(rt, "rider" + std::to_string(i), true,
                                      "Opponent" + std::to_string(i + 1)));
        riders.push_back(addRider(rt, "player", false, "Player"));
        older = &rt.createObject("older switch").addComponent<TruckSwitchManager>();
        // The tracker's own list below gets only the three computer riders; the player has to be
        // picked up through this reference.
        older->currentCycle = riders[3].object->ref();
        bikes = &rt.createObject("switch").addComponent<VKT_TruckSwitchManager>();
        reference = &rt.createObject("checkpoint 0");
        GameObject& o = rt.createObject("tracker");
        // Keeps the tracker in its building phase until the constructor ends, so the rider list,
        // checkpoint and switch are filled in before its setup relies on them.
        berm::Runtime::BuildScope build(rt);
        // The challenger list sits on the tracker's own object and must be filled before the scope
        // closes, since the stored challenger number is an index into it.
        if (withQuickRace) {
            auto& quick = o.addComponent<QuickreceOpponent>();
            for (int i = 0; i < 3; ++i)
                quick.Opponents.push_back(riders[static_cast<std::size_t>(i)].object->ref());
        }
        ranking = &o.addComponent<findPosition>();
        for (int i = 0; i < 3; ++i)
            ranking->allPlayers[static_cast<std::size_t>(i)] =
                riders[static_cast<std::size_t>(i)].object->transform().ref();
        // One entry makes 0 the only usable reference index, which the ranking test later uses to
        // step past the end.
        ranking->allCheckPoint.push_back(reference->transform().ref());
        ranking->_truckSwitchmanager = older->ref<TruckSwitchManager>();
    }
    // With the reference at the origin, each z value is directly the rider's distance, so {30, 10,
    // 40, 20} can be ranked by eye.
    void placeAt(const std::array<float, 4>& z) {
        for (std::size_t i = 0; i < 4; ++i)
            riders[i].object->transform().setPosition({0, 0, z[i]});
    }
    // Reads the places back from the riders' own myPosition components, the spot where the ranking
    // must deliver them.
    std::array<int, 4> places() const {
        std::array<int, 4> p{};
        for (std::size_t i = 0; i < 4; ++i)
            p[i] = riders[i].place->cPosition;
        return p;
    }
};

// One scene goes through not started, racing, finished and bad reference index. Each step moves
// the riders or flips one switch, then runs one frame, so the places show whether that frame
// ranked.
TEST(FindPositionScene, RanksTheTaggedRidersAndThePlayerWhileTheRaceRuns) {
    RaceTracker s;
    s.run.frames(1);
    EXPECT_EQ(s.ranking->opponents, 4);
    EXPECT_EQ(s.ranking->myLength, 1);
    // Slot 3 was never filled by the fixture; finding the player there shows the tracker completed
    // its list itself.
    EXPECT_EQ(s.ranking->allPlayers[3].get(), &s.riders[3].object->transform());
    EXPECT_EQ(s.ranking->Quickracer[1].get(), &s.riders[3].object->transform());

    // The order differs from the starting places, so a ranking that ran too early could not go
    // unnoticed.
    s.placeAt({30, 10, 40, 20});
    s.run.frames(1); // the race has not started: nothing is ranked
    EXPECT_EQ(s.places(), (std::array<int, 4>{0, 0, 0, 0}));

    s.older->activates = true;
    s.run.frames(1);
    // Distance 10 is nearest and gets 0, 20 gets 1, 30 gets 2 and 40 gets 3, written back in rider
    // order as {2, 0, 3, 1}.
    EXPECT_EQ(s.places(), (std::array<int, 4>{2, 0, 3, 1}));
    EXPECT_FLOAT_EQ(s.ranking->three, 40);
    EXPECT_FLOAT_EQ(s.ranking->four, 20);
    EXPECT_EQ(s.ranking->currentMarker.get(), s.reference);

    // After the finish the last places stay.
    s.older->activates = false;
    // This layout would rank as {0, 1, 2, 3}, so the unchanged places below prove that the ranking
    // stood still.
    s.placeAt({10, 20, 30, 40});
    s.run.frames(1);
    EXPECT_EQ(s.places(), (std::array<int, 4>{2, 0, 3, 1}));

    // A reference checkpoint past the list ranks nothing.
    s.older->activates = true;
    // The list has length 1, so index 1 is just past its end. The riders still stand in the new
    // order, and the old places must survive although the race is running.
    s.ranking->checkPointIndex = 1;
    s.run.frames(1);
    EXPECT_EQ(s.places(), (std::array<int, 4>{2, 0, 3, 1}));
    // Nothing but the index changes here, so the new places show that the index alone had held the
    // ranking back.
    s.ranking->checkPointIndex = 0;
    s.run.frames(1);
    EXPECT_EQ(s.places(), (std::array<int, 4>{0, 1, 2, 3}));
    // Not ranking for lack of a reference checkpoint is an ordinary state and must not be logged
    // as an error.
    EXPECT_EQ(s.errorsFrom("findPosition"), 0);
}

// Game mode 2 with challenger 1 pairs riders[1] with the player, the challenger in slot 0 and the
// player in slot 1.
TEST(FindPositionScene, QuickRaceRanksTheChosenChallengerAgainstThePlayer) {
    RaceTracker s(2, true, 1);
    EXPECT_EQ(s.ranking->opponents, 2);
    EXPECT_EQ(s.ranking->Quickracer[0].get(), &s.riders[1].object->transform());
    s.run.frames(1);
    s.older->activates = true;
    // Riders 0 and 2 stand right at the reference, nearer than both racers. The player still gets
    // place 0, which shows that bystanders are left out of a quick race.
    s.placeAt({0, 50, 0, 20});
    s.run.frames(1);
    EXPECT_EQ(s.riders[1].place->cPosition, 1);
    EXPECT_EQ(s.riders[3].place->cPosition, 0);
    EXPECT_FLOAT_EQ(s.ranking->one, 50);
    EXPECT_FLOAT_EQ(s.ranking->two, 20);
    s.placeAt({0, 20, 0, 20}); // a tie keeps the places
    s.run.frames(1);
    EXPECT_EQ(s.riders[1].place->cPosition, 1);
    EXPECT_EQ(s.riders[3].place->cPosition, 0);
    s.placeAt({0, 10, 0, 20});
    s.run.frames(1);
    EXPECT_EQ(s.riders[1].place->cPosition, 0);
    EXPECT_EQ(s.riders[3].place->cPosition, 1);
}

// The list has three entries, so 7 selects nobody and slot 0 stays empty. The bad number is
// reported during setup, before any frame, and the empty slot is reported separately once the race
// runs.
TEST(FindPositionScene, QuickRaceWithAChallengerOutsideTheListLogsAndRanksNothing) {
    RaceTracker s(2, true, 7);
    EXPECT_EQ(s.ranking->opponents, 2);
    EXPECT_FALSE(s.ranking->Quickracer[0]);
    EXPECT_EQ(s.errorsFrom("findPosition: challangernbr 7"), 1);
    s.run.frames(1);
    s.older->activates = true;
    s.placeAt({0, 50, 0, 20});
    // Two frames with the same empty slot, yet one error is expected: the report must not repeat
    // each frame.
    s.run.frames(2);
    EXPECT_EQ(s.riders[3].place->cPosition, 0);
    EXPECT_EQ(s.errorsFrom("findPosition: Quickracer[0]"), 1);
}

// ---- the place picture ----

struct PictureCase {
    const char* name;
    // The row names give the meaning of the values used here: 0 is a circuit race, 1 elimination
    // and 2 a quick race.
    int gameMode;
    bool racing;
    int place;
    int shown; // index into the pictures, -1 none
    // Error lines expected after two frames, so a 1 also means the message is not repeated.
    int errors;
    // Defaults to false so that only the rows about the older switch need to spell it out.
    bool olderSwitch = false; // a level of the older family: only its own bike switch
};

class PlacePicture : public ::testing::TestWithParam<PictureCase> {};

// The image starts without a sprite, so a row that expects no picture checks that it was left
// alone.
TEST_P(PlacePicture, ShowsThePlaceInQuickAndCircuitRacesWhileRacing) {
    const PictureCase& c = GetParam();
    Scene s;
    s.rt.prefs().SetInt(PrefKeys::GameMode, c.gameMode);
    auto& switchObject = s.rt.createObject("switch");
    if (c.olderSwitch)
        switchObject.addComponent<TruckSwitchManager>().activates = c.racing;
    else
        switchObject.addComponent<VKT_TruckSwitchManager>().activates = c.racing;
    auto& image = s.rt.createObject("place image").addComponent<berm::Image>();
    auto& p = s.rt.createObject("player").addComponent<myPosition>();
    // Kept outside the component so the shown sprite can be compared with the exact handle at the
    // expected index.
    std::vector<berm::SpriteHandle> pictures;
    for (int i = 0; i < 4; ++i)
        pictures.push_back(berm::makeSprite("place" + std::to_string(i), {64, 64}));
    p.numbers = pictures;
    p.holder = image.ref<berm::Image>();
    // On an older level there is no newer switch to refer to, so the field stays unset and
    // myPosition has to learn from the older switch whether the race runs.
    if (auto* bikes = switchObject.getComponent<VKT_TruckSwitchManager>())
        p._truckmaanager = bikes->ref<VKT_TruckSwitchManager>();
    p.cPosition = c.place;
    s.run.frames(2);
    EXPECT_EQ(image.sprite, c.shown < 0 ? nullptr : pictures[static_cast<std::size_t>(c.shown)]);
    EXPECT_EQ(s.errorsFrom("myPosition"), c.errors);
}

// Four pictures cover places 0 to 3. Place 4 is one past the end: it shows nothing and logs one
// error instead of reading beyond the list.
INSTANTIATE_TEST_SUITE_P(
    Tracker, PlacePicture,
    ::testing::Values(PictureCase{"CircuitSecond", 0, true, 1, 1, 0},
                      PictureCase{"QuickRaceLast", 2, true, 3, 3, 0},
                      PictureCase{"EliminationShowsNothing", 1, true, 1, -1, 0},
                      PictureCase{"NotRacingShowsNothing", 0, false, 1, -1, 0},
                      PictureCase{"PlaceOutsidePicturesLogsOnce", 0, true, 4, -1, 1},
                      PictureCase{"OlderFamilySwitchWhileRacing", 0, true, 2, 2, 0, true},
                      PictureCase{"OlderFamilySwitchNotRacing", 2, false, 1, -1, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- checkPoint ----

struct Finish : Scene {
    // Finish line fixture: a running race with a counter over three markers, the player's keyboard
    // controls, a level controller and four riders. Checkpoints and finish triggers are added by
    // each test.
    VKT_TruckSwitchManager* bikes = nullptr;
    VKT_findPosition* counter = nullptr;
    keyboardControls* keys = nullptr;
    GameManager* levels = nullptr;
    Rider player;
    std::vector<Rider> ai;

    Finish() {
        bikes = &rt.createObject("switch").addComponent<VKT_TruckSwitchManager>();
        // Switched on at the start so that a finish turning it off can be seen, and so can an
        // ordinary checkpoint leaving it on.
        bikes->activates = true;
        counter = &rt.createObject("counter").addComponent<VKT_findPosition>();
        // Three markers set the limit the shared counter may reach, which is 3.
        for (int i = 0; i < 3; ++i)
            counter->allCheckPoint.push_back(
                rt.createObject("marker" + std::to_string(i)).transform().ref());
        GameObject& hub = rt.createObject("player hub");
        hub.addComponent<berm::RiderInputHub>();
        // The player's brake lives on this separate hub, not on the bike, so finish objects need
        // an explicit reference to it.
        keys = &hub.addComponent<keyboardControls>();
        levels = &rt.createObject("level controller").addComponent<GameManager>();
        player = addRider(rt, "player", false, "Player");
        for (int i = 0; i < 3; ++i)
            ai.push_back(addRider(rt, "rider" + std::to_string(i), true,
                                  "Opponent" + std::to_string(i + 1)));
    }
    // Adds a checkpoint wired to the shared counter and the player's controls, with an optional
    // object to open next. Tests run a frame before they fire its trigger, because a race's first
    // frame also clears the static finish flag.
    checkPoint& addCheckPoint(bool finish, GameObject* next = nullptr) {
        auto& c = rt.createObject(finish ? "finish" : "checkpoint").addComponent<checkPoint>();
        c.finish = finish;
        c.find_Position = counter->ref<VKT_findPosition>();
        c.playerControls = keys->ref<keyboardControls>();
        if (next)
            c.nextWayPoint = next->ref();
        return c;
    }
};

// One rider crossing the line with a given place, and the one preference that may change as a
// result.
struct PlaceWriteCase {
    const char* name;
    int rider; // -1 the player, 0..2 the tagged computer riders, 3 an untagged one
    int place;
    const char* key;
    int stored; // -1: nothing written
};

class FinishPlaces : public ::testing::TestWithParam<PlaceWriteCase> {};

// Calls the trigger directly with the rider's collider, so the result depends on the place set
// just before and not on any simulated riding.
TEST_P(FinishPlaces, StoresTheFinishingPlaceUnderTheRidersKey) {
    const PlaceWriteCase& c = GetParam();
    Finish s;
    checkPoint& line = s.addCheckPoint(true);
    s.run.frames(1);
    // The copy still points at the real components. The untagged stranger is created only for its
    // own row, so the other rows race with the usual four.
    Rider r = c.rider < 0   ? s.player
              : c.rider < 3 ? s.ai[static_cast<std::size_t>(c.rider)]
                            : addRider(s.rt, "stranger", true, "Untagged");
    r.place->cPosition = c.place;
    line.OnTriggerEnter(*r.collider);
    // Falls back to -1 for a missing key, which matches the rows that expect nothing to be
    // written.
    EXPECT_EQ(s.prefOr(c.key, -1), c.stored);
    EXPECT_FALSE(s.bikes->activates);
    if (c.rider >= 0) {
        EXPECT_TRUE(r.controls->brakeee);
        // Follows the order of crossing, not cPosition: the rider with place 3 also counts, since
        // nobody crossed this line before it. The static flag stays down because it is raised for
        // the player only.
        EXPECT_TRUE(line.computerRiderFinishedFirst());
        EXPECT_FALSE(checkPoint::ok);
    } else {
        EXPECT_TRUE(s.keys->brakeee);
        EXPECT_TRUE(checkPoint::ok);
        // For the player it is the place that decides: crossing first here with place 2 does not
        // count as finishing first.
        EXPECT_EQ(line.playerFinishedFirst(), c.place == 0);
    }
    // One finisher must touch one key only. For the untagged rider the expected key is none of
    // these four, so all of them are checked to be absent.
    for (const char* other : {"1st", "2nd", "3rd", "4th"})
        if (std::string(other) != c.key) {
            EXPECT_FALSE(s.rt.prefs().HasKey(other)) << other;
        }
}

// The player's place is stored counting from 0 under "1st", and places 2 and 3 both store 2.
// Computer riders get a key by tag and a value counting from 1: Opponent2 with cPosition 2 writes
// 3 under "3rd", whatever the key's name suggests.
INSTANTIATE_TEST_SUITE_P(Tracker, FinishPlaces,
                         ::testing::Values(PlaceWriteCase{"PlayerFirst", -1, 0, "1st", 0},
                                           PlaceWriteCase{"PlayerSecond", -1, 1, "1st", 1},
                                           PlaceWriteCase{"PlayerThird", -1, 2, "1st", 2},
                                           PlaceWriteCase{"PlayerFourth", -1, 3, "1st", 2},
                                           PlaceWriteCase{"Opponent1First", 0, 0, "2nd", 1},
                                           PlaceWriteCase{"Opponent2Third", 1, 2, "3rd", 3},
                                           PlaceWriteCase{"Opponent3Last", 2, 3, "4th", 4},
                                           PlaceWriteCase{"UntaggedWritesNothing", 3, 1, "none",
                                                          -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The two rider flags cover both ways a computer rider can come in ahead; they vary while the
// expected result follows the place alone.
struct OutcomeCase {
    const char* name;
    int place;                 // the player's cPosition at the line (0 = first)
    bool riderAtFinishTrigger; // a computer rider came in at a justStopOpponent
    bool riderAtThisLine;      // a computer rider crossed this checkPoint first
    int completed, failed;
};

class FinishOutcome : public ::testing::TestWithParam<OutcomeCase> {};

// Places 1 to 3 win, whoever crossed first; only a finish outside the top
// three loses (a computer rider in first used to make every place a loss).
TEST_P(FinishOutcome, EndsTheLevelFiveSecondsAfterThePlayerFinishes) {
    const OutcomeCase& c = GetParam();
    Finish s;
    checkPoint& line = s.addCheckPoint(true);
    GameObject& next = s.rt.createObject("podium");
    // Hidden at first, so its being active after the crossing can only come from the finish
    // opening it.
    next.setActive(false);
    line.nextWayPoint = next.ref();
    s.run.frames(1);
    justStopOpponent::ok = c.riderAtFinishTrigger;
    // Sent through the same line before the player, so the line has already handled a finisher
    // when the player arrives.
    if (c.riderAtThisLine)
        line.OnTriggerEnter(*s.ai[0].collider);
    s.player.place->cPosition = c.place;
    line.OnTriggerEnter(*s.player.collider);
    // A second entry must not start a second countdown; the counts at the end would then show 2.
    line.OnTriggerEnter(*s.player.collider); // the bike rolls back in
    EXPECT_TRUE(next.activeSelf());
    // Stopping at 4.9 and then at 5.1 seconds brackets the five second delay: nothing before it,
    // exactly one result after it.
    s.run.seconds(4.9);
    EXPECT_EQ(s.levels->completed + s.levels->failed, 0);
    s.run.seconds(0.2);
    EXPECT_EQ(s.levels->completed, c.completed);
    EXPECT_EQ(s.levels->failed, c.failed);
    // Runs past the time at which a repeated countdown could still fire, so the single result is
    // final.
    s.run.seconds(6);
    EXPECT_EQ(s.levels->completed, c.completed);
    EXPECT_EQ(s.levels->failed, c.failed);
}

// Place 2 with a rider already over this line still completes the level, and place 3 fails it with
// or without riders ahead.
INSTANTIATE_TEST_SUITE_P(
    Tracker, FinishOutcome,
    ::testing::Values(OutcomeCase{"PlayerFirstWins", 0, false, false, 1, 0},
                      OutcomeCase{"SecondBehindARiderAtTheFinishTriggerWins", 1, true, false, 1, 0},
                      OutcomeCase{"ThirdBehindARiderAtThisLineWins", 2, false, true, 1, 0},
                      OutcomeCase{"FourthLoses", 3, false, false, 0, 1},
                      OutcomeCase{"FourthBehindARiderLoses", 3, true, true, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The player's place is left at its starting 0, so the end takes the winning path and the message
// speaks of completing the level. The missing controller is reported once, when the delay has run
// out.
TEST(FinishOutcomeMissing, WithoutTheOlderLevelControllerTheEndIsLoggedAndSkipped) {
    Finish s;
    s.levels->gameObject().destroy();
    checkPoint& line = s.addCheckPoint(true);
    s.run.frames(1);
    line.OnTriggerEnter(*s.player.collider);
    s.run.seconds(5.1);
    EXPECT_EQ(s.errorsFrom("checkPoint: no GameManager to complete the level"), 1);
}

// Walks through the counter's rules in one scene: one step per checkpoint, the next marker opened
// only by the player, a stop at the limit, and no reaction to other objects.
TEST(OrdinaryCheckPoint, AdvancesTheSharedCounterOnceForWhoeverPassesFirst) {
    Finish s;
    GameObject& next = s.rt.createObject("next marker");
    next.setActive(false);
    checkPoint& byRider = s.addCheckPoint(false);
    checkPoint& byPlayer = s.addCheckPoint(false, &next);
    s.run.frames(1);

    byRider.OnTriggerEnter(*s.ai[0].collider);
    // A second rider through the same checkpoint must not count again, so the shared index is 1
    // and not 2 afterwards.
    byRider.OnTriggerEnter(*s.ai[1].collider);
    EXPECT_EQ(s.counter->checkPointIndex, 1);
    EXPECT_TRUE(byRider.increamented);
    EXPECT_TRUE(s.bikes->activates); // only the finish stops the tracking

    byPlayer.OnTriggerEnter(*s.player.collider);
    EXPECT_EQ(s.counter->checkPointIndex, 2);
    EXPECT_TRUE(next.activeSelf());
    // The object is only marked for removal at this point, which is why the reference can still be
    // asked about it.
    EXPECT_TRUE(byPlayer.gameObject().destroyPending());

    // The counter stops at the number of checkpoints.
    s.counter->checkPointIndex = 3;
    // With the counter at 3 of 3 markers, the player's crossing must neither raise it to 4 nor
    // open the next marker, which is hidden again below so that this can be seen.
    checkPoint& last = s.addCheckPoint(false, &next);
    next.setActive(false);
    s.run.frames(1);
    last.OnTriggerEnter(*s.player.collider);
    EXPECT_EQ(s.counter->checkPointIndex, 3);
    EXPECT_FALSE(next.activeSelf());

    // Something that is not a bike changes nothing.
    checkPoint& idle = s.addCheckPoint(false);
    s.run.frames(1);
    GameObject& crate = s.rt.createObject("crate");
    // The crate has a collider but no bike, so the checkpoint must stay unused for the first real
    // rider.
    idle.OnTriggerEnter(crate.addComponent<berm::BoxCollider>());
    EXPECT_FALSE(idle.increamented);
}

// The stunt preference is set before both checkpoints are added. Neither the ordinary one nor the
// finish may then count, remove itself, raise the finish flag or stop the tracking.
TEST(OrdinaryCheckPoint, StuntLevelsOnlyClick) {
    Finish s;
    s.rt.prefs().SetInt(PrefKeys::StuntMode, 1);
    checkPoint& c = s.addCheckPoint(false);
    checkPoint& line = s.addCheckPoint(true);
    s.run.frames(1);
    c.OnTriggerEnter(*s.player.collider);
    line.OnTriggerEnter(*s.player.collider);
    EXPECT_EQ(s.counter->checkPointIndex, 0);
    EXPECT_FALSE(c.gameObject().destroyPending());
    EXPECT_FALSE(checkPoint::ok);
    EXPECT_TRUE(s.bikes->activates);
}

// The flag is static, so a value from the last race is still up when a new scene begins. The first
// frame must clear it, while a checkpoint that appears in the same scene after the finish must
// not, or the player's result would be lost.
TEST(CheckPointFlag, IsClearedForANewRaceButNotByACheckpointShownAfterTheFinish) {
    Finish s;
    checkPoint::ok = true; // left from the last race
    checkPoint& line = s.addCheckPoint(true);
    s.run.frames(1);
    EXPECT_FALSE(checkPoint::ok);
    line.OnTriggerEnter(*s.player.collider);
    EXPECT_TRUE(checkPoint::ok);
    s.addCheckPoint(false);
    s.run.frames(1);
    EXPECT_TRUE(checkPoint::ok);
}

// ---- justStopOpponent ----

struct StopCase {
    const char* name;
    int who; // 0 computer rider, 1 player, 2 not a bike
    // Copied into the static checkPoint::ok, the way the trigger learns that the player is already
    // in.
    bool playerFinishedFirst;
    bool finish;
    bool expectOk;
    bool expectRiderBrake;
    bool expectPlayerBrake;
};

class OlderFinishTrigger : public ::testing::TestWithParam<StopCase> {};

// The trigger answers to who enters and to whether the player is already in. Each row checks both
// brakes and both static flags, so an effect on the wrong rider fails as well.
TEST_P(OlderFinishTrigger, StopsRidersAndMarksAComputerRiderInFirst) {
    const StopCase& c = GetParam();
    Finish s;
    // The fixture clears this flag, so it is raised here to make the player's arrival visible when
    // it drops.
    mover::isrunning = true;
    auto& stop = s.rt.createObject("finish trigger").addComponent<justStopOpponent>();
    stop.finish = c.finish;
    stop.playerControls = s.keys->ref<keyboardControls>();
    s.run.frames(1);
    // Set after the first frame and right before the entry, so the trigger sees exactly this
    // state.
    checkPoint::ok = c.playerFinishedFirst;
    GameObject& crate = s.rt.createObject("crate");
    // The crate gets its collider only in the last branch; in the other rows it is an empty object
    // that plays no part.
    berm::Collider& other = c.who == 0   ? *s.ai[0].collider
                            : c.who == 1 ? *s.player.collider
                                         : crate.addComponent<berm::BoxCollider>();
    stop.OnTriggerEnter(other);
    EXPECT_EQ(justStopOpponent::ok, c.expectOk);
    EXPECT_EQ(s.ai[0].controls->brakeee, c.expectRiderBrake);
    EXPECT_EQ(s.keys->brakeee, c.expectPlayerBrake);
    // The brake, the running flag and the log line belong together: all three change for the
    // player and none of them for anyone else.
    EXPECT_EQ(mover::isrunning, !c.expectPlayerBrake);
    EXPECT_EQ(s.log->contains("isRunnigFalse"), c.expectPlayerBrake);
    EXPECT_FALSE(s.bikes->activates); // whatever entered
}

// A rider who arrives after the player is neither marked as first nor braked, and the same holds
// for a rider at a trigger that is not a finish. A crate changes no rider but still stops the
// tracking.
INSTANTIATE_TEST_SUITE_P(
    Tracker, OlderFinishTrigger,
    ::testing::Values(StopCase{"RiderBeforePlayer", 0, false, true, true, true, false},
                      StopCase{"RiderAfterPlayer", 0, true, true, false, false, false},
                      StopCase{"RiderAtNonFinish", 0, false, false, false, false, false},
                      StopCase{"Player", 1, false, true, false, false, true},
                      StopCase{"NotABike", 2, false, true, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// In stunt mode the same trigger starts a delayed call instead of ending a race: it needs the
// player, shows the fireworks at once and completes the level later.
TEST(StuntFinish, CompletesTheStuntLevelFourSecondsAfterThePlayerArrives) {
    Finish s;
    s.rt.prefs().SetInt(PrefKeys::StuntMode, 1);
    GameObject& fireworks = s.rt.createObject("fireworks");
    fireworks.setActive(false);
    auto& stop = s.rt.createObject("stunt finish").addComponent<justStopOpponent>();
    stop.finish = true;
    stop.playerControls = s.keys->ref<keyboardControls>();
    stop.FireWork = fireworks.ref();
    s.run.frames(1);

    stop.OnTriggerEnter(*s.ai[0].collider); // computer riders do not end stunt levels
    // The delayed call is looked up by name, so this string has to match the one the trigger
    // schedules.
    EXPECT_FALSE(stop.IsInvoking("complete"));
    EXPECT_FALSE(fireworks.activeSelf());

    stop.OnTriggerEnter(*s.player.collider);
    // The repeated entry must not queue a second completion; the single error at the end confirms
    // it.
    stop.OnTriggerEnter(*s.player.collider);
    EXPECT_TRUE(fireworks.activeSelf());
    EXPECT_TRUE(s.keys->brakeee);
    // Unlike a race finish, a stunt finish leaves the bike switch on.
    EXPECT_TRUE(s.bikes->activates);
    // 3.9 seconds and then 0.2 more bracket the four second delay. Before it the call is still
    // pending and silent, after it the call has run.
    s.run.seconds(3.9);
    EXPECT_TRUE(stop.IsInvoking("complete"));
    EXPECT_EQ(s.errorsFrom("justStopOpponent: no VKT_GameManager to complete"), 0);
    s.run.seconds(0.2);
    // The scene has no race controller: the completion is reached, logged once.
    EXPECT_FALSE(stop.IsInvoking("complete"));
    EXPECT_EQ(s.errorsFrom("justStopOpponent: no VKT_GameManager to complete"), 1);
}

// ---- speedhandler ----

struct GateCase {
    // The player's place together with the entering rider's power before and after passing the
    // gate.
    const char* name;
    int playerPlace;
    float before;
    float after;
};

class CatchUpGate : public ::testing::TestWithParam<GateCase> {};

// The change depends on the player's place but is applied to the bike that enters, so the test
// needs two riders.
TEST_P(CatchUpGate, AdjustsTheEnteringRidersPowerByThePlayersPlace) {
    const GateCase& c = GetParam();
    Scene s;
    Rider player = addRider(s.rt, "player", false, "Player");
    Rider rider = addRider(s.rt, "rider", true, "Opponent1");
    auto& older = s.rt.createObject("older switch").addComponent<TruckSwitchManager>();
    // The gate is given no player directly; after one frame it must have found the bike named
    // here.
    older.currentCycle = player.object->ref();
    auto& gate = s.rt.createObject("gate").addComponent<speedhandler>();
    s.run.frames(1);
    EXPECT_EQ(gate.Player.get(), player.object);
    player.place->cPosition = c.playerPlace;
    rider.bike->AILegsPower = c.before;
    gate.OnTriggerEnter(*rider.collider);
    EXPECT_FLOAT_EQ(rider.bike->AILegsPower, c.after);
    // Something without a bike passes through next, and the rider's power must not move a second
    // time.
    GameObject& crate = s.rt.createObject("crate");
    gate.OnTriggerEnter(crate.addComponent<berm::BoxCollider>());
    EXPECT_FLOAT_EQ(rider.bike->AILegsPower, c.after);
}

// A leading player gives the rider 100 more, a player in last place takes 100 away, and the places
// between change nothing. The floor shows at 60: 60 - 100 would be -40, so the result is 0.
INSTANTIATE_TEST_SUITE_P(Tracker, CatchUpGate,
                         ::testing::Values(GateCase{"PlayerLeads", 0, 2000, 2100},
                                           GateCase{"PlayerSecond", 1, 2000, 2000},
                                           GateCase{"PlayerThird", 2, 2000, 2000},
                                           GateCase{"PlayerLast", 3, 2000, 1900},
                                           // Never below zero: no pedalling backwards.
                                           GateCase{"PlayerLastPowerLow", 3, 60, 0},
                                           GateCase{"PlayerLastPowerZero", 3, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- playerPositionHoldar ----

struct Holder : Scene {
    // Fixture for the mission placer: three vehicles, and one start point and one hidden content
    // object per level. The lists share their order, so index k belongs to level k + 1.
    std::vector<GameObject*> vehicles;
    std::vector<GameObject*> starts;
    std::vector<GameObject*> contents;

    Holder() {
        for (int i = 0; i < 3; ++i)
            vehicles.push_back(&rt.createObject("vehicle" + std::to_string(i)));
        // Each start has its own x and heading, so a vehicle put at the wrong one is noticed.
        // Level 3, for example, uses index 2: x 20 and a heading of 32 degrees.
        for (int k = 0; k < playerPositionHoldar::kLevels; ++k) {
            GameObject& start = rt.createObject("start" + std::to_string(k));
            start.transform().setPosition({10.0f * float(k), 1, 5});
            start.transform().setEulerAngles({0, 30.0f + float(k), 0});
            starts.push_back(&start);
            GameObject& content = rt.createObject("content" + std::to_string(k));
            content.setActive(false);
            contents.push_back(&content);
        }
    }
    // Creates a placer for a level counted from 1. Set the preferences, and the shop if one is
    // wanted, before calling it: tests read the placement and the starter kit right after it
    // returns, without running a frame.
    playerPositionHoldar& add(int level, int truck = 0) {
        GameObject& o = rt.createObject("holder");
        // Ends when the function returns, so every list and reference below is in place before the
        // placer does its work.
        berm::Runtime::BuildScope build(rt);
        auto& h = o.addComponent<playerPositionHoldar>();
        h.PlayerCurrentPosIndex = level;
        for (GameObject* v : vehicles)
            h.Players.push_back(v->ref());
        for (GameObject* st : starts)
            h.PlayerPositions.push_back(st->transform().ref());
        for (GameObject* c : contents)
            h.LevelScontent.push_back(c->ref());
        h.ActiveTruck = vehicles[static_cast<std::size_t>(truck)]->ref();
        return h;
    }
};

// Zero enemies marks a number outside the levels, for which nothing may be placed or shown.
struct LevelCase {
    int level;
    int enemies, tasks;
};

class MissionLevelStart : public ::testing::TestWithParam<LevelCase> {};

TEST_P(MissionLevelStart, PlacesTheVehicleShowsTheContentAndSetsTheCounts) {
    const LevelCase& c = GetParam();
    Holder s;
    // Marks the starter kit as already given. This scene has no shop, so level 1 would otherwise
    // log an error and break the check for none at the end.
    s.rt.prefs().SetInt(PrefKeys::PlayerLevel1Once, 1);
    s.rt.prefs().SetInt(PrefKeys::LevelNumber, c.level);
    auto& h = s.add(c.level);
    playerPositionHoldar::MissionCounts counts;
    const bool placed = c.enemies > 0;
    // The return value tells whether the level exists. When it does not, the counts must remain 0.
    EXPECT_EQ(h.levelCounts(counts), placed);
    EXPECT_EQ(counts.TotalEnemies, c.enemies);
    EXPECT_EQ(counts.TaskTotal, c.tasks);
    // Level numbers start at 1 and the list at 0, so level 3 must show entry 2 and leave every
    // other entry hidden.
    for (std::size_t k = 0; k < s.contents.size(); ++k)
        EXPECT_EQ(s.contents[k]->activeSelf(), placed && int(k) == c.level - 1) << k;
    const Vec3 at = s.vehicles[0]->transform().position();
    if (placed) {
        const berm::Transform& start = s.starts[static_cast<std::size_t>(c.level - 1)]->transform();
        EXPECT_NEAR(berm::distance(at, start.position()), 0, 1e-4f);
        EXPECT_NEAR(s.vehicles[0]->transform().eulerAngles().y, start.eulerAngles().y, 1e-3f);
    } else {
        // For an unknown level the vehicle must still stand at the origin, where it was created.
        EXPECT_NEAR(glm::length(at), 0, 1e-6f);
    }
    s.run.frames(1);
    EXPECT_EQ(h.PlayerCurrentPosIndex, c.level);
    EXPECT_EQ(s.errorsFrom("playerPositionHoldar"), 0);
}

// Levels 1 to 10 are the valid range; 0 and 11 test the first number on each side of it.
INSTANTIATE_TEST_SUITE_P(
    Tracker, MissionLevelStart,
    ::testing::Values(LevelCase{1, 3, 1}, LevelCase{2, 4, 1}, LevelCase{3, 5, 1},
                      LevelCase{4, 4, 2}, LevelCase{5, 6, 2}, LevelCase{6, 7, 2},
                      LevelCase{7, 8, 2}, LevelCase{8, 8, 2}, LevelCase{9, 8, 2},
                      LevelCase{10, 10, 2}, LevelCase{0, 0, 0}, LevelCase{11, 0, 0}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// The player's balance before the first mission level and what remains after the kit has been
// handed out.
struct KitCase {
    const char* name;
    float balance;
    float balanceAfter;
};

class StarterKit : public ::testing::TestWithParam<KitCase> {};

TEST_P(StarterKit, TheFirstMissionLevelGivesTwoGrenadesAndOneHealthBoxOnce) {
    const KitCase& c = GetParam();
    Holder s;
    // Balance and shop come first because the kit is handed out while the placer is being added.
    s.rt.prefs().SetFloat(PrefKeys::TotalScore, c.balance);
    s.rt.createObject("shop").addComponent<StoreController>();
    s.add(1);
    EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::TotalGernades), 2);
    EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::HealthBoxes), 1);
    EXPECT_FLOAT_EQ(s.rt.prefs().GetFloat(PrefKeys::TotalScore), c.balanceAfter);
    EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::PlayerLevel1Once), 1);
    // The kit was marked as given by the first start, so neither this repeat nor level 2 may add
    // items or charge again: the grenades stay at 2, not 4.
    s.add(1); // level 1 again
    s.add(2);
    s.run.frames(1);
    EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::TotalGernades), 2);
    EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::HealthBoxes), 1);
    EXPECT_FLOAT_EQ(s.rt.prefs().GetFloat(PrefKeys::TotalScore), c.balanceAfter);
}

// The kit costs 300, so 1000 becomes 700. With only 50 the kit is still given and the balance
// stays at 50 instead of going negative.
INSTANTIATE_TEST_SUITE_P(Tracker, StarterKit,
                         ::testing::Values(KitCase{"ChargedWhenTheBalanceCovers", 1000, 700},
                                           // The one-time kit is never lost.
                                           KitCase{"GivenWhenTheBalanceFallsShort", 50, 50}),
                         [](const auto& info) { return std::string(info.param.name); });

// A failed hand-out must not set the once-only mark. Because it stays 0, the next start of level
// 1, now with a shop, gives the full kit.
TEST(StarterKitMissing, WithoutTheShopTheKitWaitsForALaterStart) {
    Holder s;
    s.add(1);
    EXPECT_EQ(s.errorsFrom("playerPositionHoldar: no StoreController"), 1);
    EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::PlayerLevel1Once), 0);
    s.rt.createObject("shop").addComponent<StoreController>();
    s.add(1);
    EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::TotalGernades), 2);
    EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::HealthBoxes), 1);
}

// The stored selection, which vehicles should be active afterwards, and which one the placer
// should regard as the active one.
struct TruckCase {
    const char* name;
    int selected;
    std::array<bool, 3> active;
    int activeTruck; // index into the vehicles
    int errors;
};

class ChosenVehicle : public ::testing::TestWithParam<TruckCase> {};

TEST_P(ChosenVehicle, ActivatesTheChosenEntryAndKeepsTheLastOnesState) {
    const TruckCase& c = GetParam();
    Holder s;
    s.rt.prefs().SetInt(PrefKeys::SlectedWeaponIndex, c.selected);
    // Hidden beforehand so that keeping its state and being activated give different results.
    s.vehicles[2]->setActive(false); // the last entry keeps this
    // Level 11 does not exist, so no placement and no starter kit interfere and only the vehicle
    // selection is tested.
    auto& h = s.add(11, 0);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(s.vehicles[i]->activeSelf(), c.active[i]) << i;
    EXPECT_EQ(h.ActiveTruck.get(), s.vehicles[static_cast<std::size_t>(c.activeTruck)]);
    EXPECT_EQ(s.errorsFrom("playerPositionHoldar: SlectedWeaponIndex"), c.errors);
}

// Choosing 2 hides the two others but neither shows the last entry nor makes it the active truck,
// which stays at 0. An index of 3 or -1 lies outside the list: one error is logged and all
// vehicles keep the states they started with.
INSTANTIATE_TEST_SUITE_P(
    Tracker, ChosenVehicle,
    ::testing::Values(TruckCase{"First", 0, {true, false, false}, 0, 0},
                      TruckCase{"Second", 1, {false, true, false}, 1, 0},
                      TruckCase{"LastKeepsItsState", 2, {false, false, false}, 0, 0},
                      TruckCase{"OutsidePlayersChangesNothing", 3, {true, true, false}, 0, 1},
                      TruckCase{"NegativeChangesNothing", -1, {true, true, false}, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

// A level of the older family has neither the shared counter nor the newer
// bike switch: the chain still opens checkpoint after checkpoint, and the
// finish stops the older switch's tracking so the places stay as they finished.
TEST(OlderFamilyChain, WalksTheChainAndStopsTheOlderSwitchAtTheFinish) {
    Scene s;
    auto& bikes = s.rt.createObject("older switch").addComponent<TruckSwitchManager>();
    GameObject& hub = s.rt.createObject("player hub");
    hub.addComponent<berm::RiderInputHub>();
    auto& keys = hub.addComponent<keyboardControls>();
    s.rt.createObject("level controller").addComponent<GameManager>();
    Rider player = addRider(s.rt, "player", false, "Player");
    Rider rival = addRider(s.rt, "rival", true, "Opponent1");

    // The chain is built from its end, because each checkpoint needs a reference to the one after
    // it. Only the first starts active.
    auto& finish = s.rt.createObject("finish").addComponent<checkPoint>();
    finish.finish = true;
    finish.playerControls = keys.ref<keyboardControls>();
    finish.gameObject().setActive(false);
    auto& second = s.rt.createObject("second").addComponent<checkPoint>();
    second.nextWayPoint = finish.gameObject().ref();
    second.gameObject().setActive(false);
    auto& first = s.rt.createObject("first").addComponent<checkPoint>();
    first.nextWayPoint = second.gameObject().ref();
    s.run.frames(1);
    // Raised after the setup frame, so that the finish has a running race to stop.
    bikes.activates = true;

    first.OnTriggerEnter(*rival.collider); // a computer rider only counts, and there is no counter
    EXPECT_FALSE(second.gameObject().activeSelf());
    first.OnTriggerEnter(*player.collider);
    EXPECT_TRUE(second.gameObject().activeSelf());
    // Gives the checkpoint that was just opened a frame of its own before its trigger is fired;
    // the finish gets the same below.
    s.run.frames(1);
    second.OnTriggerEnter(*player.collider);
    EXPECT_TRUE(finish.gameObject().activeSelf());
    s.run.frames(1);
    player.place->cPosition = 0;
    finish.OnTriggerEnter(*player.collider);
    EXPECT_FALSE(bikes.activates);
    EXPECT_EQ(s.rt.prefs().GetInt(PrefKeys::First), 0);
    // Neither the counter nor the newer switch is missed.
    EXPECT_EQ(s.errorsFrom("checkPoint: no VKT"), 0);
}
