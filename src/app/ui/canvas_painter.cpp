#include "app/ui/canvas_painter.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace app {

using berm::Color;

namespace {

ImU32 colourOf(const Color& c, float shade = 1) {
    auto channel = [shade](float v) {
        return static_cast<int>(std::clamp(v * shade, 0.f, 1.f) * 255.f + 0.5f);
    };
    return IM_COL32(channel(c.r), channel(c.g), channel(c.b),
                    static_cast<int>(std::clamp(c.a, 0.f, 1.f) * 255.f + 0.5f));
}

bool underCanvas(const berm::GameObject& object) {
    for (const berm::Transform* p = object.transform().parent(); p; p = p->parent())
        if (p->gameObject().getComponent<berm::Canvas>())
            return true;
    return false;
}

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

} // namespace

struct CanvasPainter::Walk {
    berm::Runtime& runtime;
    ImDrawList& list;
    ImFont& font;
    float scale;
    double time;
    std::vector<Hit> hits;
    const CanvasPainter& painter;
};

void CanvasPainter::paintObject(Walk& walk, berm::GameObject& object, const UiRect& parentRect) {
    if (!object.activeInHierarchy())
        return;
    const UiRect r = object.getComponent<berm::Canvas>()
                         ? parentRect
                         : layoutRect(object, parentRect, walk.scale);
    ImDrawList& list = walk.list;
    const ImVec2 a{r.x, r.y}, b{r.x + r.w, r.y + r.h};

    auto* button = object.getComponent<berm::Button>();
    auto* pointerButton = object.getComponent<berm::PointerButton>();
    auto* slider = object.getComponent<berm::Slider>();
    auto* field = object.getComponent<berm::InputField>();
    berm::Selectable* control = nullptr;
    for (berm::Selectable* s :
         {static_cast<berm::Selectable*>(button), static_cast<berm::Selectable*>(pointerButton),
          static_cast<berm::Selectable*>(slider), static_cast<berm::Selectable*>(field)})
        if (s && s->isActiveAndEnabled() && !control)
            control = s;

    float shade = 1;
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

    for (auto* image : object.getComponents<berm::Image>())
        if (image->isVisible())
            fillImage(list, r, *image, colourOf(image->color, shade), rounding);
    for (auto* raw : object.getComponents<berm::RawImage>())
        if (raw->isVisible())
            list.AddRectFilled(a, b, colourOf(raw->color, shade));

    if (slider && slider->isActiveAndEnabled()) {
        float t = std::clamp(slider->normalizedValue(), 0.f, 1.f);
        float cy = r.y + r.h * 0.5f, th = std::max(4.f, r.h * 0.25f);
        list.AddRectFilled({r.x, cy - th * 0.5f}, {r.x + r.w, cy + th * 0.5f},
                           IM_COL32(40, 40, 48, 200), th * 0.5f);
        list.AddRectFilled({r.x, cy - th * 0.5f}, {r.x + r.w * t, cy + th * 0.5f},
                           colourOf({0.30f, 0.70f, 1.0f, 1}, shade), th * 0.5f);
        list.AddCircleFilled({r.x + r.w * t, cy}, std::max(6.f, r.h * 0.4f),
                             colourOf(Color::white(), shade));
    }
    if (field && field->isActiveAndEnabled()) {
        bool focus = focused_.get() == field;
        list.AddRectFilled(a, b, IM_COL32(250, 250, 250, 235), 4 * walk.scale);
        list.AddRect(a, b, focus ? IM_COL32(60, 140, 255, 255) : IM_COL32(90, 90, 90, 255),
                     4 * walk.scale, 0, focus ? 3.f : 1.f);
        float size = std::max(10.f, r.h * 0.55f);
        std::string shown = field->text();
        if (focus && std::fmod(walk.time, 1.0) < 0.5)
            shown += "|";
        ImVec2 ts = walk.font.CalcTextSizeA(size, FLT_MAX, 0, shown.c_str());
        list.PushClipRect(a, b, true);
        list.AddText(&walk.font, size, {r.x + 8 * walk.scale, r.y + (r.h - ts.y) * 0.5f},
                     IM_COL32(20, 20, 20, 255), shown.c_str());
        list.PopClipRect();
    }
    for (auto* text : object.getComponents<berm::Text>()) {
        if (!text->isVisible() || text->text.empty())
            continue;
        float size = std::clamp(static_cast<float>(text->fontSize), 4.f, 300.f) * walk.scale;
        float wrap = r.w > 1 ? r.w : 0;
        ImVec2 ts = walk.font.CalcTextSizeA(size, FLT_MAX, wrap, text->text.c_str());
        ImVec2 at{r.x + (r.w - ts.x) * 0.5f, r.y + (r.h - ts.y) * 0.5f};
        // A soft shadow keeps light text readable over the 3D view.
        list.AddText(&walk.font, size, {at.x + size * 0.06f, at.y + size * 0.06f},
                     IM_COL32(0, 0, 0, static_cast<int>(std::clamp(text->color.a, 0.f, 1.f) * 140)),
                     text->text.c_str(), nullptr, wrap);
        list.AddText(&walk.font, size, at, colourOf(text->color), text->text.c_str(), nullptr,
                     wrap);
    }
    for (int i = 0; i < object.transform().childCount(); ++i)
        paintObject(walk, object.transform().child(i).gameObject(), r);
}

