/*
 * Paints the game's canvases into an ImGui draw list and then lets the pointer work the controls
 * just drawn. paint() goes from back to front: world-space canvases, the laid-out screen canvases,
 * then immediate labels. Along the way paintNode adds operable controls to walk.hits in drawing
 * order, and operate() searches that list from its end, so it must run last. Hover, press, drag
 * and focus are kept between frames, so a control's shade shows what operate() decided on the
 * previous frame. Panel openings and painted sprite textures are also kept, in opened_ and
 * pictures_.
 */
#include "app/ui/canvas_painter.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "app/render/scene_collector.hpp"
#include "app/ui/canvas_painter_icons.hpp"
#include "app/ui/minimap_painter.hpp"
#include "app/ui/sprite_art.hpp"
#include "app/ui/touch_controls_painter.hpp"

namespace app {

using berm::Color;

namespace {

// `shade` scales the colour channels and `alpha` the opacity, both clamped before rounding: 0.5 at
// shade 1.15 becomes 0.575 and so 147, while white stays 255.
ImU32 colourOf(const Color& c, float shade = 1, float alpha = 1) {
    auto channel = [shade](float v) {
        return static_cast<int>(std::clamp(v * shade, 0.f, 1.f) * 255.f + 0.5f);
    };
    return IM_COL32(channel(c.r), channel(c.g), channel(c.b),
                    static_cast<int>(std::clamp(c.a * alpha, 0.f, 1.f) * 255.f + 0.5f));
}

// Eases from 0 to 1 and slows down at the end.
float easeOut(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return 1 - (1 - t) * (1 - t);
}

// How far (reference pixels) an opening panel slides up into its place.
constexpr float kOpeningSlide = 18;

bool underCanvas(const berm::GameObject& object) {
    for (const berm::Transform* p = object.transform().parent(); p; p = p->parent())
        if (p->gameObject().getComponent<berm::Canvas>())
            return true;
    return false;
}

// The plain-colour drawing for an image that has no picture. Rounding applies to a whole image; a
// partial fill is drawn without it.
void fillImage(ImDrawList& list, const UiRect& r, const berm::Image& image, ImU32 colour,
               float rounding) {
    const float fill = image.type == berm::ImageType::Filled ? image.fillAmount() : 1.0f;
    if (fill <= 0)
        return;
    if (fill >= 1) {
        list.AddRectFilled({r.x, r.y}, {r.x + r.w, r.y + r.h}, colour, rounding);
        return;
    }
    switch (image.fillMethod) {
    case berm::FillMethod::Horizontal:
        list.AddRectFilled({r.x, r.y}, {r.x + r.w * fill, r.y + r.h}, colour);
        break;
    case berm::FillMethod::Vertical:
        list.AddRectFilled({r.x, r.y + r.h * (1 - fill)}, {r.x + r.w, r.y + r.h}, colour);
        break;
    case berm::FillMethod::Radial360: {
        // Clockwise from the top, as a pie clipped to the rectangle.
        ImVec2 c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
        // Half the diagonal is the distance to a corner, so a full pie covers the whole rectangle
        // and the clip trims the rest.
        float radius = std::sqrt(r.w * r.w + r.h * r.h) * 0.5f;
        list.PushClipRect({r.x, r.y}, {r.x + r.w, r.y + r.h}, true);
        const float start = -berm::kPi * 0.5f;
        list.PathLineTo(c);
        list.PathArcTo(c, radius, start, start + 2 * berm::kPi * fill,
                       std::max(8, static_cast<int>(48 * fill)));
        list.PathFillConvex(colour);
        list.PopClipRect();
        break;
    }
    }
}

// A picture in `r`, cut by the image's fill amount, tinted by `colour`.
void pictureImage(ImDrawList& list, const UiRect& r, const berm::Image& image, ImU32 colour,
                  ImTextureID texture) {
    const float fill = image.type == berm::ImageType::Filled ? image.fillAmount() : 1.0f;
    if (fill <= 0)
        return;
    if (fill >= 1) {
        list.AddImage(texture, {r.x, r.y}, {r.x + r.w, r.y + r.h}, {0, 0}, {1, 1}, colour);
        return;
    }
    switch (image.fillMethod) {
    case berm::FillMethod::Horizontal:
        // The texture coordinates are cut by the same share as the rectangle, so the picture is
        // uncovered rather than squeezed.
        list.AddImage(texture, {r.x, r.y}, {r.x + r.w * fill, r.y + r.h}, {0, 0}, {fill, 1},
                      colour);
        break;
    case berm::FillMethod::Vertical:
        list.AddImage(texture, {r.x, r.y + r.h * (1 - fill)}, {r.x + r.w, r.y + r.h}, {0, 1 - fill},
                      {1, 1}, colour);
        break;
    case berm::FillMethod::Radial360: {
        // A textured pie clockwise from the top, clipped to the rectangle; each
        // corner's texture coordinate follows from where it lies in `r`.
        const ImVec2 c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
        const float radius = std::sqrt(r.w * r.w + r.h * r.h) * 0.5f;
        const int segments = std::max(8, static_cast<int>(48 * fill));
        auto uv = [&r](ImVec2 p) { return ImVec2{(p.x - r.x) / r.w, (p.y - r.y) / r.h}; };
        list.PushClipRect({r.x, r.y}, {r.x + r.w, r.y + r.h}, true);
        // PrimReserve and the writes below go to the current draw command, so the texture has to
        // be set first; AddImage does this by itself.
        list.PushTextureID(texture);
        // Three indices per triangle; the vertices are the centre and segments + 1 points on the
        // rim. The counts must match exactly what is written below.
        list.PrimReserve(segments * 3, segments + 2);
        // Read after PrimReserve, which may restart the index count, and before the first
        // PrimWriteVtx, which moves it on.
        const auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
        list.PrimWriteVtx(c, uv(c), colour);
        const float start = -berm::kPi * 0.5f;
        for (int k = 0; k <= segments; ++k) {
            const float a =
                start + 2 * berm::kPi * fill * static_cast<float>(k) / static_cast<float>(segments);
            const ImVec2 p{c.x + std::cos(a) * radius, c.y + std::sin(a) * radius};
            list.PrimWriteVtx(p, uv(p), colour);
        }
        for (int k = 0; k < segments; ++k) {
            list.PrimWriteIdx(base);
            list.PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + k));
            list.PrimWriteIdx(static_cast<ImDrawIdx>(base + 2 + k));
        }
        list.PopTextureID();
        list.PopClipRect();
        break;
    }
    }
}

