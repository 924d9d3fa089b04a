/*
 * Translates SDL events into the runtime's input model. handle() takes events one at a time and
 * passes on keys, pointer, touches and controller buttons at once, while update() runs after them
 * once a frame and works out the axes from the sticks, triggers and eased steering keys.
 * Controllers are opened and closed as their device events arrive, and the map owns the open
 * handles. releaseAll() drops held input, including a boost that was pressed but not yet released.
 */
#include "app/window/input_feed.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "bike/nos.hpp"

namespace app {

namespace {

// Turns a raw axis value into -1 to 1 with a dead zone. What lies beyond the zone is rescaled to
// start at 0, so there is no jump at its edge: 0.59 becomes (0.59 - 0.18) / 0.82 = 0.5. The clamp
// is for the raw minimum of -32768, which divides to slightly less than -1.
float stick(Sint16 raw) {
    float v = static_cast<float>(raw) / 32767.0f;
    constexpr float dead = 0.18f;
    if (std::abs(v) < dead)
        return 0;
    return std::clamp((v - std::copysign(dead, v)) / (1 - dead), -1.f, 1.f);
}

// Each list ends in a null pointer, which is where the loop in button() stops. The lists are
// static, so the returned pointer stays valid; a button without keys gives null.
const char* const* keysFor(SDL_GameControllerButton b) {
    static const char* const brake[] = {"x", "space", nullptr};
    static const char* const camera[] = {"c", nullptr};
    static const char* const reverse[] = {"v", nullptr};
    static const char* const left[] = {"q", nullptr};
    static const char* const right[] = {"e", nullptr};
    static const char* const restart[] = {"r", nullptr};
    static const char* const pause[] = {"escape", nullptr};
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
        return brake;
    case SDL_CONTROLLER_BUTTON_Y:
        return camera;
    case SDL_CONTROLLER_BUTTON_X:
        return reverse;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return left;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return right;
    case SDL_CONTROLLER_BUTTON_BACK:
        return restart;
    case SDL_CONTROLLER_BUTTON_START:
        return pause;
    default:
        return nullptr;
    }
}

} // namespace

// SDL's own key names in lower case, so "Left Shift" becomes "left shift". The lambda takes
// unsigned char because std::tolower is undefined for negative values.
std::string keyName(SDL_Keycode key) {
    const char* name = SDL_GetKeyName(key);
    if (!name || !*name)
        return {};
    std::string n(name);
    std::transform(n.begin(), n.end(), n.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return n;
}

InputFeed::~InputFeed() {
    for (auto& [id, c] : controllers_)
        SDL_GameControllerClose(c);
}

// A device index is only good for opening; the map is keyed by the instance id, which the removal
// event carries.
void InputFeed::openController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex))
        return;
    if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) {
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        // SDL counts opens of the same controller. When the id is already in the map, this close
        // gives back the extra open and leaves the stored handle valid.
        if (!controllers_.emplace(id, c).second)
            SDL_GameControllerClose(c);
    }
}

void InputFeed::button(berm::Runtime& runtime, SDL_GameControllerButton b, bool down) {
    if (b == SDL_CONTROLLER_BUTTON_B) {
        // Boost is an on-screen button in the game: press and release it.
        if (down != boostHeld_)
            for (auto* n : runtime.findObjectsOfType<nos>())
                n->call(down ? "press" : "release");
        // Remembered so that a repeated state sends no second call and releaseAll() knows whether
        // a release is still owed.
        boostHeld_ = down;
        return;
    }
    if (const char* const* keys = keysFor(b))
        for (; *keys; ++keys)
            down ? runtime.input().keyDown(*keys) : runtime.input().keyUp(*keys);
}

