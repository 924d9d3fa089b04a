#include "platform/physics/shape.hpp"

#include <btBulletDynamicsCommon.h>

namespace berm {

ShapeHolder::ShapeHolder() = default;
ShapeHolder::~ShapeHolder() = default;

} // namespace berm
