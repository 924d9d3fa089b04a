/*
 * Ranks riders by distance to a reference checkpoint, settling the worst place first and working
 * forward. Awake picks how many are ranked and, in a quick race, the challenger; Start puts the
 * player's bike into both rider lists. Update then gathers distances and current places, applies
 * the rule for that number of riders and writes the places back. No place is written unless every
 * ranked rider has a myPosition, so a missing rider cannot leave the field half updated.
 */
#include "opponents/find_position.hpp"

#include <fmt/format.h>

#include "opponents/my_position.hpp"
#include "opponents/quickrece_opponent.hpp"
#include "platform/runtime/checked.hpp"
#include "platform/runtime/runtime.hpp"
#include "race/pref_keys.hpp"
#include "race/truck_switch_manager.hpp"

namespace {

constexpr int kQuickRace = 2;
constexpr int kPlayerSlot = 3;

// The index of the rider strictly farther than every other one in `riders`, or -1.
template <std::size_t N, std::size_t M>
int strictlyFarthest(const std::array<float, N>& d, const std::array<int, M>& riders) {
    // `riders` holds indexes into `d`, so a subset can be tested without copying distances.
    for (int candidate : riders) {
        bool farthest = true;
        // The negated comparison lets a tie or a NaN disqualify the candidate. Distances 9, 4, 9
        // give -1, since neither 9 beats the other; 9, 4, 7 give index 0.
        for (int other : riders)
            if (other != candidate && !(d[candidate] > d[other]))
                farthest = false;
        if (farthest)
            return candidate;
    }
    return -1;
}

// The last pair: the farther gets the worse place; on a tie X leads.
template <std::size_t N>
void placePair(const std::array<float, N>& d, std::array<int, N>& places, int x, int y) {
    if (d[x] > d[y]) {
        places[x] = 1;
        places[y] = 0;
    } else {
        places[x] = 0;
        places[y] = 1;
    }
}

// The order inside a pair matters: `x` is the rider placePair puts ahead when the distances are
// equal.
struct Pair {
    int x, y;
};

// The remaining pair (X, Y) by last and third place, four riders. The pair
// left after last 0 and third 3 is taken as (2, 1), so a tie there puts
// rider 2 ahead.
constexpr Pair kFourPairs[4][4] = {
    {{-1, -1}, {2, 3}, {1, 3}, {2, 1}},
    {{2, 3}, {-1, -1}, {0, 3}, {0, 2}},
    {{1, 3}, {0, 3}, {-1, -1}, {0, 1}},
    {{1, 2}, {0, 2}, {0, 1}, {-1, -1}},
};

// The remaining pair by last place, three riders.
constexpr Pair kThreePairs[3] = {{1, 2}, {0, 2}, {1, 0}};

} // namespace

void findPosition::rankFour(const std::array<float, 4>& d, std::array<int, 4>& places) {
    const int last = strictlyFarthest(d, std::array<int, 4>{0, 1, 2, 3});
    if (last < 0)
        return;
    places[last] = 3;
    std::array<int, 3> rest{};
    std::size_t n = 0;
    for (int i = 0; i < 4; ++i)
        if (i != last)
            rest[n++] = i;
    const int third = strictlyFarthest(d, rest);
    // The last rider already has its new place here while the other three keep their earlier ones,
    // so after a tie two riders can hold the same number.
    if (third < 0)
        return;
    places[third] = 2;
    // The -1 entries are never reached, because `third` comes from a list without `last`.
    // Distances 10, 40, 20, 30 give last 1 and third 3, hence the pair (0, 2); rider 0 is nearer,
    // and the places become 0, 3, 1, 2.
    const Pair pair = kFourPairs[last][third];
    placePair(d, places, pair.x, pair.y);
}

void findPosition::rankThree(const std::array<float, 3>& d, std::array<int, 3>& places) {
    const int last = strictlyFarthest(d, std::array<int, 3>{0, 1, 2});
    if (last < 0)
        return;
    places[last] = 2;
    // Distances 5, 8, 20 give last 2 and the pair (1, 0); rider 1 is farther, so the places become
    // 0, 1, 2. At 5, 5, 20 rider 1 would lead.
    const Pair pair = kThreePairs[last];
    placePair(d, places, pair.x, pair.y);
}

void findPosition::rankTwo(const std::array<float, 2>& d, std::array<int, 2>& places) {
    // Equal distances enter neither branch and the earlier places stand, whereas placePair settles
    // a tie by the order of its arguments.
    if (d[0] > d[1]) {
        places[0] = 1;
        places[1] = 0;
    } else if (d[1] > d[0]) {
        places[0] = 0;
        places[1] = 1;
    }
}