bool InputFeed::handle(berm::Runtime& runtime, const SDL_Event& e, int windowWidth,
                       int windowHeight, bool keyboardToGame) {
    berm::Input& in = runtime.input();
    // SDL counts y down from the top and the runtime up from the bottom: in a window 720 high, y =
    // 100 becomes 620.
    auto point = [windowHeight](float x, float y) {
        return berm::Vec2(x, static_cast<float>(windowHeight) - y);
    };
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // The system's auto-repeat is dropped, since the key is already down, but it still counts
        // as input.
        if (e.key.repeat)
            return true;
        std::string name = keyName(e.key.keysym.sym);
        if (name.empty())
            return true;
        // Only presses depend on keyboardToGame. Releases go through regardless, so a key held
        // while the keyboard is taken from the game does not stay down.
        if (e.type == SDL_KEYDOWN && keyboardToGame) {
            in.keyDown(name);
            steering_.key(name, true);
        } else if (e.type == SDL_KEYUP) {
            in.keyUp(name);
            steering_.key(name, false);
        }
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT)
            in.pointerDown(point(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        return true;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT)
            in.pointerUp(point(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        return true;
    case SDL_MOUSEMOTION:
        in.pointerMove(point(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions are shares of the window.
        const berm::Vec2 at = point(e.tfinger.x * static_cast<float>(windowWidth),
                                    e.tfinger.y * static_cast<float>(windowHeight));
        const long id = static_cast<long>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
            in.touchDown(id, at);
            // The first finger shows that there is a touch screen, whatever the platform reported
            // at the start.
            runtime.app().touchScreen = true;
        } else if (e.type == SDL_FINGERMOTION) {
            in.touchMove(id, at);
        } else {
            in.touchUp(id, at);
        }
        return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // In this event `which` is a device index; in the removal event below it is an instance
        // id.
        openController(e.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = controllers_.find(e.cdevice.which);
        if (it != controllers_.end()) {
            SDL_GameControllerClose(it->second);
            controllers_.erase(it);
            // A stick held while its controller is unplugged would otherwise leave its last value:
            // with no controllers update() does not touch "Vertical", and feed() clears
            // "Horizontal" only if the keys had set it.
            in.clearAxis("Horizontal");
            in.clearAxis("Vertical");
        }
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        button(runtime, static_cast<SDL_GameControllerButton>(e.cbutton.button),
               e.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    default:
        return false;
    }
}

void InputFeed::update(berm::Runtime& runtime, double realDelta) {
    steering_.update(static_cast<float>(realDelta));
    float h = 0, v = 0;
    // Several controllers add up; the sums are clamped when they are set as axes.
    for (auto& [id, c] : controllers_) {
        h += stick(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX));
        // SDL's stick y is positive downwards, so pushing up is negated to give a positive pedal.
        float pedal =
            std::max(-stick(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY)), 0.f);
        float rt =
            std::max(stick(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT)), 0.f);
        float lt =
            std::max(stick(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT)), 0.f);
        float back = std::max(stick(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY)), 0.f);
        // On each side the stronger of stick and trigger counts, and back is taken from forward:
        // right trigger 0.8 with the stick pulled down to 0.3 gives 0.5.
        v += std::max(pedal, rt) - std::max(back, lt);
    }
    berm::Input& in = runtime.input();
    // A resting stick leaves the steering to the keys, eased; with neither the
    // axis is the runtime's own again.
    if (h != 0)
        in.setAxis("Horizontal", std::clamp(h, -1.f, 1.f));
    else
        steering_.feed(in);
    // Without a controller "Vertical" is left to the runtime's keys.
    if (controllers_.empty())
        return;
    if (v == 0)
        in.clearAxis("Vertical");
    else
        in.setAxis("Vertical", std::clamp(v, -1.f, 1.f));
}

void InputFeed::releaseAll(berm::Runtime& runtime) {
    runtime.input().releaseAll();
    steering_.releaseAll();
    if (boostHeld_)
        for (auto* n : runtime.findObjectsOfType<nos>())
            n->call("release");
    boostHeld_ = false;
}

} // namespace app
