#pragma once
// Base of single-instance components that survive scene changes. `Instance`
// is the cached instance, else the first T in the loaded scenes (then cached).
// Creation marks the object persistent and removes any later copy, so the one
// that came first (usually from an earlier scene) stays.
#include "platform/runtime/ref.hpp"
#include "platform/runtime/runtime.hpp"

template <class T> class Singleton : public berm::Behaviour {
public:
    static T* Instance(berm::Runtime& runtime) {
        if (T* cached = instance.get(); cached && &cached->runtime() == &runtime)
            return cached;
        T* found = runtime.template findObjectOfType<T>(true);
        instance = found ? found->template ref<T>() : berm::Ref<T>();
        return found;
    }

    void Awake() override {
        runtime().dontDestroyOnLoad(gameObject());
        auto all = runtime().template findObjectsOfType<T>(true);
        for (size_t i = 1; i < all.size(); ++i)
            all[i]->gameObject().destroy();
    }

protected:
    static inline berm::Ref<T> instance;
};
