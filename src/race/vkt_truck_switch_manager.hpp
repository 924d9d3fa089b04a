#pragma once
// The bike switch of a race scene: picks the bike the player chose in the garage
// and its rider, and wires them to the input hub, the pedal component and the
// camera rig before the first frame.
#include <string>
#include <vector>

#include "bike/keyboard_controls.hpp"
#include "bike/pedal_controls.hpp"
#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"
#include "platform/runtime/sequence.hpp"
#include "platform/runtime/ui.hpp"

namespace berm {
class BikePhysics;
class RiderInputHub;
class BikeCameraRig;
} // namespace berm

class VKT_TruckSwitchManager : public berm::Behaviour {
public:
    // One bike the player can own, with its rider variants.
    struct player {
        berm::Ref<berm::GameObject> model; // the bike with its BikePhysics
        std::vector<berm::Ref<berm::GameObject>> human;
        berm::Ref<pedalControls> pedel;
        berm::Ref<berm::GameObject> cameraa; // carries the bike's steering camera
    };

    static inline berm::Ref<VKT_TruckSwitchManager> instance;
    // Index into myPlayers of the chosen bike; written by the garage.
    static inline int SELECTED_TRUCK = 0;
    // Index of the rider variant; only the testing switch changes it.
    static inline int SELECTED_HUMAN = 0;

    // ---- editor surface ----
    berm::Ref<berm::GameObject> currentCycle;
    berm::Ref<berm::GameObject> currentHuman;
    bool testing = false;
    int whichCar = 0, whichHuman = 0;
    std::vector<berm::Ref<berm::Graphic>> allOutLIne;
    std::vector<player> myPlayers;
    std::vector<berm::Ref<berm::Transform>> body;
    berm::Ref<berm::BikeCameraRig> cameraChangerScript;
    berm::Ref<berm::RiderInputHub> cHub;
    berm::Ref<keyboardControls> keyboard;
    // Race tracking runs while set: from 4 s after the first frame until a finish.
    bool activates = false;
    std::vector<berm::Ref<berm::GameObject>> AllPlayers;

    void Awake() override;
    void Start() override;
    void listOperations(berm::Operations& ops) override;

    // Chooses bike `cycle` with rider variant `human` and wires them. An index
    // outside the arrays logs an error and changes nothing.
    void setPlayerSetUp(int cycle, int human);
    // Activates the chosen bike and rider.
    void activateCycle();
    // Reset button: puts the chosen bike back on its last safe point.
    void CallReset();
    berm::Sequence ttp();
};

template <> struct berm::RefTypeName<VKT_TruckSwitchManager> {
    static const char* name() { return "VKT_TruckSwitchManager"; }
};

// The steps the bike switch shares with its older twin.
namespace bike_switch {

using Player = VKT_TruckSwitchManager::player;

struct Wiring {
    std::vector<Player>& myPlayers;
    std::vector<berm::Ref<berm::Transform>>& body;
    berm::Ref<berm::BikeCameraRig>& cameraRig;
    berm::Ref<berm::RiderInputHub>& hub;
    berm::Ref<keyboardControls>& keyboard;
    berm::Ref<berm::GameObject>& currentCycle;
    berm::Ref<berm::GameObject>& currentHuman;
};

// Creation steps after the testing switch: keep the screen awake, switch the
// camera rig by race type, then wire bike `cycle` with rider `human`.
void awake(berm::Behaviour& owner, const Wiring& w, int cycle, int human);
void setUp(berm::Behaviour& owner, const Wiring& w, int cycle, int human);
void enableCameraRig(berm::Behaviour& owner, const berm::Ref<berm::BikeCameraRig>& rig, bool on);
void activate(berm::Behaviour& owner, const berm::Ref<berm::GameObject>& cycle,
              const berm::Ref<berm::GameObject>& human);
// Resets the bike at `index` of `allPlayers` through its BMX_Reset; false
// (with an error logged) when there is none.
bool reset(berm::Behaviour& owner, const std::vector<berm::Ref<berm::GameObject>>& allPlayers,
           int index);

} // namespace bike_switch
