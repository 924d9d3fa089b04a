// The scene kit's layout: explicit placement and the automatic arrangement of
// whatever the scene builders leave unplaced.
#include <algorithm>
#include <cmath>
#include <vector>

#include "content/scenes/scene_kit.hpp"

namespace content::kit {

namespace {

// A fresh RectTransform's rectangle: the mark of an element nobody has placed.
const berm::Vec2 kUnplacedSize{100, 100};
constexpr float kGap = 16;
constexpr float kMargin = 24;
constexpr int kTitleSize = 44;
const berm::Vec2 kSliderSize{420, 36};
const berm::Vec2 kFieldSize{480, 64};
const berm::Vec2 kImageSize{140, 140};
const berm::Vec2 kBadgeSize{40, 40};

bool unplaced(const berm::RectTransform& r) {
    return r.sizeDelta == kUnplacedSize && r.anchoredPosition == berm::Vec2(0);
}

bool isButton(const berm::GameObject& o) {
    return o.getComponent<berm::Button>() || o.getComponent<berm::PointerButton>();
}

bool isGraphic(const berm::GameObject& o) {
    return o.getComponent<berm::Text>() || o.getComponent<berm::Image>() ||
           o.getComponent<berm::RawImage>();
}

berm::Vec2 parentSize(const berm::GameObject& o) {
    const berm::Transform* p = o.transform().parent();
    if (!p)
        return kScreenSize;
    const berm::GameObject& parent = p->gameObject();
    if (parent.getComponent<berm::Canvas>())
        return kScreenSize;
    if (const auto* r = parent.getComponent<berm::RectTransform>())
        return r->sizeDelta;
    return parentSize(parent);
}

// A text's box: wide enough for its longest line (texts change while playing, so
// never narrower than a short sentence), as tall as its lines.
berm::Vec2 textSize(const berm::Text& t, float maxWidth) {
    const float size = static_cast<float>(std::clamp(t.fontSize, 4, 300));
    std::size_t longest = 0, line = 0, lines = 1;
    for (char c : t.text) {
        if (c == '\n') {
            ++lines;
            line = 0;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            longest = std::max(longest, ++line);
        }
    }
    const float w = static_cast<float>(longest) * size * 0.6f + size;
    return {std::clamp(w, std::min(360.f, maxWidth), std::max(maxWidth, 1.f)),
            size * 1.5f * static_cast<float>(lines)};
}

void setRect(berm::GameObject& o, berm::Vec2 size, berm::Vec2 at) {
    auto* r = o.getComponent<berm::RectTransform>();
    r->sizeDelta = size;
    r->anchoredPosition = at;
}

berm::Vec2 layoutBox(berm::GameObject& box, berm::Vec2 area, bool fill);

// A button's own pieces: a text child is its label (in place of the name), an
// image child a badge at its top-right corner.
void decorateButton(berm::GameObject& b, berm::Vec2 size) {
    bool labelled = false;
    for (int k = 0; k < b.transform().childCount(); ++k) {
        berm::GameObject& c = b.transform().child(k).gameObject();
        auto* r = c.getComponent<berm::RectTransform>();
        if (!r)
            continue;
        if (c.getComponent<berm::Text>())
            labelled = true;
        if (!unplaced(*r))
            continue;
        if (c.getComponent<berm::Text>()) {
            c.getComponent<berm::Text>()->fontSize = 24;
            setRect(c, size, {0, 0});
        } else {
            setRect(c, kBadgeSize,
                    {size.x * 0.5f - kBadgeSize.x * 0.5f - 6, size.y * 0.5f - kBadgeSize.y * 0.5f});
        }
    }
    if (auto* own = b.getComponent<berm::Text>(); own && labelled)
        own->text.clear();
}

// The size an unplaced element takes; a panel is laid out on the way.
berm::Vec2 naturalSize(berm::GameObject& o, berm::Vec2 area) {
    if (isButton(o)) {
        decorateButton(o, kButtonSize);
        return kButtonSize;
    }
    if (o.getComponent<berm::Slider>())
        return kSliderSize;
    if (o.getComponent<berm::InputField>())
        return kFieldSize;
    if (o.getComponent<berm::Image>() || o.getComponent<berm::RawImage>())
        return kImageSize;
    if (const auto* t = o.getComponent<berm::Text>())
        return textSize(*t, area.x - 2 * kMargin);
    return layoutBox(o, area, false);
}

struct Item {
    berm::GameObject* object;
    berm::Vec2 size;
};

// Lays out the unplaced children of `box` in an `area`: its leading texts and
// images as a header, the rest in a grid of equal cells. Filling, the header
// starts at the area's top and the grid is centred below it; otherwise the
// whole is centred. Returns the size of what was laid out.
berm::Vec2 layoutBox(berm::GameObject& box, berm::Vec2 area, bool fill) {
    std::vector<Item> header, body;
    for (int k = 0; k < box.transform().childCount(); ++k) {
        berm::GameObject& c = box.transform().child(k).gameObject();
        auto* r = c.getComponent<berm::RectTransform>();
        if (!r)
            continue;
        if (!unplaced(*r)) {
            // Placed by its builder: only what it holds is laid out.
            if (isButton(c))
                decorateButton(c, r->sizeDelta);
            else if (c.transform().childCount() > 0)
                layoutBox(c, r->sizeDelta, true);
            continue;
        }
        const bool leading = body.empty() && !isButton(c) && isGraphic(c);
        if (leading && header.empty())
            if (auto* t = c.getComponent<berm::Text>(); t && t->fontSize == kTextSize)
                t->fontSize = kTitleSize;
        const berm::Vec2 size = naturalSize(c, area);
        if (size.x <= 0 || size.y <= 0) {
            setRect(c, {0, 0}, {0, 0}); // an empty marker
            continue;
        }
        (leading ? header : body).push_back({&c, size});
    }

    float headerH = 0, contentW = 0;
    for (const Item& i : header) {
        headerH += i.size.y + (headerH > 0 ? kGap : 0);
        contentW = std::max(contentW, i.size.x);
    }
    berm::Vec2 cell{0, 0};
    for (const Item& i : body)
        cell = glm::max(cell, i.size);
    const int n = static_cast<int>(body.size());
    const float bodyArea = area.y - 2 * kMargin - (headerH > 0 ? headerH + kGap : 0);
    const int rowsFit =
        std::max(1, static_cast<int>(std::floor((bodyArea + kGap) / (cell.y + kGap))));
    const int colsFit =
        std::max(1, static_cast<int>(std::floor((area.x - 2 * kMargin + kGap) / (cell.x + kGap))));
    const int cols = n == 0 ? 1 : std::clamp((n + rowsFit - 1) / rowsFit, 1, colsFit);
    const int rows = (n + cols - 1) / cols;
    const float bodyH = n ? static_cast<float>(rows) * (cell.y + kGap) - kGap : 0;
    const float bodyW = n ? static_cast<float>(cols) * (cell.x + kGap) - kGap : 0;
    contentW = std::max(contentW, bodyW);
    const float contentH = headerH + (headerH > 0 && n ? kGap : 0) + bodyH;

    float top = fill ? area.y * 0.5f - kMargin : contentH * 0.5f;
    for (const Item& i : header) {
        setRect(*i.object, i.size, {0, top - i.size.y * 0.5f});
        top -= i.size.y + kGap;
    }
    if (n) {
        // Filling, the grid is centred in the room under the header.
        const float bottom = -area.y * 0.5f + kMargin;
        const float bodyTop = fill ? std::min(top, (top + bottom + bodyH) * 0.5f) : top;
        for (int k = 0; k < n; ++k) {
            const int row = k / cols, col = k % cols;
            const int inRow = std::min(cols, n - row * cols);
            const float x =
                (static_cast<float>(col) - static_cast<float>(inRow - 1) * 0.5f) * (cell.x + kGap);
            const float y = bodyTop - static_cast<float>(row) * (cell.y + kGap) - cell.y * 0.5f;
            const Item& i = body[static_cast<std::size_t>(k)];
            setRect(*i.object, i.size, {x, y});
        }
    }
    return {contentW, contentH};
}

} // namespace

void place(berm::GameObject& o, berm::Vec2 size, Anchor anchor, berm::Vec2 offset) {
    auto* r = o.getComponent<berm::RectTransform>();
    if (!r)
        r = &o.addComponent<berm::RectTransform>();
    const berm::Vec2 half = parentSize(o) * 0.5f - size * 0.5f;
    float x = offset.x, y = offset.y;
    switch (anchor) {
    case Anchor::Centre:
        break;
    case Anchor::Top:
        y = half.y - offset.y;
        break;
    case Anchor::Bottom:
        y = -half.y + offset.y;
        break;
    case Anchor::Left:
        x = -half.x + offset.x;
        break;
    case Anchor::Right:
        x = half.x - offset.x;
        break;
    case Anchor::TopLeft:
        x = -half.x + offset.x;
        y = half.y - offset.y;
        break;
    case Anchor::TopRight:
        x = half.x - offset.x;
        y = half.y - offset.y;
        break;
    case Anchor::BottomLeft:
        x = -half.x + offset.x;
        y = -half.y + offset.y;
        break;
    case Anchor::BottomRight:
        x = half.x - offset.x;
        y = -half.y + offset.y;
        break;
    }
    r->sizeDelta = size;
    r->anchoredPosition = {x, y};
}

void backdrop(berm::GameObject& dialog) {
    dialog.addComponent<berm::Image>().color = {0.04f, 0.05f, 0.08f, 0.82f};
}

void arrange(berm::GameObject& root) {
    const auto* r = root.getComponent<berm::RectTransform>();
    const berm::Vec2 size = root.getComponent<berm::Canvas>() || !r ? kScreenSize : r->sizeDelta;
    layoutBox(root, size, true);
}

} // namespace content::kit