// Largest side of a picture's texture; a bigger rectangle stretches it.
constexpr int kPictureSide = 512;
// Textures kept before the cache starts again (a window resized many times).
constexpr std::size_t kPictureLimit = 256;

} // namespace

// What one paint call hands down to its helpers. It holds references, so it must not be kept past
// that call. `hits` is in drawing order, which operate() relies on.
struct CanvasPainter::Walk {
    berm::Runtime& runtime;
    ImDrawList& list;
    ImFont& font;
    float scale;
    double time;
    std::vector<Hit> hits;
    CanvasPainter& painter;
    ImFont* display = nullptr; // buttons, titles, big numbers
    bool fromSceneStart = false;
};

// Returns the share of its opening time a panel has been through, which may exceed 1. The map is
// keyed by address, and the stored reference is compared as well because a new object can get the
// address of a destroyed one.
float CanvasPainter::openingOf(Walk& walk, berm::GameObject& panel) {
    auto it = opened_.find(&panel);
    if (it == opened_.end() || it->second.object.get() != &panel) {
        Opened o;
        o.object = panel.ref();
        o.since = walk.time;
        // Decided when the panel is first met and then kept: one shown as the scene begins is open
        // at once and does not start fading when the scene grows older.
        o.fromStart = walk.fromSceneStart;
        it = opened_.insert_or_assign(&panel, o).first;
    }
    it->second.seen = true;
    if (it->second.fromStart)
        return 1;
    return static_cast<float>((walk.time - it->second.since) / kOpening);
}

