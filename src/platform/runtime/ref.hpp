#pragma once
// Editor-set references: handles that read as empty once their target is destroyed.
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/runtime/errors.hpp"

namespace berm {

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& target) : target_(target) {}
    Ref(const std::weak_ptr<T>& target) : target_(target) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : target_(other.weak()) {}

    // The target, or nullptr when the reference is empty or its target is gone.
    T* get() const { return target_.lock().get(); }
    explicit operator bool() const { return !target_.expired(); }
    bool empty() const { return target_.expired(); }

    // Dereferencing an empty reference is a content fault: it throws
    // MissingReference, which the runtime turns into one logged error.
    T* operator->() const { return &deref(); }
    T& operator*() const { return deref(); }

    std::weak_ptr<T> weak() const { return target_; }
    std::shared_ptr<T> lock() const { return target_.lock(); }
    void reset() { target_.reset(); }

    template <class U> bool operator==(const Ref<U>& other) const { return get() == other.get(); }
    bool operator==(std::nullptr_t) const { return empty(); }

private:
    T& deref() const {
        T* p = get();
        if (!p)
            throw MissingReference(std::string("empty reference to ") + typeName());
        return *p;
    }
    static const char* typeName();
    std::weak_ptr<T> target_;
};

// A short readable name for error messages, overridable per type.
template <class T> struct RefTypeName {
    static const char* name() { return "object"; }
};
template <class T> const char* Ref<T>::typeName() { return RefTypeName<T>::name(); }

// Casts a reference to a behaviour subtype; empty when the target is of another type.
template <class To, class From> Ref<To> refCast(const Ref<From>& from) {
    return Ref<To>(std::dynamic_pointer_cast<To>(from.lock()));
}

} // namespace berm
