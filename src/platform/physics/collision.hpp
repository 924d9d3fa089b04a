#pragma once
// What a behaviour learns about a contact or a ray hit. The pointers are valid
// until the end of the frame in which they were handed out.
#include <vector>

#include "platform/runtime/object.hpp"

namespace berm {

class Collider;
class Rigidbody;

struct ContactPoint {
    Vec3 point{0};
    Vec3 normal{0}; // from the other collider towards the receiver
    float separation = 0;
};

// Handed to OnCollisionEnter: the other side of a contact that began this step.
struct Collision {
    Collider* collider = nullptr;   // the other collider (never null)
    Rigidbody* rigidbody = nullptr; // its body, or null when it is static
    // The other side's velocity minus the receiver's, just before the contact.
    Vec3 relativeVelocity{0};
    std::vector<ContactPoint> contacts;

    GameObject& gameObject() const;
    // The other body's transform, or the other collider's when it has no body.
    Transform& transform() const;
};

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
    Collider* collider = nullptr; // never null in a returned hit
    Rigidbody* rigidbody = nullptr;

    GameObject& gameObject() const;
    Transform& transform() const;
};

} // namespace berm