// Returns null when there is nothing to show, and the callers then draw a plain rectangle. A
// picture is painted for its name and rounded size and reused until the cache is emptied.
ImTextureID CanvasPainter::pictureFor(const std::string& name, float w, float h) {
    // Written as a negated test so that NaN fails it too.
    if (!(w >= 1 && h >= 1) || !std::isfinite(w) || !std::isfinite(h))
        return nullptr;
    // Pictures are painted near the size they show at, in steps of 8 pixels so
    // a moving or resizing rectangle does not paint a new one every frame.
    const float fit = std::min(1.f, static_cast<float>(kPictureSide) / std::max(w, h));
    // 1024 by 256 is first halved to 512 by 128; a side of 100 rounds up to 104.
    auto side = [fit](float v) {
        return std::clamp(static_cast<int>(std::ceil(v * fit / 8)) * 8, 8, kPictureSide);
    };
    const auto key = std::make_tuple(name, side(w), side(h));
    auto it = pictures_.find(key);
    if (it == pictures_.end()) {
        if (pictures_.size() >= kPictureLimit)
            pictures_.clear();
        auto texture = std::make_unique<GpuTexture>();
        const SpritePicture picture = paintSprite(name, std::get<1>(key), std::get<2>(key));
        texture->upload(picture.width, picture.height, picture.rgba);
        it = pictures_.emplace(key, std::move(texture)).first;
    }
    // A texture that came out empty stays in the cache, so a name without a picture is not painted
    // again each frame.
    if (it->second->empty())
        return nullptr;
    return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(it->second->id()));
}

// Projects the canvas's direct children as points and paints them flat on the screen. Their
// positions follow the camera; the distance sets their drawing order and is not passed on to their
// size.
void CanvasPainter::paintWorldCanvas(Walk& walk, berm::Canvas& canvas, float width, float height) {
    berm::Camera* cam = activeCamera(walk.runtime);
    if (!cam || width < 1 || height < 1)
        return;
    const berm::Transform& t = cam->transform();
    // Keeps near above zero and far beyond near whatever the camera holds: both the projection and
    // the division by clip.w depend on it.
    const float nearClip = std::max(0.01f, cam->nearClipPlane);
    const float farClip = std::max(nearClip + 1, cam->farClipPlane);
    const berm::Mat4 viewProjection =
        glm::perspectiveLH_NO(std::clamp(cam->fieldOfView, 1.0f, 179.0f) * berm::kDeg2Rad,
                              width / height, nearClip, farClip) *
        glm::lookAtLH(t.position(), t.position() + t.forward(), t.up());
    // Each object on the canvas is drawn centred where it stands, the farthest first.
    struct Placed {
        float depth;
        ImVec2 at;
        berm::GameObject* object;
    };
    std::vector<Placed> placed;
    berm::Transform& root = canvas.transform();
    for (int i = 0; i < root.childCount(); ++i) {
        berm::GameObject& o = root.child(i).gameObject();
        if (!o.activeInHierarchy())
            continue;
        // With this projection clip.w is the depth along the camera's forward axis, so it can be
        // compared with the clip planes and used for sorting.
        const berm::Vec4 clip = viewProjection * berm::Vec4(o.transform().position(), 1);
        if (!std::isfinite(clip.w) || clip.w < nearClip || clip.w > farClip)
            continue; // behind the camera or beyond its reach
        const float x = clip.x / clip.w, y = clip.y / clip.w;
        // The screen's edge is at 1; the margin up to 1.5 keeps an object whose middle is just
        // outside but whose rectangle may still reach in.
        if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > 1.5f || std::abs(y) > 1.5f)
            continue;
        // From -1..1 to pixels with y turned over: in a window 800 by 600, x 0.5 and y 0.5 land at
        // 600, 150.
        placed.push_back({clip.w, {(x * 0.5f + 0.5f) * width, (0.5f - y * 0.5f) * height}, &o});
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& p, const Placed& q) { return p.depth > q.depth; });
    for (const Placed& p : placed)
        paintWorldObject(walk, *p.object, UiRect{p.at.x, p.at.y, 0, 0});
}

void CanvasPainter::paintWorldObject(Walk& walk, berm::GameObject& object,
                                     const UiRect& parentRect) {
    if (!object.activeInHierarchy())
        return;
    const UiRect r = layoutRect(object, parentRect, walk.scale);
    UiNode node;
    node.object = &object;
    node.rect = r;
    node.control = controlOf(object);
    paintNode(walk, node, r, 1);
    for (int i = 0; i < object.transform().childCount(); ++i)
        paintWorldObject(walk, object.transform().child(i).gameObject(), r);
}

