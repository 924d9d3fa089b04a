/*
 * Prepares the scene for a league race from two saved preferences, the league number and the
 * International mode. In mode 1, Start sets up the track and laps at once, queues the riders for a
 * later step and hides two other objects. The standings link the steps: activeLeauge writes their
 * MaxLaps, and levelDisactive walks their Cars.
 */
#include "race/vkt_internationalleauge_manager.hpp"

#include <fmt/format.h>

#include "platform/runtime/checked.hpp"
#include "platform/runtime/runtime.hpp"
#include "race/pref_keys.hpp"
#include "race/scps_manager.hpp"

namespace {
constexpr const char* kWho = "VKT_InternationalleaugeMANAGER";
}

void VKT_InternationalleaugeMANAGER::Start() {
    berm::Runtime& rt = runtime();
    currentLeauge = rt.prefs().GetInt(PrefKeys::Leauge);
    const int mode = rt.prefs().GetInt(PrefKeys::International);
    rt.log().info(fmt::format("International{}", mode));
    if (mode != 1) {
        rt.log().info(fmt::format("International :{}", mode));
        return;
    }
    activeLeauge();
    // The string matches the name registered in listOperations; rename both together.
    Invoke("levelDisactive", kRidersDelay);
    for (auto [object, field] :
         {std::pair{&levelitems, "levelitems"}, std::pair{&ChampionShip, "ChampionShip"}}) {
        if (berm::GameObject* o = object->get())
            o->setActive(false);
        else
            rt.log().error(fmt::format("{}: {} is not set", kWho, field));
    }
    rt.log().info("LevelItems is false");
}

void VKT_InternationalleaugeMANAGER::activeLeauge() {
    berm::Runtime& rt = runtime();
    // Leagues 4 and 5 are the two-lap races.
    static constexpr int kLaps[] = {1, 1, 1, 1, 2, 2};
    // The bound comes from kLaps, so league 6 or -1 returns here with both the tracks and MaxLaps
    // untouched.
    if (currentLeauge < 0 || currentLeauge >= static_cast<int>(std::size(kLaps))) {
        rt.log().info(
            fmt::format("{}: league {} has no track; the scene stays as set", kWho, currentLeauge));
        return;
    }
    if (berm::inRange(Leauges, currentLeauge) && Leauges[static_cast<std::size_t>(currentLeauge)])
        Leauges[static_cast<std::size_t>(currentLeauge)]->setActive(true);
    else
        rt.log().error(fmt::format("{}: Leauges[{}] is not set (size {})", kWho, currentLeauge,
                                   Leauges.size()));
    // Reached even when the track object is unset: league 4 still gets its two laps.
    if (SCPSManager* standings = _positionmanager.get())
        standings->MaxLaps = kLaps[currentLeauge];
    else
        rt.log().error(fmt::format("{}: _positionmanager is not set", kWho));
}

// Despite its name, this switches bikes on. A rider without a bike is logged and the loop goes on
// to the next.
void VKT_InternationalleaugeMANAGER::levelDisactive() {
    berm::Runtime& rt = runtime();
    SCPSManager* standings = _positionmanager.get();
    if (!standings) {
        rt.log().error(fmt::format("{}: _positionmanager is not set", kWho));
        return;
    }
    for (const Car& car : standings->Cars) {
        if (berm::Transform* bike = car.CarTransform.get())
            bike->gameObject().setActive(true);
        else
            rt.log().error(fmt::format("{}: rider \"{}\" has no bike", kWho, car.Name));
    }
}

void VKT_InternationalleaugeMANAGER::listOperations(berm::Operations& ops) {
    ops.add("activeLeauge", &VKT_InternationalleaugeMANAGER::activeLeauge);
    ops.add("levelDisactive", &VKT_InternationalleaugeMANAGER::levelDisactive);
}
