#pragma once
// The older race tracker's ranking: every frame it places up to four riders by
// their straight-line distance to one reference checkpoint, the nearer the
// better, and writes each rider's place into its myPosition.
#include <array>
#include <vector>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"

class TruckSwitchManager;
class myPosition;

class findPosition : public berm::Behaviour {
public:
    // Riders 0 to 2 are computer riders; rider 3 is the player's bike, taken
    // from the bike switch on the first frame.
    std::vector<berm::Ref<berm::Transform>> allPlayers{4};
    std::vector<berm::Ref<berm::Transform>> allCheckPoint;
    // The reference checkpoint; an editor value that nothing advances.
    int checkPointIndex = 0;
    // Distances of riders 0 to 3 in the last ranking.
    float one = 0, two = 0, three = 0, four = 0;
    berm::Ref<berm::GameObject> currentMarker; // not read
    int myLength = 0;
    // The older bike switch: its current bike is the player's, its `activates`
    // flag gates the ranking.
    berm::Ref<TruckSwitchManager> _truckSwitchmanager;
    // Quick race: [0] the challenger, [1] the player's bike.
    std::vector<berm::Ref<berm::Transform>> Quickracer{2};
    // Riders ranked: 4, 3 or 2; any other value ranks nothing.
    int opponents = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

    // The ranking rules on distances, writing places (0 = leading). A step
    // without a strictly farthest rider leaves the places it would set as they
    // were.
    static void rankFour(const std::array<float, 4>& d, std::array<int, 4>& places);
    static void rankThree(const std::array<float, 3>& d, std::array<int, 3>& places);
    static void rankTwo(const std::array<float, 2>& d, std::array<int, 2>& places);

private:
    // The myPosition of each ranked rider, or null with an error logged (once).
    template <std::size_t N>
    bool gather(const std::vector<berm::Ref<berm::Transform>>& riders, const char* field,
                const berm::Vec3& reference, std::array<float, N>& d,
                std::array<myPosition*, N>& holders);
    bool reportedMissing_ = false;
};

template <> struct berm::RefTypeName<findPosition> {
    static const char* name() { return "findPosition"; }
};
