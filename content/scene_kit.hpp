#pragma once
// Small builders the scene files share: panels, texts, images, buttons bound
// to operations, loading objects and the shared picture and sound assets.
#include <string>

#include "platform/kits/tween.hpp"
#include "platform/runtime/audio.hpp"
#include "platform/runtime/object.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/ui.hpp"

namespace content::kit {

// A plain object under `parent` (or at the root), active unless told otherwise.
berm::GameObject& object(berm::Runtime& rt, const std::string& name,
                         berm::Transform* parent = nullptr, bool active = true);
// A UI panel (object with a RectTransform), inactive unless told otherwise.
berm::GameObject& panel(berm::Runtime& rt, const std::string& name, berm::Transform* parent,
                        bool active = false);
berm::Text& text(berm::Runtime& rt, const std::string& name, berm::Transform* parent,
                 const std::string& value = {}, bool active = true);
berm::Image& image(berm::Runtime& rt, const std::string& name, berm::Transform* parent,
                   const berm::SpriteHandle& sprite = {}, bool active = true);
// A button with an image, bound to `op` (with `arg`) on `target`.
berm::Button& button(berm::Runtime& rt, const std::string& name, berm::Transform* parent,
                     berm::Behaviour& target, const std::string& op, berm::OpArg arg = {},
                     bool active = true);
// Adds one more binding to a button.
void bind(berm::Button& b, berm::Behaviour& target, const std::string& op, berm::OpArg arg = {});
// The screen's canvas, the root of its panels.
berm::GameObject& canvas(berm::Runtime& rt, const std::string& name = "Canvas");

// A loading object (inactive): a loading screen with one bar and a LoadingManager
// that loads `sceneIndex` `wait` seconds after it becomes active.
berm::GameObject& loadingScreen(berm::Runtime& rt, const std::string& name, berm::Transform* parent,
                                int sceneIndex, float wait = 1.5f);
// A loading object (inactive) with a laodingScene: switches as soon as the scene is ready.
berm::GameObject& quickLoading(berm::Runtime& rt, const std::string& name, berm::Transform* parent,
                               int sceneIndex);

// The shared picture and sound assets, made once per name.
berm::SpriteHandle sprite(const std::string& name);
berm::AudioClipHandle clip(const std::string& name, float seconds = 1);

// A tween on `object` that replays its entrance when restarted.
berm::TweenAnimation& tween(berm::GameObject& object, float delay = 0);

} // namespace content::kit
