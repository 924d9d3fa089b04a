#pragma once
// Scene objects, their transforms and their behaviours.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/runtime/math.hpp"
#include "platform/runtime/operations.hpp"
#include "platform/runtime/ref.hpp"
#include "platform/runtime/sequence.hpp"

namespace berm {

class Runtime;
class GameObject;
class Behaviour;
class Collider;
struct Collision;

enum class Space { Self, World };

// Position, rotation and scale of an object relative to its parent, and the
// parent/child links of the hierarchy. Every object has exactly one.
class Transform {
public:
    GameObject& gameObject() const { return *owner_; }
    const std::string& name() const;

    // World space.
    Vec3 position() const;
    void setPosition(const Vec3& p);
    Quat rotation() const;
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return berm::eulerAngles(rotation()); }
    void setEulerAngles(const Vec3& e) { setRotation(Euler(e)); }
    Vec3 lossyScale() const;

    // Parent space.
    const Vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p) {
        localPosition_ = p;
        touch();
    }
    const Quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q) {
        localRotation_ = glm::normalize(q);
        touch();
    }
    Vec3 localEulerAngles() const { return berm::eulerAngles(localRotation_); }
    void setLocalEulerAngles(const Vec3& e) {
        localRotation_ = Euler(e);
        touch();
    }
    const Vec3& localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s) {
        localScale_ = s;
        touch();
    }

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }
    Vec3 back() const { return -forward(); }

    // The latest change to the local pose or the parent of this transform or
    // of any of its parents: while it stays the same, so does the world pose.
    std::uint64_t changeStamp() const { return chainChangedAt(); }

    Mat4 localToWorld() const;
    Vec3 transformPoint(const Vec3& p) const;
    Vec3 inverseTransformPoint(const Vec3& p) const;
    Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

    // Turns so that forward points at `target` and up is as close to `worldUp` as possible.
    void lookAt(const Vec3& target, const Vec3& worldUp = kUp);
    void lookAt(const Transform& target, const Vec3& worldUp = kUp) {
        lookAt(target.position(), worldUp);
    }
    void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void rotate(const Vec3& axis, float degrees, Space space = Space::Self);
    void translate(const Vec3& delta, Space space = Space::Self);

    // Hierarchy.
    Transform* parent() const;
    // Keeps the world pose when `worldPositionStays`, else keeps the local values.
    void setParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    // Child by index; an index outside the children throws IndexOutOfRange.
    Transform& child(int index) const;
    Transform* find(std::string_view childName) const;
    Transform& root();
    bool isChildOf(const Transform& other) const; // true also for the transform itself
    // Every descendant, depth first, parents before their children.
    std::vector<Transform*> descendants() const;
    int siblingIndex() const;

    Ref<Transform> ref() const;

private:
    friend class GameObject;
    friend class Runtime;
    explicit Transform(GameObject* owner) : owner_(owner) {}
    // Marks the local pose or the parent as changed: the world pose kept for
    // this transform and every descendant is out of date from now on.
    void touch() { changedAt_ = ++clock_; }
    // The latest change to this transform or any of its parents.
    std::uint64_t chainChangedAt() const;

    GameObject* owner_;
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    // The world matrix, its inverse and the world rotation, kept from when
    // they were last worked out (at clock value `worldAt_`, `inverseAt_`,
    // `rotationAt_`; 0: never). A race reads the
    // same poses many times a frame, most of them unchanged since the last
    // read; each stays valid until a transform in its chain changes.
    static inline std::uint64_t clock_ = 0;
    std::uint64_t changedAt_ = 0;
    mutable std::uint64_t worldAt_ = 0;
    mutable std::uint64_t rotationAt_ = 0;
    mutable std::uint64_t inverseAt_ = 0;
    mutable Mat4 world_{1};
    mutable Mat4 inverseWorld_{1};
    mutable Quat worldRotation_{1, 0, 0, 0};
};

