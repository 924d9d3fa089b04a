/*
 * Start registers this component as the shared instance, or destroys its object when another live
 * copy in the same runtime holds that place; Update then keeps or destroys the object by scene
 * index.
 */
#include "screens/music_manager.hpp"

#include "platform/runtime/runtime.hpp"

void MusicManager::Start() {
    MusicManager* registered = instance.get();
    // One left registered by another game (tests run several) does not count.
    if (registered && registered != this && registered->hasObject() &&
        &registered->runtime() == &runtime()) {
        gameObject().destroy();
        return;
    }
    instance = ref<MusicManager>();
}

void MusicManager::Update() {
    // A copy already marked for destruction must not be made persistent.
    if (gameObject().destroyPending() || instance.get() != this)
        return;
    if (runtime().activeSceneIndex() <= kLastKeptScene)
        runtime().dontDestroyOnLoad(gameObject());
    else
        gameObject().destroy();
}
