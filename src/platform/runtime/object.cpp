/*
 * Implements the scene hierarchy: object poses, parent links, active state, and the behaviours
 * attached to objects. World matrices, inverses and rotations are computed on demand and cached.
 * One clock shared by every transform stamps both pose changes and cached results, so a cache is
 * stale once its transform or an ancestor carries a newer change stamp. Changes to links, tags and
 * active state update the object's own fields first and then notify the runtime. Calls by name
 * pass through a behaviour's operation table, which checks the argument kind before running
 * anything.
 */
#include "platform/runtime/object.hpp"

#include <algorithm>
#include <fmt/format.h>

#include "platform/runtime/runtime.hpp"

namespace berm {

// ---------------- Transform ----------------

const std::string& Transform::name() const {
    return owner_->name();
}

Transform* Transform::parent() const {
    return owner_->parent_ ? &owner_->parent_->transform_ : nullptr;
}

// Walks up to the root on each call, so a moved parent never has to mark its descendants. If a
// child was cached at 8 and its parent changes at 9, this returns 9 and the child's cache is
// stale.
std::uint64_t Transform::chainChangedAt() const {
    std::uint64_t latest = changedAt_;
    for (const GameObject* o = owner_->parent_; o; o = o->parent_)
        latest = std::max(latest, o->transform_.changedAt_);
    return latest;
}

Mat4 Transform::localToWorld() const {
    if (worldAt_ != 0 && chainChangedAt() <= worldAt_)
        return world_;
    Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1), localScale_);
    if (Transform* p = parent())
        world_ = p->localToWorld() * local;
    else
        world_ = local;
    worldAt_ = ++clock_;
    return world_;
}

Vec3 Transform::position() const {
    if (Transform* p = parent())
        return p->transformPoint(localPosition_);
    return localPosition_;
}

void Transform::setPosition(const Vec3& p) {
    if (Transform* parentT = parent())
        localPosition_ = parentT->inverseTransformPoint(p);
    else
        localPosition_ = p;
    touch();
}

// Multiplies rotations up the chain instead of extracting them from the world matrix, which keeps
// scale out of the result. A root returns its local rotation without using the cache.
Quat Transform::rotation() const {
    Transform* p = parent();
    if (!p)
        return localRotation_;
    if (rotationAt_ != 0 && chainChangedAt() <= rotationAt_)
        return worldRotation_;
    worldRotation_ = glm::normalize(p->rotation() * localRotation_);
    rotationAt_ = ++clock_;
    return worldRotation_;
}

// World rotation is parent times local, so the local value is the parent's inverse times the
// wanted rotation. Normalizing stops rounding drift from building up over repeated updates.
void Transform::setRotation(const Quat& q) {
    if (Transform* p = parent())
        localRotation_ = glm::normalize(glm::inverse(p->rotation()) * q);
    else
        localRotation_ = glm::normalize(q);
    touch();
}

// Multiplies scales axis by axis and ignores rotations between levels, so under a rotated,
// unevenly scaled parent it only approximates the real stretch.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* p = parent(); p; p = p->parent())
        s *= p->localScale_;
    return s;
}

Vec3 Transform::transformPoint(const Vec3& p) const {
    return Vec3(localToWorld() * Vec4(p, 1));
}

Vec3 Transform::inverseTransformPoint(const Vec3& p) const {
    // The inverse has its own stamp because it is computed only when asked for, and may be older
    // than the world matrix.
    if (inverseAt_ == 0 || chainChangedAt() > inverseAt_) {
        inverseWorld_ = glm::inverse(localToWorld());
        inverseAt_ = ++clock_;
    }
    return Vec3(inverseWorld_ * Vec4(p, 1));
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
    Vec3 dir = target - position();
    // A target at the object's own position gives no direction, so the rotation stays as it was.
    if (glm::length(dir) < 1e-6f)
        return;
    setRotation(lookRotation(dir, worldUp));
}

