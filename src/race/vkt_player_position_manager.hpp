#pragma once
// Puts the player's bike on the start point of the level being played, keeps
// only that level's props and, in the racing modes, starts the standings.
#include <vector>

#include "platform/runtime/math.hpp"
#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"

class VKT_GameManager;
class VKT_TruckSwitchManager;

class VKT_PlayerPositionManager : public berm::Behaviour {
public:
    static inline berm::Ref<VKT_PlayerPositionManager> instance;
    // 0-based index of the level being played; written by the level screen.
    static inline int currentLevel = 0;

    // ---- editor surface ----
    berm::Ref<VKT_GameManager> mGameManager;
    // Per level index, the start point of the player's bike.
    std::vector<berm::Ref<berm::GameObject>> playerPositions;
    berm::Vec3 trailerOffset{0};
    // Per level index, the props and track pieces of that level.
    std::vector<berm::Ref<berm::GameObject>> levelItems;
    berm::Ref<berm::GameObject> playerHolder;
    bool testing = false;
    berm::Ref<VKT_TruckSwitchManager> mTruckSwitchManager;
    int num = 0;

    void Awake() override;
    void Start() override;
    void listOperations(berm::Operations& ops) override;

    void playerPosition();
    // Places the bike at level `num`'s start point and removes the other start
    // points. A level outside playerPositions logs an error and changes nothing.
    void setPlayerPosition(int num);
    // Keeps the props of level `num` and removes the others.
    void showHideLevelItems(int num);
    void setlevelMode();

    // The start point of the running level, or null (with an error logged)
    // when there is no manager or the level has none.
    static berm::Transform* levelStartPoint(berm::Runtime& runtime);
};

template <> struct berm::RefTypeName<VKT_PlayerPositionManager> {
    static const char* name() { return "VKT_PlayerPositionManager"; }
};

// The steps the position manager shares with its older twin.
namespace bike_spawn {

// True when `index` is inside an array of `size`; otherwise logs an error
// naming the owner and the field.
bool checkIndex(const berm::Behaviour& owner, const char* field, long long index, std::size_t size);
// Keeps entry `keep` of `items` (activating it) and destroys every other one.
// Returns false, changing nothing, when `keep` is outside the array.
bool keepOnly(const berm::Behaviour& owner, const char* field,
              std::vector<berm::Ref<berm::GameObject>>& items, int keep);
// Moves `bike` to the pose of `point`.
void placeAt(berm::GameObject& bike, const berm::GameObject& point);

} // namespace bike_spawn
