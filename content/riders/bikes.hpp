#pragma once
// The five bicycles of the garage (entry 0 owned from the start), each with
// its handling tuned through the bicycle kit's settings, and the builders of
// the player's bikes and the computer riders' bikes in a race scene.
#include <string>
#include <vector>

#include "platform/kits/bike_physics.hpp"
#include "platform/runtime/ref.hpp"

class pedalControls;

namespace content {

struct BikeSpec {
    std::string name; // display name and ownership key
    int price = 0;
    float speed = 0, power = 0, handling = 0; // garage ratings, 0 to 100
    float legsPower = 2000;                   // watts at full pedalling
    float airRes = 6;
    berm::BikeTuning tuning;
};

// The garage's list, in display order.
const std::vector<BikeSpec>& bikeList();

// Names of the rider variants of bike `bike` (two each), unique in a scene.
std::vector<std::string> riderVariantNames(int bike);

// A bicycle from the list with its tuning applied; `name` must be unique in
// the scene (the pedal component finds its bike by name).
berm::GameObject& buildBike(berm::Runtime& rt, const BikeSpec& spec, const std::string& name,
                            const berm::Vec3& position, float heading,
                            berm::Transform* parent = nullptr);

// A bike the player can ride, inactive, under `holder`: the bicycle of entry
// `index`, its rider variants (the first shown), the crank with the pedal
// component and its centre-of-mass marker, its own chase camera (tagged as the
// main camera: the rig moves it and the window looks through it) and the body
// point the camera follows. The scene wires them into its rider switch.
struct PlayableBike {
    berm::GameObject* bike = nullptr;
    std::vector<berm::Ref<berm::GameObject>> riders;
    berm::Ref<pedalControls> pedals;
    berm::GameObject* camera = nullptr;
    berm::Transform* body = nullptr;

    // The bike as an entry of a rider switch (both families' records have
    // `model`, `human`, `pedel` and `cameraa`).
    template <class Record> Record record() const {
        Record r;
        if (bike)
            r.model = bike->ref();
        r.human = riders;
        r.pedel = pedals;
        if (camera)
            r.cameraa = camera->ref();
        return r;
    }
};
PlayableBike buildPlayableBike(berm::Runtime& rt, int index, const berm::Vec3& position,
                               float heading, berm::Transform& holder);

} // namespace content