void Transform::rotate(const Vec3& e, Space space) {
    Quat q = Euler(e);
    // Multiplying on the right turns about the object's own axes; multiplying the world rotation
    // on the left turns about the world axes.
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::rotate(const Vec3& axis, float degrees, Space space) {
    Quat q = angleAxis(degrees, axis);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

// Self space applies rotation but not scale: a delta of (0, 0, 1) moves one unit along forward
// even when the object is scaled by 5.
void Transform::translate(const Vec3& delta, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    GameObject* np = newParent ? newParent->owner_ : nullptr;
    GameObject* self = owner_;
    if (np == self->parent_)
        return;
    // A parent may not become a child of its own descendant.
    for (GameObject* o = np; o; o = o->parent_)
        if (o == self)
            return;
    // The world pose must be read before relinking, since afterwards the same calls would answer
    // relative to the new parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (self->parent_) {
        auto& siblings = self->parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    }
    self->parent_ = np;
    // Needed even if the new parent has not moved lately: with a cache from 12 and a parent last
    // changed at 4, the old world pose would otherwise still pass as current.
    touch();
    // What an object finds among its parents (a collider's body) may change.
    self->runtime().structureChanged();
    if (np)
        np->children_.push_back(self);
    if (worldPositionStays) {
        Vec3 ps = np ? newParent->lossyScale() : Vec3(1);
        // These setters convert into the new parent's space, so they must run after the link is
        // changed.
        setPosition(wp);
        setRotation(wr);
        // A world scale of 6 under a parent scale of 3 becomes a local 2. An axis where the parent
        // scale is 0 keeps the world value, avoiding a division by zero.
        localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                           ps.z != 0 ? ws.z / ps.z : ws.z);
        touch();
    }
    bool parentActive = np ? np->activeInHierarchy_ : true;
    bool was = self->activeInHierarchy_;
    // The whole subtree's flags are settled before the runtime hears of it, and it hears only if
    // this object's effective state flipped.
    self->refreshActiveInHierarchy(parentActive);
    if (was != self->activeInHierarchy_) {
        if (self->activeInHierarchy_)
            self->runtime().objectActivated(*self);
        else
            self->runtime().objectDeactivated(*self);
    }
}

int Transform::childCount() const {
    return static_cast<int>(owner_->children_.size());
}

Transform& Transform::child(int index) const {
    if (index < 0 || index >= childCount())
        throw IndexOutOfRange(fmt::format("child index {} is outside the {} children of '{}'",
                                          index, childCount(), owner_->name()));
    return owner_->children_[static_cast<size_t>(index)]->transform_;
}

Transform* Transform::find(std::string_view childName) const {
    for (GameObject* c : owner_->children_)
        if (c->name() == childName)
            return &c->transform_;
    return nullptr;
}

Transform& Transform::root() {
    Transform* t = this;
    while (Transform* p = t->parent())
        t = p;
    return *t;
}

bool Transform::isChildOf(const Transform& other) const {
    for (const GameObject* o = owner_; o; o = o->parent_)
        if (o == other.owner_)
            return true;
    return false;
}

std::vector<Transform*> Transform::descendants() const {
    std::vector<Transform*> out;
    // Children are stacked in reverse so the first is popped first. With children A and B, and A1
    // under A, the result is A, A1, B.
    std::vector<GameObject*> stack(owner_->children_.rbegin(), owner_->children_.rend());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        out.push_back(&o->transform_);
        stack.insert(stack.end(), o->children_.rbegin(), o->children_.rend());
    }
    return out;
}

// A root reports 0, the same as a first child.
int Transform::siblingIndex() const {
    if (!owner_->parent_)
        return 0;
    auto& s = owner_->parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), owner_) - s.begin());
}

Ref<Transform> Transform::ref() const {
    std::shared_ptr<GameObject> o = owner_->shared_from_this();
    // The aliasing pointer shares the owning object's reference count while pointing at its
    // transform member, which has no lifetime of its own.
    return Ref<Transform>(std::shared_ptr<Transform>(o, &o->transform_));
}

// ---------------- GameObject ----------------

GameObject::GameObject(Runtime& runtime, std::string name)
    : runtime_(&runtime), transform_(this), name_(std::move(name)) {}

GameObject::~GameObject() {
    // Behaviours are shared and may outlive the object; clearing the link makes later access throw
    // MissingReference instead of following a dangling pointer.
    for (auto& b : behaviours_)
        b->object_ = nullptr;
}

