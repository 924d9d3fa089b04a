#pragma once
// The older level family's position manager. It works like
// VKT_PlayerPositionManager with statics of its own, shows a blocking overlay
// until the bike is placed, and never starts a standings component.
#include <vector>

#include "platform/runtime/math.hpp"
#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"

class GameManager;
class TruckSwitchManager;

class PlayerPositionManager : public berm::Behaviour {
public:
    static inline berm::Ref<PlayerPositionManager> instance;
    static inline int currentLevel = 0;

    // ---- editor surface ----
    berm::Ref<GameManager> mGameManager;
    std::vector<berm::Ref<berm::GameObject>> playerPositions;
    berm::Vec3 trailerOffset{0};
    std::vector<berm::Ref<berm::GameObject>> levelItems;
    berm::Ref<berm::GameObject> playerHolder;
    berm::Ref<berm::GameObject> blockOut;
    bool testing = false;
    berm::Ref<TruckSwitchManager> mTruckSwitchManager;
    int num = 0;

    void Awake() override;
    void Start() override;
    void listOperations(berm::Operations& ops) override;

    void playerPosition();
    void setPlayerPosition(int num);
    void showHideLevelItems(int num);
    void setlevelMode();
};

template <> struct berm::RefTypeName<PlayerPositionManager> {
    static const char* name() { return "PlayerPositionManager"; }
};
