// Trigger enter/exit and collision enter: this step's overlaps and contacts
// against the previous step's, reported once per pass to both sides.
#include <algorithm>
#include <utility>
#include <vector>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics/bullet_convert.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_scene.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"

namespace berm {

namespace {

using Mode = ColliderLink::Mode;

// A manifold point this close counts as touching for a contact already under
// way; a new contact needs actual touch. This keeps a resting body from
// flickering in and out of contact.
constexpr btScalar kTouching = 0;

// The colliders a trigger volume overlaps. Pairs where neither side rides on a
// rigid body do not count, nor colliders of the volume's own body.
struct OverlapQuery : btCollisionWorld::ContactResultCallback {
    // For a volume riding on a body this is that body's Bullet object, which the query must skip;
    // for any other volume it stays null.
    OverlapQuery(const PhysicsWorld& world, Collider& self) : world(world), self(self) {
        ownBody = self.link().body ? self.link().body->link().body.get() : nullptr;
    }

    // Decides from the owner alone, without Bullet's collision group and mask test. A body is
    // accepted whatever the volume is. Another collider's object is accepted only if at least one
    // side rides on a body and the two do not share it: a coin against static ground is refused,
    // and so are two volumes on one car.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!o || o == ownBody)
            return false;
        if (o->getUserIndex() == kOwnerBody)
            return true;
        if (o->getUserIndex() != kOwnerCollider)
            return false;
        const auto* other = static_cast<const Collider*>(o->getUserPointer());
        if (other == &self)
            return false;
        const Rigidbody* otherBody = other->link().body;
        if (!otherBody && !self.link().body)
            return false;
        // With no body on the other side, the test above has already shown that this volume has
        // one, so the pair counts.
        return !otherBody || otherBody != self.link().body;
    }

    // Bullet may hand over the two objects in either order, so the volume's own side is found
    // first and the other side's index is the one looked up. That index picks the child collider
    // when the other object is a body's compound. Several points on one collider add it several
    // times; overlapPairs() removes the repeats.
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        if (cp.getDistance() > 0)
            return 0;
        const btCollisionObject* ghost = self.link().object.get();
        bool firstIsSelf = w0->getCollisionObject() == ghost;
        const btCollisionObject* o =
            firstIsSelf ? w1->getCollisionObject() : w0->getCollisionObject();
        if (Collider* c = world.colliderOf(o, firstIsSelf ? i1 : i0))
            if (c != &self)
                hits.push_back(c);
        return 0;
    }

    const PhysicsWorld& world;
    Collider& self;
    const btCollisionObject* ownBody = nullptr;
    std::vector<Collider*> hits;
};

// Behaviours told about an event on `c`: those on its object, then those on its
// body's object when that is another one.
std::vector<std::shared_ptr<Behaviour>> recipients(Collider& c) {
    // The list holds shared pointers of its own, so a behaviour stays in memory until the event
    // has gone round, even if a handler destroys its object. The comparison of objects keeps a
    // collider on the body's own object from being told twice.
    std::vector<std::shared_ptr<Behaviour>> out = c.gameObject().behaviours();
    if (Rigidbody* body = c.attachedRigidbody())
        if (&body->gameObject() != &c.gameObject())
            for (const auto& b : body->gameObject().behaviours())
                out.push_back(b);
    return out;
}

bool liveForEvents(const std::shared_ptr<Behaviour>& b) {
    return b && b->hasObject() && !b->gameObject().destroyPending();
}

} // namespace

// Puts the collider enrolled first in front, so a pair compares equal whichever side found it: ids
// 7 and 3 give a = 3, b = 7 both ways round. The pair does not keep its colliders alive; readers
// must lock ca and cb and check the result.
PhysicsWorld::Pair PhysicsWorld::makePair(Collider& x, Collider& y) const {
    Pair p;
    Collider* first = &x;
    Collider* second = &y;
    if (second->link().id < first->link().id)
        std::swap(first, second);
    p.a = first->link().id;
    p.b = second->link().id;
    p.ca = first->shared_from_this();
    p.cb = second->shared_from_this();
    return p;
}

