/*
 * Creates the objects, widgets and loading panels that scene builders assemble, and returns a
 * reference to each for further setup. The panel, text and image builders go through object(),
 * which applies name, parent and active state, then add a RectTransform; button builds on image in
 * turn. Pictures and sounds come from two per-name caches guarded by one mutex, so repeated
 * requests share the same handle.
 */
#include "content/scene_kit.hpp"

#include <map>
#include <mutex>

#include "screens/laoding_scene.hpp"
#include "screens/loading_manager.hpp"

namespace content::kit {

berm::GameObject& object(berm::Runtime& rt, const std::string& name, berm::Transform* parent,
                         bool active) {
    berm::GameObject& o = rt.createObject(name, parent);
    // Deactivation happens before the calling builder adds its components, so they are attached to
    // an object that is already inactive.
    if (!active)
        o.setActive(false);
    return o;
}

berm::GameObject& panel(berm::Runtime& rt, const std::string& name, berm::Transform* parent,
                        bool active) {
    berm::GameObject& o = object(rt, name, parent, active);
    o.addComponent<berm::RectTransform>();
    return o;
}

berm::Text& text(berm::Runtime& rt, const std::string& name, berm::Transform* parent,
                 const std::string& value, bool active) {
    berm::GameObject& o = object(rt, name, parent, active);
    o.addComponent<berm::RectTransform>();
    berm::Text& t = o.addComponent<berm::Text>();
    t.text = value;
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
    // Appends to the click list, so earlier bindings stay and one button can drive several
    // targets. The operation is a plain string, so the compiler does not check it against the
    // target.
    b.onClick.bindings.push_back({target.ref<berm::Behaviour>(), op, std::move(arg)});
}

berm::Button& button(berm::Runtime& rt, const std::string& name, berm::Transform* parent,
                     berm::Behaviour& target, const std::string& op, berm::OpArg arg, bool active) {
    // The picture name is derived from the button name, for instance "button PauseButton", so
    // buttons with equal names share one cached sprite.
    berm::Image& face = image(rt, name, parent, sprite("button " + name), active);
    berm::Button& b = face.gameObject().addComponent<berm::Button>();
    bind(b, target, op, std::move(arg));
    return b;
}

berm::GameObject& canvas(berm::Runtime& rt, const std::string& name) {
    berm::GameObject& o = rt.createObject(name);
    o.addComponent<berm::Canvas>();
    o.addComponent<berm::RectTransform>();
    return o;
}

berm::GameObject& loadingScreen(berm::Runtime& rt, const std::string& name, berm::Transform* parent,
                                int sceneIndex, float wait) {
    berm::GameObject& o = panel(rt, name, parent);
    image(rt, "Background", &o.transform(), sprite("loading background"));
    berm::Image& bar = image(rt, "LoadingBar", &o.transform(), sprite("loading bar"));
    bar.type = berm::ImageType::Filled;
    bar.setFillAmount(0);
    text(rt, "LoadingText", &o.transform(), "LOADING...");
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
    // Indexing inserts an empty handle for a new name, and the test below then fills it. The lock
    // covers both steps, so two threads cannot build the same name twice.
    auto& s = cache[name];
    if (!s)
        s = berm::makeSprite(name, {256, 256});
    return s;
}

berm::AudioClipHandle clip(const std::string& name, float seconds) {
    static std::map<std::string, berm::AudioClipHandle> cache;
    std::lock_guard lock(cacheMutex);
    // The name alone is the key, so seconds counts just on the first request: clip("x", 10) after
    // clip("x") returns the one-second clip.
    auto& c = cache[name];
    if (!c)
        c = berm::makeAudioClip(name, seconds);
    return c;
}

berm::TweenAnimation& tween(berm::GameObject& o, float delay) {
    auto& t = o.addComponent<berm::TweenAnimation>();
    t.delay = delay;
    return t;
}

} // namespace content::kit
