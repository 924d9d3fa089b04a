#pragma once
// A 2D box for screen-space hit areas: a size and an offset, no physics.
#include "platform/runtime/object.hpp"

namespace berm {

class BoxCollider2D : public Behaviour {
public:
    Vec2 size{1};
    Vec2 offset{0};
};

} // namespace berm
