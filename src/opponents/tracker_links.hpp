#pragma once
// Lookups the older race tracker's triggers share: the bike behind a collider,
// a rider's controls and place, and components of classes reached by name.
#include <string_view>

#include "platform/runtime/object.hpp"

namespace berm {
class BikePhysics;
class Collider;
} // namespace berm
class myControls;
class myPosition;

namespace tracker {

// The bike whose collider this is (the collider's object, or the object of
// its rigid body), or null; `rider` is set to the bike's object.
berm::BikePhysics* bikeOf(berm::Collider& collider, berm::GameObject*& rider);

// A rider's own component: on its object, else up its parents, else below it.
myControls* controlsOf(berm::GameObject& rider);
myPosition* placeOf(berm::GameObject& rider);

// The scene's first active behaviour of class `className`, or null. Used for
// components of the mission family that this tracker reaches by operation.
berm::Behaviour* findByClassName(berm::Runtime& runtime, std::string_view className);

// Runs `operation` of the scene's `className`; logs `missing` when there is none.
void callByClassName(berm::Behaviour& caller, std::string_view className,
                     std::string_view operation, std::string_view missing,
                     const berm::OpArg& arg = {});

} // namespace tracker
