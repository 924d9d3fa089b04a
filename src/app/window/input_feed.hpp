#pragma once
// Feeds SDL's keyboard, pointer and game-controller events to the runtime's
// input model. Keys go by the runtime's key names ("a", "space", "left
// shift", "up", "f1"); the pointer is given in pixels from the bottom left.
// A game controller's left stick and triggers drive the "Horizontal" and
// "Vertical" axes, its buttons stand in for keys: A brake ("x" and "space"),
// B boost (the on-screen boost button), Y camera ("c"), X reverse ("c" is the
// camera, so "v"), bumpers weight shift ("q", "e"), Back restart ("r"),
// Start pause ("escape"). The steering keys ease the "Horizontal" axis in and
// out (input_feed_steering.hpp) while the controller's stick is at rest.
// Fingers on a touch screen are fed as touches, every one of them (SDL also
// lets the first finger move the pointer).
#include <SDL.h>

#include <map>
#include <string>

#include "app/window/input_feed_steering.hpp"
#include "platform/runtime/runtime.hpp"

namespace app {

// The runtime's name of an SDL key, or empty for a key it does not know.
std::string keyName(SDL_Keycode key);

class InputFeed {
public:
    InputFeed() = default;
    ~InputFeed();
    InputFeed(const InputFeed&) = delete;
    InputFeed& operator=(const InputFeed&) = delete;

    // Handles one event; the window's size turns window coordinates into the
    // runtime's bottom-left ones. Returns true when the event was input.
    bool handle(berm::Runtime& runtime, const SDL_Event& event, int windowWidth, int windowHeight,
                bool keyboardToGame);
    // Called once per frame, after the events: the axes, eased over the
    // `realDelta` seconds since the last frame.
    void update(berm::Runtime& runtime, double realDelta);
    // Focus lost: nothing stays held.
    void releaseAll(berm::Runtime& runtime);

private:
    void openController(int deviceIndex);
    void button(berm::Runtime& runtime, SDL_GameControllerButton b, bool down);

    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    bool boostHeld_ = false;
    KeySteering steering_;
};

} // namespace app
