/*
 * Keeps the table of garage bicycles and builds bikes from it at two levels. buildBike makes a
 * bicycle with an entry's physics and records which entry it is for drawing. buildPlayableBike
 * starts from that and hangs the riders, crank, pedals, camera and body point under it, collecting
 * the handles in a PlayableBike for the scene to wire up. The parts find each other partly by
 * name, so the names given here have to agree.
 */
#include "content/riders/bikes.hpp"

#include <fmt/format.h>

#include "bike/pedal_controls.hpp"
#include "content/riders/looks.hpp"
#include "content/scenes/scene_kit.hpp"
#include "platform/kits/rider_animator.hpp"
#include "platform/runtime/effects.hpp"

namespace content {

namespace {

BikeSpec make(std::string name, int price, float speed, float power, float handling,
              float legsPower, float airRes, float mass, float grip, float maxSteer,
              float wheelbase) {
    BikeSpec s;
    s.name = std::move(name);
    s.price = price;
    s.speed = speed;
    s.power = power;
    s.handling = handling;
    s.legsPower = legsPower;
    s.airRes = airRes;
    s.tuning.mass = mass;
    s.tuning.grip = grip;
    s.tuning.maxSteerAngle = maxSteer;
    s.tuning.wheelbase = wheelbase;
    return s;
}

std::vector<BikeSpec> buildList() {
    std::vector<BikeSpec> list;
    // name, price, speed, power, handling ratings, legs watts, air resistance,
    // mass with rider, tyre grip, steering lock, wheelbase
    list.push_back(make("Street Rat", 0, 45, 40, 60, 1800, 6.5f, 200, 1.1f, 30, 1.05f));
    list.push_back(make("Dirt Jumper", 1500, 55, 55, 55, 2000, 6.0f, 195, 1.15f, 30, 1.02f));
    list.push_back(make("Park Pro", 3500, 60, 60, 75, 2150, 5.8f, 190, 1.2f, 33, 1.00f));
    list.push_back(make("Race Line", 6000, 80, 70, 50, 2400, 5.0f, 185, 1.05f, 26, 1.10f));
    list.push_back(make("Titan X", 10000, 90, 90, 70, 2700, 4.6f, 180, 1.25f, 30, 1.06f));
    return list;
}

} // namespace

const std::vector<BikeSpec>& bikeList() {
    // One shared copy, built on the first call; the position of an entry is the bike index used by
    // the liveries, the looks and the opponents.
    static const std::vector<BikeSpec> list = buildList();
    return list;
}

std::vector<std::string> riderVariantNames(int bike) {
    // The index is what keeps names apart between bikes: bike 2 gives "Rider 2 Classic" and "Rider
    // 2 Pro".
    const std::string n = std::to_string(bike);
    return {"Rider " + n + " Classic", "Rider " + n + " Pro"};
}

berm::GameObject& buildBike(berm::Runtime& rt, const BikeSpec& spec, const std::string& name,
                            const berm::Vec3& position, float heading, berm::Transform* parent) {
    berm::GameObject& o = berm::makeBicycle(rt, name, position, heading, parent);
    if (auto* bike = o.getComponent<berm::BikePhysics>()) {
        bike->tuning = spec.tuning;
        bike->LegsPower = spec.legsPower;
        bike->AILegsPower = spec.legsPower;
        bike->airRes = spec.airRes;
        // Half the wheelbase to each side of the origin, so 1.10 puts the axles at z = 0.55 and
        // -0.55 and keeps the drawn and simulated length in step with the tuning.
        const float half = spec.tuning.wheelbase / 2;
        bike->frontWheel.mount.z = half;
        bike->rearWheel.mount.z = -half;
    }
    // The window draws the bike in the shape and colours of its garage entry.
    auto& livery = o.addComponent<Livery>();
    // A spec doesn't carry its own index, so the entry is found by its name, not by the object's
    // name, which may differ. A spec that matches no entry leaves the livery at -1, the plain
    // bike.
    const auto& list = bikeList();
    for (std::size_t k = 0; k < list.size(); ++k)
        if (list[k].name == spec.name)
            livery.bike = static_cast<int>(k);
    return o;
}

PlayableBike buildPlayableBike(berm::Runtime& rt, int index, const berm::Vec3& position,
                               float heading, berm::Transform& holder) {
    PlayableBike out;
    const auto& list = bikeList();
    // Checked before the cast below, where a negative index would become a huge unsigned one. A
    // bad index is logged and gives an empty result: null bike, camera and body, and no riders.
    if (index < 0 || index >= static_cast<int>(list.size())) {
        rt.log().error(fmt::format("buildPlayableBike: no bike {} in the garage's list of {}",
                                   index, list.size()));
        return out;
    }
    const BikeSpec& spec = list[static_cast<std::size_t>(index)];
    // The object takes the entry's own name, the same text that goes into pedals.bikeRoot below;
    // change both together.
    berm::GameObject& bike = buildBike(rt, spec, spec.name, position, heading, &holder);
    bike.setTag("Player");
    out.bike = &bike;
    const auto variants = riderVariantNames(index);
    // Only the first variant starts active. The riders are stored in the order of the names, so
    // out.riders[0] is the one shown.
    for (const auto& name : variants) {
        berm::GameObject& rider =
            kit::object(rt, name, &bike.transform(), name == variants.front());
        rider.addComponent<berm::RiderAnimator>();
        out.riders.push_back(rider.ref());
    }
    berm::GameObject& crank = rt.createObject("Crank", &bike.transform());
    auto& pedals = crank.addComponent<pedalControls>();
    // Names the variant that starts active, so the pedals and the visible rider agree at the
    // start.
    pedals.playerName = variants.front();
    pedals.bikeRoot = spec.name;
    pedals.stuntBike = bike.transform().ref();
    // The kit adds the marker to its own centre-of-mass height; the pedalling
    // sways it from here.
    berm::GameObject& com = rt.createObject("CoM", &bike.transform());
    pedals.CoM = com.transform().ref();
    pedals.pedalLeft = rt.createObject("PedalLeft", &crank.transform()).ref();
    pedals.pedalRight = rt.createObject("PedalRight", &crank.transform()).ref();
    out.pedals = pedals.ref<pedalControls>();
    berm::GameObject& camera = rt.createObject("BikeCamera", &bike.transform());
    camera.setTag(berm::Camera::kMainCameraTag);
    camera.addComponent<berm::Camera>();
    // In the bike's own frame, where the front wheel is at positive z: 1.8 up and 4.5 behind.
    camera.transform().setLocalPosition({0, 1.8f, -4.5f});
    out.camera = &camera;
    berm::GameObject& body = rt.createObject("Body", &bike.transform());
    body.transform().setLocalPosition({0, 1, 0});
    out.body = &body.transform();
    return out;
}

} // namespace content