// Only updates flags; callers compare before and after to decide on notification. A child switched
// off itself stays inactive when its parent becomes active.
void GameObject::refreshActiveInHierarchy(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    for (GameObject* c : children_)
        c->refreshActiveInHierarchy(activeInHierarchy_);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active)
        return;
    bool was = activeInHierarchy_;
    activeSelf_ = active;
    refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
    // Under an inactive parent, the object's own switch changes nothing effective, so the runtime
    // is not told.
    if (was == activeInHierarchy_)
        return;
    if (activeInHierarchy_)
        runtime_->objectActivated(*this);
    else
        runtime_->objectDeactivated(*this);
}

void GameObject::setTag(std::string tag) {
    if (tag_ == tag)
        return;
    tag_ = std::move(tag);
    runtime_->structureChanged();
}

void GameObject::destroy() {
    if (destroyPending_)
        return;
    runtime_->requestDestroy(*this);
}

void GameObject::attachBehaviour(std::shared_ptr<Behaviour> b) {
    b->object_ = this;
    // The reference is taken before the move empties the pointer, and the object link is set
    // before the runtime sees the behaviour.
    Behaviour& ref = *b;
    behaviours_.push_back(std::move(b));
    runtime_->behaviourAdded(ref);
}

// ---------------- Behaviour ----------------

GameObject& Behaviour::gameObject() const {
    if (!object_)
        throw MissingReference("behaviour is not attached to a live object");
    return *object_;
}

Runtime& Behaviour::runtime() const {
    return gameObject().runtime();
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy() && !object_->destroyPending();
}

void Behaviour::setEnabled(bool on) {
    if (enabled_ == on)
        return;
    enabled_ = on;
    // A detached behaviour just stores the flag, because runtime() would throw without an object.
    if (object_)
        runtime().behaviourEnabledChanged(*this);
}

bool Behaviour::call(std::string_view name, const OpArg& arg) {
    Runtime& r = runtime();
    const Operation* op = r.operationsOf(*this).find(name);
    if (!op) {
        r.log().error(fmt::format("{} on '{}' has no operation '{}'", typeName(*this),
                                  gameObject().name(), name));
        return false;
    }
    // Kinds must match exactly: an int 3 given to a float operation is refused, not converted. The
    // check relies on ArgKind listing its values in the same order as the OpArg alternatives.
    if (op->kind != argKindOf(arg)) {
        r.log().error(fmt::format("operation '{}' on '{}' takes {}, was given {}", name,
                                  gameObject().name(), argKindName(op->kind),
                                  argKindName(argKindOf(arg))));
        return false;
    }
    bool ok = true;
    // An exception derived from std::exception is reported and turned into a false result, so it
    // does not unwind into the caller.
    try {
        op->call(*this, arg);
    } catch (const std::exception& e) {
        r.reportFault(this, op->name.c_str(), e);
        ok = false;
    }
    return ok;
}

void Behaviour::Invoke(std::string_view name, float delay) {
    // The -1 stands where InvokeRepeating passes its repeat rate.
    runtime().scheduleCall(*this, name, delay, -1);
}

void Behaviour::InvokeRepeating(std::string_view name, float delay, float rate) {
    runtime().scheduleCall(*this, name, delay, rate);
}

void Behaviour::CancelInvoke() {
    runtime().cancelCalls(*this, {});
}
void Behaviour::CancelInvoke(std::string_view name) {
    runtime().cancelCalls(*this, name);
}
bool Behaviour::IsInvoking(std::string_view name) const {
    return runtime().hasCall(*this, name);
}

void Behaviour::StartCoroutine(Sequence sequence) {
    runtime().startSequence(*this, std::move(sequence));
}

bool Behaviour::StartCoroutine(std::string_view name) {
    // Accepts any operation that takes no argument; one added with addSequence creates its
    // sequence and hands it to the other overload.
    return call(name);
}

void Behaviour::StopAllCoroutines() {
    runtime().stopSequences(*this);
}

void OpBinding::invoke() const {
    // Does nothing when the target is gone, and drops the result of the call, so failures show
    // only through the runtime's reporting.
    if (Behaviour* b = target.get())
        b->call(name, arg);
}

const char* argKindName(ArgKind kind) {
    switch (kind) {
    case ArgKind::None:
        return "no argument";
    case ArgKind::Int:
        return "an int";
    case ArgKind::Float:
        return "a float";
    case ArgKind::String:
        return "a string";
    }
    return "?";
}

} // namespace berm
