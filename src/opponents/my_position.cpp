/*
 * After each frame's updates, shows the rider's place as a HUD picture, in game modes 0 and 2 and
 * only while a bike switch reports a running race. It reads the place and never changes it.
 */
#include "opponents/my_position.hpp"

#include <fmt/format.h>

#include "platform/runtime/checked.hpp"
#include "platform/runtime/runtime.hpp"
#include "race/pref_keys.hpp"
#include "race/truck_switch_manager.hpp"
#include "race/vkt_truck_switch_manager.hpp"

void myPosition::LateUpdate() {
    const int mode = runtime().prefs().GetInt(PrefKeys::GameMode);
    if (mode != 0 && mode != 2)
        return;
    // A level of the older family has only the older bike switch.
    const VKT_TruckSwitchManager* bikes = _truckmaanager.get();
    // The older switch is looked up only when neither the linked nor the registered newer one
    // exists.
    if (!bikes)
        bikes = VKT_TruckSwitchManager::instance.get();
    const TruckSwitchManager* older = bikes ? nullptr : TruckSwitchManager::instance.get();
    if (bikes ? !bikes->activates : !older || !older->activates)
        return;
    berm::Image* image = holder.get();
    if (!image)
        return; // only the player's bike shows its place
    // The flag keeps a lasting bad place from logging every frame, and a valid place rearms it.
    // With four pictures, places 0 to 3 pass and 4 is reported.
    if (!berm::inRange(numbers, cPosition)) {
        if (!reportedBadPlace_)
            runtime().log().error(
                fmt::format("myPosition: place {} is outside the numbers array of size {}",
                            cPosition, numbers.size()));
        reportedBadPlace_ = true;
        return;
    }
    reportedBadPlace_ = false;
    image->sprite = numbers[static_cast<std::size_t>(cPosition)];
}