void findPosition::Awake() {
    berm::Runtime& rt = runtime();
    if (rt.prefs().GetInt(PrefKeys::GameMode) != kQuickRace) {
        // This is the array's size, so an empty slot counts too: gather then refuses to rank
        // instead of ranking fewer riders.
        opponents = static_cast<int>(allPlayers.size());
        return;
    }
    // Set before the checks below, so a failed challenger lookup still selects the two-rider
    // ranking, with slot 0 holding whatever it held before.
    opponents = 2;
    const int challenger = rt.prefs().GetInt(PrefKeys::Challangernbr);
    auto* quick = GetComponent<QuickreceOpponent>();
    if (!quick) {
        rt.log().error("findPosition: no QuickreceOpponent on its object to take the challenger");
        return;
    }
    // The range test has to come first, since the stored number is used directly as an index.
    if (!berm::inRange(quick->Opponents, challenger) || !quick->Opponents[challenger]) {
        rt.log().error(fmt::format("findPosition: challangernbr {} is outside the Opponents array "
                                   "of size {} (or its entry is empty)",
                                   challenger, quick->Opponents.size()));
        return;
    }
    if (Quickracer.empty()) {
        rt.log().error("findPosition: the Quickracer array has no slot for the challenger");
        return;
    }
    Quickracer[0] = quick->Opponents[static_cast<std::size_t>(challenger)]->transform().ref();
}

void findPosition::Start() {
    berm::Runtime& rt = runtime();
    myLength = static_cast<int>(allCheckPoint.size());
    if (!_truckSwitchmanager)
        _truckSwitchmanager = TruckSwitchManager::instance;
    TruckSwitchManager* bikes = _truckSwitchmanager.get();
    berm::GameObject* cycle = bikes ? bikes->currentCycle.get() : nullptr;
    if (!cycle) {
        rt.log().error("findPosition: no TruckSwitchManager with a current bike for the player");
        return;
    }
    // Both lists receive the bike, as `opponents` alone decides which one is ranked. Each slot is
    // checked separately, so one short array does not keep the player out of the other.
    if (berm::inRange(allPlayers, kPlayerSlot))
        allPlayers[kPlayerSlot] = cycle->transform().ref();
    else
        rt.log().error(fmt::format("findPosition: the allPlayers array of size {} has no slot {} "
                                   "for the player",
                                   allPlayers.size(), kPlayerSlot));
    if (berm::inRange(Quickracer, 1))
        Quickracer[1] = cycle->transform().ref();
    else
        rt.log().error("findPosition: the Quickracer array has no slot 1 for the player");
}

template <std::size_t N>
bool findPosition::gather(const std::vector<berm::Ref<berm::Transform>>& riders, const char* field,
                          const berm::Vec3& reference, std::array<float, N>& d,
                          std::array<myPosition*, N>& holders) {
    // A list shorter than N is treated like an empty slot. On failure the entries before the bad
    // one are already filled, so the caller must discard both arrays.
    for (std::size_t i = 0; i < N; ++i) {
        berm::Transform* rider = i < riders.size() ? riders[i].get() : nullptr;
        holders[i] = rider ? rider->gameObject().getComponent<myPosition>() : nullptr;
        if (!holders[i]) {
            // The flag is shared with the empty-checkpoint message in Update: whichever problem
            // comes first is logged and the other stays silent.
            if (!reportedMissing_)
                runtime().log().error(fmt::format(
                    "findPosition: {}[{}] is not a rider with a myPosition; nothing is ranked",
                    field, i));
            reportedMissing_ = true;
            return false;
        }
        d[i] = berm::distance(rider->position(), reference);
    }
    return true;
}

void findPosition::Update() {
    const TruckSwitchManager* bikes = _truckSwitchmanager.get();
    // While `activates` is false this component writes no places, and those last written stay on
    // the riders.
    if (!bikes || !bikes->activates || !berm::inRange(allCheckPoint, checkPointIndex))
        return;
    berm::Transform* point = allCheckPoint[static_cast<std::size_t>(checkPointIndex)].get();
    if (!point) {
        if (!reportedMissing_)
            runtime().log().error(
                fmt::format("findPosition: allCheckPoint[{}] is empty", checkPointIndex));
        reportedMissing_ = true;
        return;
    }
    currentMarker = point->gameObject().ref();
    const berm::Vec3 reference = point->position();

    // N cannot be deduced from a vector, so it is passed explicitly, which is why the calls below
    // need the `template operator()` form.
    auto rank = [&]<std::size_t N>(const std::vector<berm::Ref<berm::Transform>>& riders,
                                   const char* field, auto&& rule) {
        std::array<float, N> d{};
        std::array<myPosition*, N> holders{};
        if (!gather(riders, field, reference, d, holders))
            return;
        // Lets the loop fill four separate fields by index, which holds for N up to 4. With three
        // riders `four` keeps its previous value.
        float* store[4] = {&one, &two, &three, &four};
        std::array<int, N> places{};
        for (std::size_t i = 0; i < N; ++i) {
            *store[i] = d[i];
            // Seeded with the current place because a rule may leave entries untouched on a tie;
            // starting from 0 would turn tied riders into leaders.
            places[i] = holders[i]->cPosition;
        }
        rule(d, places);
        for (std::size_t i = 0; i < N; ++i)
            holders[i]->cPosition = places[i];
    };
    switch (opponents) {
    case 4:
        rank.template operator()<4>(allPlayers, "allPlayers", &findPosition::rankFour);
        break;
    case 3:
        rank.template operator()<3>(allPlayers, "allPlayers", &findPosition::rankThree);
        break;
    case 2:
        rank.template operator()<2>(Quickracer, "Quickracer", &findPosition::rankTwo);
        break;
    default:
        break;
    }
}