std::vector<PhysicsWorld::Pair> PhysicsWorld::overlapPairs() {
    std::vector<Pair> out;
    // A volume on no body counts only what rides on a body (the body's own
    // colliders and the volumes on it), so it is queried only when its bounds
    // reach one of those: most volumes (coins, checkpoints, safe points) have
    // no rider near them.
    std::vector<std::pair<btVector3, btVector3>> bodyBounds;
    for (auto& e : bodies_) {
        const BodyLink& B = e.ptr->link();
        if (e.alive() && B.body)
            if (const btBroadphaseProxy* proxy = B.body->getBroadphaseHandle())
                bodyBounds.emplace_back(proxy->m_aabbMin, proxy->m_aabbMax);
    }
    for (auto& e : colliders_) {
        const ColliderLink& L = e.ptr->link();
        if (e.alive() && L.mode == Mode::Trigger && L.body && L.object)
            if (const btBroadphaseProxy* proxy = L.object->getBroadphaseHandle())
                bodyBounds.emplace_back(proxy->m_aabbMin, proxy->m_aabbMax);
    }
    // Widens the volume's box by 0.01 on each side. This test only rules volumes out;
    // contactTest() decides the real overlap.
    const btVector3 slack(btScalar(0.01), btScalar(0.01), btScalar(0.01));
    auto nearABody = [&](const btCollisionObject& volume) {
        btVector3 lo, hi;
        volume.getCollisionShape()->getAabb(volume.getWorldTransform(), lo, hi);
        lo -= slack;
        hi += slack;
        for (const auto& [bodyLo, bodyHi] : bodyBounds)
            if (TestAabbAgainstAabb2(lo, hi, bodyLo, bodyHi))
                return true;
        return false;
    };
    for (auto& e : colliders_) {
        Collider& c = *e.ptr;
        ColliderLink& L = c.link();
        if (L.mode != Mode::Trigger || !L.object)
            continue;
        if (!L.body && !nearABody(*L.object))
            continue;
        OverlapQuery query(*this, c);
        scene_->world.contactTest(L.object.get(), query);
        for (Collider* other : query.hits)
            out.push_back(makePair(c, *other));
    }
    // reportTriggers() runs set differences on this list, which need it sorted. Repeats come from
    // several contact points, and from two volumes that each find the other.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end(),
                          [](const Pair& x, const Pair& y) { return x.sameAs(y); }),
              out.end());
    return out;
}

std::vector<PhysicsWorld::ContactEvent> PhysicsWorld::contactEvents() {
    std::vector<ContactEvent> out;
    btCollisionDispatcher& dispatcher = scene_->dispatcher;
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int count = m->getNumContacts();
        // Bullet keeps a manifold while two objects' bounds overlap, so one without points is
        // common and means no contact.
        if (count == 0)
            continue;
        // The deepest point has the smallest distance: -0.03 wins over 0.01.
        int best = 0;
        for (int j = 1; j < count; ++j)
            if (m->getContactPoint(j).getDistance() < m->getContactPoint(best).getDistance())
                best = j;
        const btManifoldPoint& pt = m->getContactPoint(best);
        Collider* ca = colliderOf(m->getBody0(), pt.m_index0);
        Collider* cb = colliderOf(m->getBody1(), pt.m_index1);
        // Trigger volumes are left to overlapPairs(). A null collider means that the object has no
        // owner known to colliderOf().
        if (!ca || !cb || ca == cb || ca->isTrigger || cb->isTrigger)
            continue;
        ContactEvent ev;
        ev.pair = makePair(*ca, *cb);
        // Bullet's normal points from its second object towards its first, but the pair is ordered
        // by id. If the first object has id 9 and the second id 4, the pair starts with 4 and the
        // normal is negated, so normalOnB points from the pair's second collider to its first in
        // both cases.
        bool aIsFirst = ev.pair.a == ca->link().id;
        ev.point = fromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5));
        ev.normalOnB = fromBt(aIsFirst ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB);
        ev.separation = pt.getDistance();
        out.push_back(std::move(ev));
    }
    // Brings events of the same pair next to each other, which the merge below relies on, and
    // leaves the result in the order that reportContacts() needs for its search.
    std::stable_sort(out.begin(), out.end(),
                     [](const ContactEvent& x, const ContactEvent& y) { return x.pair < y.pair; });
    // One event per collider pair: the deepest point.
    std::vector<ContactEvent> merged;
    for (ContactEvent& ev : out) {
        if (!merged.empty() && merged.back().pair.sameAs(ev.pair)) {
            if (ev.separation < merged.back().separation)
                merged.back() = std::move(ev);
            continue;
        }
        merged.push_back(std::move(ev));
    }
    return merged;
}