// Draws one object without its children, in a fixed order from shadow through pictures and card to
// text. `pictureRect` is where its pictures go; for a cover paint() passes the whole window, while
// controls and text keep to node.rect.
void CanvasPainter::paintNode(Walk& walk, const UiNode& node, const UiRect& pictureRect,
                              float alpha) {
    berm::GameObject& object = *node.object;
    const UiRect& r = node.rect;
    ImDrawList& list = walk.list;
    const ImVec2 a{r.x, r.y}, b{r.x + r.w, r.y + r.h};

    auto* pointerButton = object.getComponent<berm::PointerButton>();
    auto* slider = object.getComponent<berm::Slider>();
    auto* field = object.getComponent<berm::InputField>();
    berm::Selectable* control = node.control;

    float shade = 1;
    // A disabled control is dimmed and ignores hovering; a hovered one brightens to 1.15, or
    // darkens to 0.8 while it is pressed or held.
    if (control) {
        if (!control->interactable)
            shade = 0.55f;
        else if (hovered_.get() == control)
            shade = (pointerButton && pointerButton->held()) || pressedButton_.get() == control
                        ? 0.8f
                        : 1.15f;
        if (control->isOperable())
            walk.hits.push_back({r, control->ref<berm::Behaviour>()});
    }
    const float rounding = control ? std::min(r.h * 0.2f, 10 * walk.scale) : 0;
    const bool onButton = labelsAButton(object);
    // Buttons stand off the screen on a soft shadow.
    const auto* button = object.getComponent<berm::Button>();
    if (button && button->isActiveAndEnabled() && r.w > 1 && r.h > 1)
        for (int k = 0; k < 3; ++k) {
            const float grow = static_cast<float>(k) * 1.5f * walk.scale;
            list.AddRectFilled(
                {a.x - grow, a.y + 3 * walk.scale}, {b.x + grow, b.y + (4 + grow) * walk.scale},
                IM_COL32(0, 0, 0, static_cast<int>(38 * alpha)), rounding + grow + 4 * walk.scale);
        }

    const ImVec2 pa{pictureRect.x, pictureRect.y};
    const ImVec2 pb{pictureRect.x + pictureRect.w, pictureRect.y + pictureRect.h};
    for (auto* image : object.getComponents<berm::Image>()) {
        if (!image->isVisible())
            continue;
        const ImU32 colour = colourOf(image->color, shade, alpha);
        if (ImTextureID t = image->sprite
                                ? pictureFor(image->sprite->name, pictureRect.w, pictureRect.h)
                                : nullptr)
            pictureImage(list, pictureRect, *image, colour, t);
        else
            fillImage(list, pictureRect, *image, colour, rounding);
    }
    for (auto* raw : object.getComponents<berm::RawImage>()) {
        if (!raw->isVisible())
            continue;
        const ImU32 colour = colourOf(raw->color, shade, alpha);
        if (ImTextureID t = raw->texture
                                ? pictureFor(raw->texture->name, pictureRect.w, pictureRect.h)
                                : nullptr)
            list.AddImage(t, pa, pb, {0, 0}, {1, 1}, colour);
        else
            list.AddRectFilled(pa, pb, colour);
    }
    if (!node.card.empty()) {
        // What the cover holds sits on a card of its own: nothing under it shows through.
        const UiRect& c = node.card;
        list.AddRectFilled({c.x, c.y}, {c.x + c.w, c.y + c.h},
                           IM_COL32(20, 24, 34, static_cast<int>(255 * alpha)), 14 * walk.scale);
        list.AddRect({c.x, c.y}, {c.x + c.w, c.y + c.h},
                     IM_COL32(255, 255, 255, static_cast<int>(34 * alpha)), 14 * walk.scale, 0,
                     std::max(1.f, 2 * walk.scale));
    }
    if (object.name() == kMinimapPanelName)
        paintMinimap(walk.runtime, list, r, walk.scale);

    if (slider && slider->isActiveAndEnabled()) {
        float t = std::clamp(slider->normalizedValue(), 0.f, 1.f);
        float cy = r.y + r.h * 0.5f, th = std::max(4.f, r.h * 0.25f);
        list.AddRectFilled({r.x, cy - th * 0.5f}, {r.x + r.w, cy + th * 0.5f},
                           IM_COL32(40, 40, 48, static_cast<int>(200 * alpha)), th * 0.5f);
        list.AddRectFilled({r.x, cy - th * 0.5f}, {r.x + r.w * t, cy + th * 0.5f},
                           colourOf({0.30f, 0.70f, 1.0f, 1}, shade, alpha), th * 0.5f);
        list.AddCircleFilled({r.x + r.w * t, cy}, std::max(6.f, r.h * 0.4f),
                             colourOf(Color::white(), shade, alpha));
    }
    if (field && field->isActiveAndEnabled()) {
        bool focus = focused_.get() == field;
        list.AddRectFilled(a, b, IM_COL32(250, 250, 250, 235), 4 * walk.scale);
        list.AddRect(a, b, focus ? IM_COL32(60, 140, 255, 255) : IM_COL32(90, 90, 90, 255),
                     4 * walk.scale, 0, focus ? 3.f : 1.f);
        float size = std::max(10.f, r.h * 0.55f);
        // The placeholder gives way as soon as the field has focus, so the caret below is not
        // added to hint text.
        const bool hint = field->text().empty() && !focus && !field->placeholder.empty();
        std::string shown = hint ? field->placeholder : field->text();
        if (focus && std::fmod(walk.time, 1.0) < 0.5)
            shown += "|";
        ImVec2 ts = walk.font.CalcTextSizeA(size, FLT_MAX, 0, shown.c_str());
        list.PushClipRect(a, b, true);
        list.AddText(&walk.font, size, {r.x + 8 * walk.scale, r.y + (r.h - ts.y) * 0.5f},
                     hint ? IM_COL32(130, 130, 130, 255) : IM_COL32(20, 20, 20, 255),
                     shown.c_str());
        list.PopClipRect();
    }
    for (auto* text : object.getComponents<berm::Text>()) {
        if (!text->isVisible() || text->text.empty())
            continue;
        const TextSetting set =
            textSetting(*text, r, onButton, walk.scale, measureWith(walk.font, walk.display));
        const float size = set.pixels;
        ImFont& face = set.display && walk.display ? *walk.display : walk.font;
        const ImU32 ink = colourOf(text->color, 1, alpha);
        // A soft shadow keeps light text readable over the 3D view.
        const ImU32 shadowInk =
            IM_COL32(0, 0, 0, static_cast<int>(std::clamp(text->color.a * alpha, 0.f, 1.f) * 140));
        // Where players look for a picture, a button shows its icon.
        if (const auto icon = onButton ? iconForLabel(text->text) : std::nullopt) {
            const float iconSize = std::min(r.h * 0.56f, size * 1.3f);
            // The icon stands alone when it needs no word or the button is too narrow for both: at
            // height 100, a width up to 220 gets just the icon.
            if (!iconKeepsWord(*icon) || r.w <= r.h * 2.2f) {
                drawIcon(list, *icon, {r.x + r.w * 0.5f, r.y + r.h * 0.5f}, iconSize, ink);
                continue;
            }
            const ImVec2 ts = face.CalcTextSizeA(size, FLT_MAX, 0, text->text.c_str());
            // Icon, gap and word are centred as one: an icon of 40, a gap of 14 and a word of 100
            // make 154, which starts 50 into a width of 254.
            const float gap = iconSize * 0.35f, whole = iconSize + gap + ts.x;
            const float x0 = r.x + (r.w - whole) * 0.5f;
            drawIcon(list, *icon, {x0 + iconSize * 0.5f, r.y + r.h * 0.5f}, iconSize, ink);
            const ImVec2 at{x0 + iconSize + gap, r.y + (r.h - ts.y) * 0.5f};
            list.AddText(&face, size, {at.x + size * 0.06f, at.y + size * 0.06f}, shadowInk,
                         text->text.c_str());
            list.AddText(&face, size, at, ink, text->text.c_str());
            continue;
        }
        const ImVec2 ts = face.CalcTextSizeA(size, FLT_MAX, set.wrap, text->text.c_str());
        const UiRect at = textExtent(r, {ts.x, ts.y});
        list.AddText(&face, size, {at.x + size * 0.06f, at.y + size * 0.06f}, shadowInk,
                     text->text.c_str(), nullptr, set.wrap);
        list.AddText(&face, size, {at.x, at.y}, ink, text->text.c_str(), nullptr, set.wrap);
    }
}

