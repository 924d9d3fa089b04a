#pragma once
// The physics world on Bullet. Installed into the runtime, it steps once per
// fixed step: it brings Bullet up to date with the scene (which colliders and
// bodies are live, their shapes, poses moved by game code), runs the wheel
// colliders, simulates one step, writes the bodies' poses back to their objects,
// then reports trigger enter/exit and collision enter to both sides.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/physics/collision.hpp"
#include "platform/runtime/runtime.hpp"

class btCollisionObject;

namespace berm {

class Collider;
class Rigidbody;
class WheelCollider;
struct PhysicsScene;

class PhysicsWorld : public PhysicsSystem {
public:
    static constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Puts a new world into the runtime and takes in the physics components that
    // already exist.
    static PhysicsWorld& install(Runtime& runtime);
    // The runtime's physics world, or null when none (or another kind) is installed.
    static PhysicsWorld* of(Runtime& runtime);

    void step(float dt) override;
    void sceneUnloading() override;

    // The nearest non-trigger collider along the ray, if any within `maxDistance`.
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction,
                                      float maxDistance = kInfiniteDistance);
    Vec3 gravity() const;
    void setGravity(const Vec3& g);
    Runtime& runtime() const { return *runtime_; }

    // ---- used by the physics components ----
    void enroll(Rigidbody& body);
    void enroll(Collider& collider);
    void enroll(WheelCollider& wheel);
    const std::shared_ptr<PhysicsScene>& scene() const { return scene_; }
    // Brings Bullet up to date with the scene objects: membership, shapes, poses.
    void synchronize();

    struct RayContact {
        Vec3 point{0};
        Vec3 normal{0};
        float fraction = 0;
        const btCollisionObject* object = nullptr;
        Collider* collider = nullptr;
    };
    // Closest non-trigger hit between two points, skipping `ignore`.
    std::optional<RayContact> castRay(const Vec3& from, const Vec3& to,
                                      const btCollisionObject* ignore) const;
    // The same, skipping the colliders of `ignore` (may be null).
    std::optional<RayContact> castRay(const Vec3& from, const Vec3& to,
                                      const Rigidbody* ignore) const;
    std::optional<RayContact> castRay(const Vec3& from, const Vec3& to, std::nullptr_t) const {
        return castRay(from, to, static_cast<const Rigidbody*>(nullptr));
    }
    // The same against ground only: static and kinematic colliders that are no
    // walls. Moving bodies (another bike, say) are passed through; they meet a
    // body's own colliders instead.
    std::optional<RayContact> castGroundRay(const Vec3& from, const Vec3& to,
                                            const Rigidbody* ignore) const;
    struct SweepContact {
        float fraction = 0; // of the way from the start to the end
        Vec3 centre{0};     // the ball's centre where it meets the solid
        Vec3 point{0};      // where it touches it
        Vec3 normal{0};     // out of the solid
        Collider* collider = nullptr;
    };
    // A ball of `radius` swept from `from` to `to`: where it first meets a
    // non-trigger collider, or only a static or kinematic one with `staticOnly`.
    std::optional<SweepContact> castSphere(const Vec3& from, const Vec3& to, float radius,
                                           bool staticOnly) const;
    // The moving (not kinematic) bodies whose bounds, as of the last step,
    // overlap the box from `lo` to `hi`.
    std::vector<Rigidbody*> bodiesIn(const Vec3& lo, const Vec3& hi) const;
    // The collider behind a collision object (and child shape index of a body).
    Collider* colliderOf(const btCollisionObject* object, int childIndex) const;

private:
    template <class T> struct Entry {
        std::weak_ptr<Behaviour> ref;
        T* ptr = nullptr;
        bool alive() const { return !ref.expired(); }
    };
    struct Pair {
        std::uint64_t a = 0, b = 0; // collider ids, a < b
        std::weak_ptr<Behaviour> ca, cb;
        bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
        bool sameAs(const Pair& o) const { return a == o.a && b == o.b; }
    };
    struct ContactEvent {
        Pair pair;
        Vec3 point{0};
        Vec3 normalOnB{0}; // points from b towards a
        float separation = 0;
    };

    void adoptExisting();
    void prune();
    void listGround() const;
    void syncBodies();
    void syncColliders();
    void syncCompounds();
    void pushPoses();
    void runWheels(float dt);
    void writeBack();
    void poseTriggers();
    void poseStandalone(bool triggers);
    std::vector<Pair> overlapPairs();
    std::vector<ContactEvent> contactEvents();
    void recordSurfaceContacts();
    void reportTriggers(std::vector<Pair> now);
    void reportContacts(std::vector<ContactEvent> now);
    void sendTrigger(bool enter, Collider& receiver, Collider& other);
    void sendCollision(Collider& receiver, Collider& other, const ContactEvent& e,
                       bool receiverIsA);
    Pair makePair(Collider& x, Collider& y) const;

    Runtime* runtime_;
    std::shared_ptr<PhysicsScene> scene_;
    std::uint64_t nextId_ = 1;
    std::vector<Entry<Rigidbody>> bodies_;
    std::vector<Entry<Collider>> colliders_;
    std::vector<Entry<WheelCollider>> wheels_;
    // What a ground ray can stand on, as of the last synchronisation: indices
    // of the static colliders that are no walls and of the kinematic bodies.
    // A wheel's ray tests these few instead of walking the broadphase, most of
    // whose entries (trigger volumes, other bikes) it would pass anyway.
    mutable std::vector<std::size_t> groundColliders_;
    mutable std::vector<std::size_t> groundBodies_;
    mutable std::uint64_t groundListedAt_ = 0; // the scene's bodyTypeChanges then
    std::vector<Pair> triggerPairs_;           // sorted
    std::vector<Pair> contactPairs_;           // sorted
};

// Sphere cast against the runtime's physics world as of its last step (cheap
// enough for every frame); no hit when none is installed.
std::optional<PhysicsWorld::SweepContact> SphereCast(Runtime& runtime, const Vec3& from,
                                                     const Vec3& to, float radius,
                                                     bool staticOnly = false);

// Ray cast against the runtime's physics world; no hit when none is installed.
std::optional<RaycastHit> Raycast(Runtime& runtime, const Vec3& origin, const Vec3& direction,
                                  float maxDistance = PhysicsWorld::kInfiniteDistance);

} // namespace berm