template <> struct RefTypeName<Transform> {
    static const char* name() { return "Transform"; }
};
template <> struct RefTypeName<GameObject> {
    static const char* name() { return "GameObject"; }
};

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    GameObject(Runtime& runtime, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Runtime& runtime() const { return *runtime_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    const std::string& layer() const { return layer_; }
    void setLayer(std::string layer) { layer_ = std::move(layer); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Takes effect at once: activation runs creation and enable steps in the
    // subtree, deactivation runs disable steps and stops the subtree's sequences.
    void setActive(bool active);

    // Destroyed at the end of the frame, with its children; from then on every
    // reference to it reads as empty.
    void destroy();
    bool destroyPending() const { return destroyPending_; }

    template <class T, class... Args> T& addComponent(Args&&... args);
    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    // Self first, then descendants depth first; inactive objects only when asked.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;

    const std::vector<std::shared_ptr<Behaviour>>& behaviours() const { return behaviours_; }
    Ref<GameObject> ref() { return Ref<GameObject>(shared_from_this()); }

    // Kept through scene loads (root objects only; a child keeps its root).
    bool persistent() const { return persistent_; }

private:
    friend class Transform;
    friend class Runtime;
    void attachBehaviour(std::shared_ptr<Behaviour> b);
    void refreshActiveInHierarchy(bool parentActive);

    Runtime* runtime_;
    Transform transform_;
    std::string name_;
    std::string tag_ = "Untagged";
    std::string layer_ = "Default";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool destroyStepsRun_ = false;
    bool persistent_ = false;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::shared_ptr<Behaviour>> behaviours_;
};

// A component that gives an object its behaviour. Every step is optional.
class Behaviour : public std::enable_shared_from_this<Behaviour> {
public:
    virtual ~Behaviour() = default;

    // Creation: once, when the object is first active in the hierarchy.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // First frame: once, before the first every-frame step.
    virtual void Start() {}
    // The empty defaults mark the behaviour, so that the frame loop stops
    // calling a step the behaviour does not have.
    virtual void Update() { idleSteps_ |= kIdleUpdate; }
    virtual void FixedUpdate() { idleSteps_ |= kIdleFixedUpdate; }
    virtual void LateUpdate() { idleSteps_ |= kIdleLateUpdate; }
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(Collision& /*collision*/) {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // The behaviour's public operations by name.
    virtual void listOperations(Operations& /*ops*/) {}

    GameObject& gameObject() const;
    Transform& transform() const { return gameObject().transform(); }
    Runtime& runtime() const;
    bool hasObject() const { return object_ != nullptr; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Runs operation `name` with `arg`; logs an error and does nothing when the
    // behaviour has no such operation or the argument is of the wrong kind.
    bool call(std::string_view name, const OpArg& arg = {});
    // Delayed and repeating calls by name, in scaled time.
    void Invoke(std::string_view name, float delay);
    void InvokeRepeating(std::string_view name, float delay, float rate);
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking(std::string_view name) const;

    // Starts a timed sequence owned by this behaviour; it runs at once until its first wait.
    void StartCoroutine(Sequence sequence);
    // Starts a sequence listed among the operations by name.
    bool StartCoroutine(std::string_view name);
    void StopAllCoroutines();

    template <class T> T* GetComponent() const { return gameObject().template getComponent<T>(); }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        return gameObject().template getComponentInChildren<T>(includeInactive);
    }
    template <class T> T* GetComponentInParent() const {
        return gameObject().template getComponentInParent<T>();
    }

    // A reference to this behaviour as a T; empty when it is not a T.
    template <class T = Behaviour> Ref<T> ref() {
        return Ref<T>(std::dynamic_pointer_cast<T>(shared_from_this()));
    }

    bool awakened() const { return awakened_; }
    bool started() const { return started_; }

private:
    friend class GameObject;
    friend class Runtime;
    GameObject* object_ = nullptr;
    bool enabled_ = true;
    bool awakened_ = false;
    bool started_ = false;
    // The enable step ran and its disable step has not yet: keeps them paired.
    bool enableSent_ = false;
    static constexpr uint8_t kIdleUpdate = 1, kIdleFixedUpdate = 2, kIdleLateUpdate = 4;
    uint8_t idleSteps_ = 0;
};

// Readable class name of a behaviour, for log lines.
std::string typeName(const Behaviour& b);

template <> struct RefTypeName<Behaviour> {
    static const char* name() { return "Behaviour"; }
};

// A binding set in the content: operation `name` with `arg` on `target`.
struct OpBinding {
    Ref<Behaviour> target;
    std::string name;
    OpArg arg;
    void invoke() const;
};

template <class C> void Operations::addSequence(std::string name, Sequence (C::*fn)()) {
    entries_.push_back({std::move(name), ArgKind::None, [fn](Behaviour& b, const OpArg&) {
                            b.StartCoroutine((static_cast<C&>(b).*fn)());
                        }});
}

// ---- templates ----

template <class T, class... Args> T& GameObject::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Behaviour, T>);
    auto component = std::make_shared<T>(std::forward<Args>(args)...);
    T& ref = *component;
    attachBehaviour(std::move(component));
    return ref;
}

template <class T> T* GameObject::getComponent() const {
    for (const auto& b : behaviours_)
        if (auto* t = dynamic_cast<T*>(b.get()))
            return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& b : behaviours_)
        if (auto* t = dynamic_cast<T*>(b.get()))
            out.push_back(t);
    return out;
}

template <class T> T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_)
        return nullptr;
    if (auto* t = getComponent<T>())
        return t;
    for (const GameObject* c : children_)
        if (auto* t = c->getComponentInChildren<T>(includeInactive))
            return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_)
        return out;
    for (T* t : getComponents<T>())
        out.push_back(t);
    for (const GameObject* c : children_)
        for (T* t : c->getComponentsInChildren<T>(includeInactive))
            out.push_back(t);
    return out;
}

template <class T> T* GameObject::getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (auto* t = o->getComponent<T>())
            return t;
    return nullptr;
}

} // namespace berm