void CanvasPainter::operate(berm::Runtime& runtime, PointerState& pointer,
                            const std::vector<Hit>& hits) {
    (void)runtime;
    berm::Behaviour* top = nullptr;
    if (!pointer.taken)
        for (auto it = hits.rbegin(); it != hits.rend(); ++it)
            if (it->control && it->rect.contains(pointer.position.x, pointer.position.y)) {
                top = it->control.get();
                break;
            }
    hovered_ = top ? top->ref<berm::Behaviour>() : berm::Ref<berm::Behaviour>();

    if (pointer.pressed && !pointer.taken) {
        if (focused_ && top != focused_.get()) {
            focused_->submit();
            focused_ = {};
        }
        if (auto* b = dynamic_cast<berm::Button*>(top))
            pressedButton_ = b->ref<berm::Button>();
        if (auto* pb = dynamic_cast<berm::PointerButton*>(top); pb && pb->press())
            heldButton_ = pb->ref<berm::PointerButton>();
        if (auto* s = dynamic_cast<berm::Slider*>(top)) {
            dragged_ = s->ref<berm::Slider>();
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
        if (berm::Button* b = pressedButton_.get(); b && pointer.released && top == b)
            b->click();
        pressedButton_ = {};
        dragged_ = {};
    }
}

void CanvasPainter::paint(berm::Runtime& runtime, ImDrawList& list, ImFont& font, float width,
                          float height, PointerState& pointer, double realTime) {
    std::vector<berm::Canvas*> canvases;
    for (auto* c : runtime.findObjectsOfType<berm::Canvas>())
        if (c->isActiveAndEnabled() && c->renderMode != berm::RenderMode::WorldSpace &&
            !underCanvas(c->gameObject()))
            canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const berm::Canvas* x, const berm::Canvas* y) {
                         return x->sortingOrder < y->sortingOrder;
                     });
    Walk walk{runtime, list, font, uiScale(width, height), realTime, {}, *this};
    const UiRect screen{0, 0, width, height};
    for (berm::Canvas* c : canvases)
        paintObject(walk, c->gameObject(), screen);

    berm::ImmediateLabels labels = berm::collectImmediateLabels(runtime);
    for (const berm::GuiLabel& l : labels.labels()) {
        float size = std::clamp(static_cast<float>(l.fontSize), 4.f, 300.f);
        list.AddText(&font, size, {l.rect.x, l.rect.y}, colourOf(l.color), l.text.c_str(), nullptr,
                     l.rect.width > 1 ? l.rect.width : 0);
    }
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

void CanvasPainter::submit() {
    if (auto* f = focused_.get())
        f->submit();
    focused_ = {};
}

} // namespace app
