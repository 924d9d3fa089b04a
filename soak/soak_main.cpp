// berm_soak: the long run. 500 switches between a menu scene and a race scene
// on one runtime, then 200 short headless races back to back, each in a fresh
// runtime as the game makes for a race. Reports resident memory along the way
// and fails when it grows by 5% or more from race 20 to race 200 (not judged
// under AddressSanitizer), or when a race does not end. ./x soak runs it plain
// and under LeakSanitizer.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/kits/bike_physics.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/ui.hpp"
#include "progression/vehicle_lock_manager.hpp"
#include "race/vkt_champoinships.hpp"
#include "tests/race/race_scene.hpp"

namespace {

// Resident memory in kilobytes.
long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void buildMenu(berm::Runtime& rt) {
    berm::GameObject& canvas = rt.createObject("Canvas");
    canvas.addComponent<berm::Canvas>();
    for (int k = 0; k < 12; ++k) {
        berm::GameObject& b = rt.createObject("Button " + std::to_string(k), &canvas.transform());
        b.addComponent<berm::Button>();
        b.addComponent<berm::Text>().text = "Level " + std::to_string(k + 1);
    }
    auto& loading = rt.createObject("Loading");
    loading.setActive(false);
    rt.createObject("Cups").addComponent<VKT_champoinships>().loading = loading.ref();
    auto& garage = rt.createObject("Garage").addComponent<vehicleLockManager>();
    for (int k = 0; k < 4; ++k) {
        Vehicle v;
        v.CarObject = rt.createObject("Bike " + std::to_string(k)).ref();
        v.Name = "Bike " + std::to_string(k);
        v.price = 500 * k;
        garage.cars.push_back(v);
    }
}

void buildRace(berm::Runtime& rt) {
    berm::GameObject& ground = rt.createObject("Ground");
    ground.addComponent<berm::BoxCollider>().size = {200, 1, 400};
    ground.transform().setPosition({0, -0.5f, 150});
    for (int k = 0; k < 4; ++k)
        berm::makeBicycle(rt, "Bike " + std::to_string(k), {static_cast<float>(k) * 2.0f, 0.6f, 0});
    for (int k = 0; k < 8; ++k) {
        berm::GameObject& prop = rt.createObject("Cone " + std::to_string(k));
        prop.addComponent<berm::BoxCollider>().size = {0.4f, 0.8f, 0.4f};
        prop.transform().setPosition({-4, 0.4f, 20.0f * static_cast<float>(k)});
    }
}

struct Growth {
    long from = 0, to = 0;
    double percent() const { return from > 0 ? 100.0 * double(to - from) / double(from) : 0; }
};

Growth sceneSwitches(int switches) {
    berm::Runtime rt;
    berm::PhysicsWorld::install(rt);
    berm::HeadlessRunner run(rt);
    rt.registerScene("Menu", 0, buildMenu);
    rt.registerScene("Race", 1, buildRace);
    Growth g;
    for (int k = 1; k <= switches; ++k) {
        rt.loadSceneNow(k % 2 ? "Race" : "Menu");
        run.frames(20);
        if (k == switches / 10)
            g.from = residentKb();
    }
    g.to = residentKb();
    return g;
}

// One short race: the riders are moved along the straight at their own pace
// past the lap line; true when the standings end the player's race.
bool race(int number) {
    race_test::RaceScene s(4, 5);
    s.rt.log().clearSinks();
    s.addController();
    s.start();
    const float pace[] = {60, 55, 50, 45}; // metres per second
    float distance[] = {0, 0, 0, 0};
    const float end = 4 * race_test::kSpacing + 20;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        for (int k = 0; k < 4; ++k) {
            distance[k] += pace[(k + number) % 4] / 60.0f;
            s.placeRider(k, distance[k]);
        }
        s.run.frames(1);
        // The standings end the player's race by braking the bike (drag 1).
        if (auto* body = s.riders[0].bike->getComponent<berm::Rigidbody>();
            body && body->drag() == 1)
            return true;
        if (distance[0] > end + 200)
            return false;
    }
    return false;
}

} // namespace

int main() {
    const Growth switches = sceneSwitches(500);
    std::printf("scene switches: 500, resident %ld kB at switch 50, %ld kB at switch 500 "
                "(%+.2f%%)\n",
                switches.from, switches.to, switches.percent());
    Growth races;
    int ended = 0;
    for (int k = 1; k <= 200; ++k) {
        ended += race(k);
        if (k == 20)
            races.from = residentKb();
    }
    races.to = residentKb();
    std::printf("races: 200, %d ended, resident %ld kB at race 20, %ld kB at race 200 "
                "(%+.2f%%)\n",
                ended, races.from, races.to, races.percent());
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed memory in quarantine, so resident memory
    // grows by design; this build is for the leak check at exit.
    std::printf("resident memory not judged under AddressSanitizer; leaks are checked at exit\n");
    const bool flat = true;
#else
    const bool flat = races.percent() < 5.0;
#endif
    const bool ok = ended == 200 && flat;
    std::printf("soak: %s\n", ok ? "passed" : "FAILED");
    return ok ? 0 : 1;
}
