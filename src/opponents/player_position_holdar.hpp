#pragma once
// Level-start placer of the mission levels: puts the chosen vehicle on the
// level's start point, shows that level's content, sets the level's enemy and
// task counts, and on level 1 gives the starter kit once.
#include <vector>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"

class playerPositionHoldar : public berm::Behaviour {
public:
    // Mission levels with a start point, from 1.
    static constexpr int kLevels = 10;
    static constexpr int kStarterGrenades = 2;
    static constexpr int kStarterHealthBoxes = 1;

    // The level number (from 1); the creation steps use the editor value, the
    // first frame reads "LevelNumber".
    int PlayerCurrentPosIndex = 0;
    std::vector<berm::Ref<berm::GameObject>> Players;
    std::vector<berm::Ref<berm::Transform>> PlayerPositions;
    std::vector<berm::Ref<berm::GameObject>> LevelScontent;
    berm::Ref<berm::GameObject> ActiveTruck;

    // The enemy and task counts of a mission level.
    struct MissionCounts {
        int TotalEnemies = 0;
        int TaskTotal = 0;
    };
    // The counts of level `level`, or none outside 1 to kLevels.
    static bool countsFor(int level, MissionCounts& counts);

    void Awake() override;
    void Start() override;
    void listOperations(berm::Operations& ops) override;

    void PlayerPosintingMethod();
    void SetCurrentTruckOn();

    // The counts the placement set for the mission's enemy counter; false
    // when the level had none.
    bool levelCounts(MissionCounts& counts) const {
        counts = counts_;
        return hasCounts_;
    }

private:
    void placeAt(int k);
    void giveStarterKit();

    MissionCounts counts_;
    bool hasCounts_ = false;
};

template <> struct berm::RefTypeName<playerPositionHoldar> {
    static const char* name() { return "playerPositionHoldar"; }
};
