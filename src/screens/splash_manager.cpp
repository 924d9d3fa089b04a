/*
 * Loads the startMenu scene when the Invoke made in Start fires.
 */
#include "screens/splash_manager.hpp"

#include "platform/runtime/runtime.hpp"

void SplashManager::startGame() {
    runtime().LoadScene("startMenu");
}
