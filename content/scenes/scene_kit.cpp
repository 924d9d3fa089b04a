/*
 * Builds the pieces a scene's UI is put together from: each builder creates an object under the
 * given parent, attaches its components and returns a reference the caller can go on adjusting.
 * Elements leave here with an untouched rectangle unless they cover a canvas or are placed, and
 * the layout pass recognises that rectangle as its own to fill, so explicit placement has to come
 * before `arrange`. Buttons add a face, a label derived from the object's name and a binding to an
 * operation on a behaviour. Pictures and sounds come from two caches keyed by name that share one
 * mutex.
 */
#include "content/scenes/scene_kit.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <mutex>
#include <vector>

#include "screens/laoding_scene.hpp"
#include "screens/loading_manager.hpp"

namespace content::kit {

namespace {

constexpr int kLabelSize = 24;
const berm::Color kButtonFace{0.15f, 0.42f, 0.80f, 1};
const berm::Color kButtonLabel = berm::Color::white();

// "GarageBackButton" -> "GARAGE BACK", "Star3" -> "STAR 3".
std::string labelOf(std::string name) {
    const std::string suffix = "Button";
    // The strict size test keeps an object named just "Button" from ending up with an empty label.
    if (name.size() > suffix.size() && name.ends_with(suffix))
        name.erase(name.size() - suffix.size());
    // A last word that says it all: "GarageBackButton" -> "BACK".
    for (const char* word : {"Back", "Close", "Home", "Restart", "Yes", "No", "Ok", "Later"})
        if (name.size() > std::string_view(word).size() && name.ends_with(word) &&
            std::isupper(static_cast<unsigned char>(word[0])))
            name = word;
    std::string out;
    for (std::size_t k = 0; k < name.size(); ++k) {
        // The character functions need a non-negative value, and a plain char may be negative for
        // non-ASCII bytes.
        const auto c = static_cast<unsigned char>(name[k]);
        if (k > 0) {
            const auto p = static_cast<unsigned char>(name[k - 1]);
            // Only a lower-to-upper or letter-to-digit step starts a new word, so "Level10"
            // becomes "LEVEL 10" and a run of capitals stays together.
            if ((std::isupper(c) && std::islower(p)) || (std::isdigit(c) && std::isalpha(p)))
                out += ' ';
        }
        out += static_cast<char>(std::toupper(c));
    }
    return out;
}

} // namespace

berm::GameObject& object(berm::Runtime& rt, const std::string& name, berm::Transform* parent,
                         bool active) {
    berm::GameObject& o = rt.createObject(name, parent);
    if (!active)
        o.setActive(false);
    return o;
}

berm::GameObject& panel(berm::Runtime& rt, const std::string& name, berm::Transform* parent,
                        bool active) {
    berm::GameObject& o = object(rt, name, parent, active);
    // The size set below also takes a screen out of the automatic layout: left at its default, it
    // would be packed into the canvas's grid like any small element.
    auto& r = o.addComponent<berm::RectTransform>();
    // A screen's panel covers the screen; a panel inside one is laid out by `arrange`.
    if (parent && parent->gameObject().getComponent<berm::Canvas>())
        r.sizeDelta = kScreenSize;
    return o;
}

berm::Text& text(berm::Runtime& rt, const std::string& name, berm::Transform* parent,
                 const std::string& value, bool active) {
    berm::GameObject& o = object(rt, name, parent, active);
    o.addComponent<berm::RectTransform>();
    berm::Text& t = o.addComponent<berm::Text>();
    t.text = value;
    // The layout compares against this size: a panel's first leading text still at it is taken for
    // the title and enlarged, so another size set by the caller opts out.
    t.fontSize = kTextSize;
    return t;
}

berm::Image& image(berm::Runtime& rt, const std::string& name, berm::Transform* parent,
                   const berm::SpriteHandle& picture, bool active) {
    berm::GameObject& o = object(rt, name, parent, active);
    o.addComponent<berm::RectTransform>();
    berm::Image& i = o.addComponent<berm::Image>();
    i.sprite = picture;
    return i;
}

void bind(berm::Button& b, berm::Behaviour& target, const std::string& op, berm::OpArg arg) {
    // Appending keeps earlier bindings, so one button can start a level and also show a dialog.
    b.onClick.bindings.push_back({target.ref<berm::Behaviour>(), op, std::move(arg)});
}

void buttonFace(berm::GameObject& o) {
    berm::Image& face = o.addComponent<berm::Image>();
    face.sprite = sprite("button " + o.name());
    face.color = kButtonFace;
    // The label sits on the button object itself, not on a child; the layout clears it when the
    // button also has a text child.
    berm::Text& label = o.addComponent<berm::Text>();
    label.text = labelOf(o.name());
    label.fontSize = kLabelSize;
    label.color = kButtonLabel;
}

berm::Button& button(berm::Runtime& rt, const std::string& name, berm::Transform* parent,
                     berm::Behaviour& target, const std::string& op, berm::OpArg arg, bool active) {
    berm::GameObject& o = object(rt, name, parent, active);
    o.addComponent<berm::RectTransform>();
    buttonFace(o);
    berm::Button& b = o.addComponent<berm::Button>();
    bind(b, target, op, std::move(arg));
    return b;
}

berm::GameObject& canvas(berm::Runtime& rt, const std::string& name) {
    berm::GameObject& o = rt.createObject(name);
    o.addComponent<berm::Canvas>();
    o.addComponent<berm::RectTransform>().sizeDelta = kScreenSize;
    return o;
}

berm::GameObject& loadingScreen(berm::Runtime& rt, const std::string& name, berm::Transform* parent,
                                int sceneIndex, float wait) {
    berm::GameObject& o = panel(rt, name, parent);
    berm::Image& back = image(rt, "Background", &o.transform(), sprite("loading background"));
    back.color = {0.07f, 0.08f, 0.11f, 1};
    place(back, kScreenSize);
    berm::Image& bar = image(rt, "LoadingBar", &o.transform(), sprite("loading bar"));
    bar.type = berm::ImageType::Filled;
    bar.setFillAmount(0);
    bar.color = {1.0f, 0.62f, 0.10f, 1};
    // On a 720-high panel the bar's centre lands at -(360 - 12) + 120 = -228. The panel must
    // already have its size, since placement reads the parent's rectangle.
    place(bar, {640, 24}, Anchor::Bottom, {0, 120});
    place(text(rt, "LoadingText", &o.transform(), "LOADING..."), {640, 60}, Anchor::Bottom,
          {0, 160});
    // This component also marks the panel as a loading screen, which `arrange` stacks above the
    // canvas's other panels.
    auto& loader = o.addComponent<LoadingManager>();
    loader.LoadingBars.push_back(bar.ref<berm::Image>());
    loader.LoadingSceneIndex = sceneIndex;
    loader.wait = wait;
    return o;
}

berm::GameObject& quickLoading(berm::Runtime& rt, const std::string& name, berm::Transform* parent,
                               int sceneIndex) {
    berm::GameObject& o = panel(rt, name, parent);
    berm::Image& bar = image(rt, "LoadingBar", &o.transform(), sprite("loading bar"));
    bar.type = berm::ImageType::Filled;
    bar.setFillAmount(0);
    bar.color = {1.0f, 0.62f, 0.10f, 1};
    place(bar, {640, 24}, Anchor::Bottom, {0, 120});
    auto& loader = o.addComponent<laodingScene>();
    loader._LoadingBar = bar.ref<berm::Image>();
    loader.LoadingSceneIndex = sceneIndex;
    return o;
}

namespace {
// Assets are immutable and shared; the caches only save rebuilding them per scene.
std::mutex cacheMutex;
} // namespace

berm::SpriteHandle sprite(const std::string& name) {
    static std::map<std::string, berm::SpriteHandle> cache;
    std::lock_guard lock(cacheMutex);
    // A new name inserts an empty handle, which the check below fills while the lock is still
    // held, so two threads can't both build the same picture.
    auto& s = cache[name];
    if (!s)
        s = berm::makeSprite(name, {256, 256});
    return s;
}

// The length counts only on the first call for a name: after clip("horn", 1), clip("horn", 3)
// still returns the one-second clip.
berm::AudioClipHandle clip(const std::string& name, float seconds) {
    static std::map<std::string, berm::AudioClipHandle> cache;
    std::lock_guard lock(cacheMutex);
    auto& c = cache[name];
    if (!c)
        c = berm::makeAudioClip(name, seconds);
    return c;
}

berm::TweenAnimation& tween(berm::GameObject& o, float delay) {
    // Each call adds another component, so call this once per object.
    auto& t = o.addComponent<berm::TweenAnimation>();
    t.delay = delay;
    return t;
}

} // namespace content::kit
