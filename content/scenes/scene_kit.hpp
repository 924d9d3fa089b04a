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
// A button with an image and a label made from its name ("PlayButton": "PLAY"), bound to `op` (with
// `arg`) on `target`.
berm::Button& button(berm::Runtime& rt, const std::string& name, berm::Transform* parent,
                     berm::Behaviour& target, const std::string& op, berm::OpArg arg = {},
                     bool active = true);
// The face and label a button made by `button` has, for an object made elsewhere.
void buttonFace(berm::GameObject& o);
// Adds one more binding to a button.
void bind(berm::Button& b, berm::Behaviour& target, const std::string& op, berm::OpArg arg = {});
// The screen's canvas, the root of its panels.
berm::GameObject& canvas(berm::Runtime& rt, const std::string& name = "Canvas");

// ---- layout ----
// Every element is made with an automatic rectangle. `place` gives it an explicit
// one; `arrange` then lays out what is still automatic: a panel on a canvas covers
// the 1280 x 720 screen, its leading texts and images stack at the top as its
// header and the rest (buttons, sliders, sub-panels...) sit in a centred grid
// below; a sub-panel takes the size of what it holds. A button's text child
// covers it, an image child is a badge at its top-right corner.
enum class Anchor { Centre, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight };
inline constexpr berm::Vec2 kScreenSize{1280, 720};
inline constexpr berm::Vec2 kButtonSize{320, 70};
inline constexpr int kTextSize = 28; // the size of the kit's texts

// Places `o` with `size` at `anchor` of its parent's rectangle. `offset` moves it
// inwards from a side it is anchored to (a Left/Right/corner x, a Top/Bottom/corner
// y) and otherwise right (x) and up (y) from the middle.
void place(berm::GameObject& o, berm::Vec2 size, Anchor anchor = Anchor::Centre,
           berm::Vec2 offset = {0, 0});
inline void place(const berm::Behaviour& c, berm::Vec2 size, Anchor anchor = Anchor::Centre,
                  berm::Vec2 offset = {0, 0}) {
    place(c.gameObject(), size, anchor, offset);
}
// Dims what is behind a dialog panel that covers the screen, and marks it as a
// dialog: `arrange` draws it over the screen's other panels.
void backdrop(berm::GameObject& dialog);
// The mark `backdrop` leaves on a dialog.
class Dialog : public berm::Behaviour {};
// Lays out every automatic element under `root` (a canvas or a panel). On a
// canvas it also stacks the screens one over the other: the canvas's plain
// panels first, then its dialogs, then its loading screens, each group in the
// order it was made. An automatic layout that would not fit its panel is made
// smaller until it does.
void arrange(berm::GameObject& root);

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