// Finds the topmost control under the pointer, then handles the press, the slider drag, the held
// button and the release in that order. A remembered control that has gone meanwhile gives null
// from its reference and is passed over.
void CanvasPainter::operate(berm::Runtime& runtime, PointerState& pointer,
                            const std::vector<Hit>& hits) {
    (void)runtime;
    berm::Behaviour* top = nullptr;
    // With the pointer already taken nothing is found, which also clears the hover and lets go of
    // a held button.
    if (!pointer.taken)
        for (auto it = hits.rbegin(); it != hits.rend(); ++it)
            if (it->control && it->rect.contains(pointer.position.x, pointer.position.y)) {
                top = it->control.get();
                break;
            }
    hovered_ = top ? top->ref<berm::Behaviour>() : berm::Ref<berm::Behaviour>();

    if (pointer.pressed && !pointer.taken) {
        // A press elsewhere, even on empty space, submits the field being edited before the new
        // control gets the press.
        if (focused_ && top != focused_.get()) {
            focused_->submit();
            focused_ = {};
        }
        // Remembered now and clicked on release. dynamic_cast gives null for a null `top`, so
        // these tests need no check of their own.
        if (auto* b = dynamic_cast<berm::Button*>(top))
            pressedButton_ = b->ref<berm::Button>();
        // A PointerButton acts on the press itself and is held only if press() accepts it.
        if (auto* pb = dynamic_cast<berm::PointerButton*>(top); pb && pb->press())
            heldButton_ = pb->ref<berm::PointerButton>();
        if (auto* s = dynamic_cast<berm::Slider*>(top)) {
            dragged_ = s->ref<berm::Slider>();
            // The rectangle is fixed at the press, so the drag keeps one mapping even when the
            // pointer leaves the slider or the layout moves.
            for (const Hit& h : hits)
                if (h.control.get() == top)
                    draggedRect_ = h.rect;
        }
        if (auto* f = dynamic_cast<berm::InputField*>(top))
            focused_ = f->ref<berm::InputField>();
        if (top)
            pointer.taken = true;
    }
    if (berm::Slider* s = dragged_.get(); s && pointer.down && draggedRect_.w > 0) {
        // With the track at x 100 and 200 wide, a pointer at 150 gives 0.25; on a range of 0 to 10
        // that is 2.5, which whole numbers round to 3.
        float t = std::clamp((pointer.position.x - draggedRect_.x) / draggedRect_.w, 0.f, 1.f);
        float v = s->minValue() + t * (s->maxValue() - s->minValue());
        if (s->wholeNumbers)
            v = std::round(v);
        if (v != s->value())
            s->setValue(v);
    }
    // A held on-screen button lets go when the pointer does or slides off it.
    if (berm::PointerButton* pb = heldButton_.get();
        pb && (pointer.released || !pointer.down || top != pb)) {
        pb->release();
        heldButton_ = {};
    }
    if (pointer.released || !pointer.down) {
        // A click needs the release to fall on the button that took the press; releasing elsewhere
        // cancels it. The press and the drag are forgotten even if the pointer is merely up and no
        // release was reported.
        if (berm::Button* b = pressedButton_.get(); b && pointer.released && top == b)
            b->click();
        pressedButton_ = {};
        dragged_ = {};
    }
}

