/*
 * Defines ShapeHolder's constructor and destructor where Bullet's types are complete, as
 * unique_ptr requires.
 */
#include "platform/physics/shape.hpp"

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletDynamicsCommon.h>

namespace berm {

ShapeHolder::ShapeHolder() = default;
ShapeHolder::~ShapeHolder() = default;

} // namespace berm
