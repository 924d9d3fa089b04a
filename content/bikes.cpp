/*
 * Keeps the table of garage bicycles and turns one entry into a bicycle object in a scene.
 * buildList fills the table through make, and bikeList hands out the single shared copy. buildBike
 * lets the kit make the bicycle, then copies the entry's figures onto its physics component, so
 * the table decides how each bike rides.
 */
#include "content/bikes.hpp"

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
    // Built on the first call and kept until the program ends, so references to entries stay valid
    // and an index keeps its meaning.
    static const std::vector<BikeSpec> list = buildList();
    return list;
}

std::vector<std::string> riderVariantNames(int bike) {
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
        // Each axle sits half the wheelbase from the bike's origin: 1.05 gives mounts at z = 0.525
        // and -0.525. The mounts' other coordinates stay as the kit set them.
        const float half = spec.tuning.wheelbase / 2;
        bike->frontWheel.mount.z = half;
        bike->rearWheel.mount.z = -half;
    }
    return o;
}

} // namespace content