// The returned function holds `font` by reference and `display` by pointer, so both must outlive
// it. Bold text uses the display face when there is one.
TextMeasure measureWith(ImFont& font, ImFont* display) {
    return [&font, display](const std::string& text, float size, float wrap, bool bold) {
        ImFont& face = bold && display ? *display : font;
        const ImVec2 s = face.CalcTextSizeA(size, FLT_MAX, wrap, text.c_str());
        return berm::Vec2(s.x, s.y);
    };
}

void CanvasPainter::paint(berm::Runtime& runtime, ImDrawList& list, ImFont& font,
                          const CanvasFrame& frame, PointerState& pointer, double realTime) {
    Walk walk{runtime, list, font, frame.scale, realTime, {}, *this};
    walk.display = display_;
    walk.fromSceneStart = runtime.time().timeSinceLevelLoad() < 0.05;
    // openingOf() sets the mark again for panels drawn in this frame; the loop after the nodes
    // removes the rest.
    for (auto& [key, o] : opened_)
        o.seen = false;
    // World-space canvases go under the screen's: labels in the scene, the HUD over them.
    std::vector<berm::Canvas*> world;
    for (auto* c : runtime.findObjectsOfType<berm::Canvas>())
        if (c->isActiveAndEnabled() && c->renderMode == berm::RenderMode::WorldSpace &&
            !underCanvas(c->gameObject()))
            world.push_back(c);
    std::stable_sort(world.begin(), world.end(), [](const berm::Canvas* x, const berm::Canvas* y) {
        return x->sortingOrder < y->sortingOrder;
    });
    for (berm::Canvas* c : world)
        paintWorldCanvas(walk, *c, frame.window.w, frame.window.h);

    layout_ = layoutCanvases(runtime, frame, measureWith(font, display_));
    // A panel that opens on a canvas fades in and slides up into its place;
    // what it holds comes with it.
    std::vector<float> alphas(layout_.nodes.size(), 1.0f), lifts(layout_.nodes.size(), 0.0f);
    // Nodes take their parent's fade and lift from these arrays, so a parent has to come before
    // its children in layout_.nodes.
    for (std::size_t i = 0; i < layout_.nodes.size(); ++i) {
        UiNode node = layout_.nodes[i];
        if (node.parent >= 0) {
            const auto up = static_cast<std::size_t>(node.parent);
            alphas[i] = alphas[up];
            lifts[i] = lifts[up];
            if (layout_.nodes[up].object->getComponent<berm::Canvas>() &&
                !node.object->getComponent<berm::Canvas>()) {
                const float t = easeOut(openingOf(walk, *node.object));
                alphas[i] *= t;
                // A cover fades without sliding. For other panels an eased t of 0.75 leaves a
                // quarter of 18, so 4.5 reference pixels, still to rise.
                if (!node.cover)
                    lifts[i] += (1 - t) * kOpeningSlide * frame.scale;
            }
        }
        node.rect.y += lifts[i];
        if (!node.card.empty())
            node.card.y += lifts[i];
        // The touch kit's panel places and operates its own controls.
        if (const auto* touch = node.object->getComponent<berm::TouchControlsPanel>()) {
            paintTouchControls(*touch, list, font, static_cast<float>(runtime.app().screenWidth),
                               static_cast<float>(runtime.app().screenHeight), frame.scale);
            // Skips the panel's subtree: with subtreeEnd 9 this sets 8 and the loop's step makes
            // it 9. The max keeps the loop moving on if subtreeEnd is not past i.
            i = static_cast<std::size_t>(std::max(node.subtreeEnd, static_cast<int>(i) + 1)) - 1;
            continue;
        }
        // A cover hides what is drawn before it: none of that takes the pointer,
        // and its picture reaches to the window's edges, past the safe area.
        if (node.cover)
            walk.hits.clear();
        paintNode(walk, node, node.cover ? frame.window : node.rect, alphas[i]);
    }
    // Panels not drawn this frame have closed: they fade in again when they reopen.
    for (auto it = opened_.begin(); it != opened_.end();)
        it = it->second.seen && !it->second.object.empty() ? std::next(it) : opened_.erase(it);

    // Labels are placed at their own coordinates without frame.scale, and they add no hits, so
    // they do not block a control under them. A width of 1 or less means no wrapping.
    berm::ImmediateLabels labels = berm::collectImmediateLabels(runtime);
    for (const berm::GuiLabel& l : labels.labels()) {
        float size = std::clamp(static_cast<float>(l.fontSize), 4.f, 300.f);
        list.AddText(&font, size, {l.rect.x, l.rect.y}, colourOf(l.color), l.text.c_str(), nullptr,
                     l.rect.width > 1 ? l.rect.width : 0);
    }
    // Comes last, when the hits are complete and covers have cleared those beneath them.
    operate(runtime, pointer, walk.hits);
}

void CanvasPainter::type(std::string_view characters) {
    if (auto* f = focused_.get())
        f->type(characters);
}

void CanvasPainter::backspace() {
    if (auto* f = focused_.get())
        f->backspace();
}

// Gives up the focus as well, so later typing goes nowhere until a field is pressed again.
void CanvasPainter::submit() {
    if (auto* f = focused_.get())
        f->submit();
    focused_ = {};
}

} // namespace app