void PhysicsWorld::reportTriggers(std::vector<Pair> now) {
    std::vector<Pair> exits, enters;
    // Both lists are sorted, so each difference takes one pass. If the last step had P and Q and
    // this one has Q and R, P exits, R enters and Q is silent.
    std::set_difference(triggerPairs_.begin(), triggerPairs_.end(), now.begin(), now.end(),
                        std::back_inserter(exits));
    std::set_difference(now.begin(), now.end(), triggerPairs_.begin(), triggerPairs_.end(),
                        std::back_inserter(enters));
    // The new state is stored before any handler runs; the loops below work on their own lists.
    triggerPairs_ = std::move(now);

    auto send = [&](const std::vector<Pair>& pairs, bool enter) {
        for (const Pair& p : pairs) {
            auto a = p.ca.lock();
            auto b = p.cb.lock();
            // Nothing is reported about an object that is being destroyed.
            if (!liveForEvents(a) || !liveForEvents(b))
                continue;
            auto& ca = static_cast<Collider&>(*a);
            auto& cb = static_cast<Collider&>(*b);
            sendTrigger(enter, ca, cb);
            sendTrigger(enter, cb, ca);
        }
    };
    send(exits, false);
    send(enters, true);
}

void PhysicsWorld::sendTrigger(bool enter, Collider& receiver, Collider& other) {
    // Checked again here because handlers run by the first of the two calls for a pair may have
    // taken an object away before the second.
    if (!receiver.hasObject() || !other.hasObject())
        return;
    for (const auto& b : recipients(receiver)) {
        if (enter)
            runtime_->dispatch(*b, "OnTriggerEnter", [&] { b->OnTriggerEnter(other); });
        else
            runtime_->dispatch(*b, "OnTriggerExit", [&] { b->OnTriggerExit(other); });
    }
}

void PhysicsWorld::reportContacts(std::vector<ContactEvent> now) {
    // A pair touches this step when its deepest point touches, or when it was
    // already in contact and its manifold still holds points.
    std::vector<Pair> current;
    std::vector<const ContactEvent*> enters;
    for (const ContactEvent& ev : now) {
        // The search needs contactPairs_ sorted. It is, because the incoming events are in pair
        // order and the pairs kept from them are added in that order.
        bool before = std::binary_search(contactPairs_.begin(), contactPairs_.end(), ev.pair);
        if (before) {
            // A new pair 0.005 apart is not yet a contact. At -0.001 it enters, and back at 0.005
            // it stays in contact without a second event. Once it has no manifold points left it
            // drops out, and the next touch enters again.
            current.push_back(ev.pair);
        } else if (ev.separation <= kTouching) {
            current.push_back(ev.pair);
            // Points into `now`, which must not be changed or resized until the loop below is
            // done.
            enters.push_back(&ev);
        }
    }
    contactPairs_ = std::move(current);

    for (const ContactEvent* ev : enters) {
        auto a = ev->pair.ca.lock();
        auto b = ev->pair.cb.lock();
        if (!liveForEvents(a) || !liveForEvents(b))
            continue;
        auto& ca = static_cast<Collider&>(*a);
        auto& cb = static_cast<Collider&>(*b);
        sendCollision(ca, cb, *ev, true);
        sendCollision(cb, ca, *ev, false);
    }
}

void PhysicsWorld::sendCollision(Collider& receiver, Collider& other, const ContactEvent& e,
                                 bool receiverIsA) {
    if (!receiver.hasObject() || !other.hasObject())
        return;
    Collision collision;
    collision.collider = &other;
    collision.rigidbody = other.attachedRigidbody();
    Rigidbody* own = receiver.attachedRigidbody();
    // Uses the velocities saved at the start of the step, since the solver has already changed the
    // current ones. A side without a body counts as still: a bike moving at 10 into a wall
    // receives -10 along its path, and the wall receives +10.
    Vec3 ownVelocity = own ? own->link().stepStartVelocity : Vec3(0);
    Vec3 otherVelocity =
        collision.rigidbody ? collision.rigidbody->link().stepStartVelocity : Vec3(0);
    collision.relativeVelocity = otherVelocity - ownVelocity;
    // The stored normal points towards the pair's first collider, so it is negated when the second
    // one is the receiver.
    collision.contacts.push_back({e.point, receiverIsA ? e.normalOnB : -e.normalOnB, e.separation});
    for (const auto& b : recipients(receiver))
        runtime_->dispatch(*b, "OnCollisionEnter", [&] { b->OnCollisionEnter(collision); });
}

} // namespace berm
