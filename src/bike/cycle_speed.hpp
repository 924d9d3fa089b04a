#pragma once
// A marker component on bicycles: no fields, no behaviour.
#include "platform/runtime/object.hpp"

class Cycle_Speed : public berm::Behaviour {};

template <> struct berm::RefTypeName<Cycle_Speed> {
    static const char* name() { return "Cycle_Speed"; }
};
