// The scene kit's layout: explicit placement and the automatic arrangement of
// whatever the scene builders leave unplaced.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "content/scenes/scene_kit.hpp"
#include "screens/laoding_scene.hpp"
#include "screens/loading_manager.hpp"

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
constexpr int kLabelSize = 24;
constexpr int kSmallestText = 12;
constexpr float kSmallestScale = 0.5f;

void fitBox(berm::GameObject& box, berm::Vec2 area);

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

// One layout of a panel's automatic elements at a scale: 1 for their natural
// sizes, less when that does not fit. Texts keep the size they were made with
// in `made`, so that each try starts from it.
struct Pass {
    float scale = 1;
    std::map<berm::Text*, int> made;
    // The elements this layout places: unplaced when first met (a later try
    // finds them with the rectangles an earlier one gave them).
    std::set<const berm::GameObject*> automatic;

    bool isAutomatic(const berm::GameObject& o, const berm::RectTransform& r) {
        if (automatic.contains(&o))
            return true;
        if (!unplaced(r))
            return false;
        automatic.insert(&o);
        return true;
    }

    float gap() const { return kGap * scale; }
    void setFont(berm::Text& t, int size) {
        made.try_emplace(&t, t.fontSize);
        const int scaled = static_cast<int>(std::lround(static_cast<float>(size) * scale));
        t.fontSize = std::max(std::min(kSmallestText, size), scaled);
    }
    // The size a text was made with (before any try changed it).
    int madeSize(berm::Text& t) {
        auto it = made.find(&t);
        return it == made.end() ? t.fontSize : it->second;
    }
    void restore() {
        for (auto& [t, size] : made)
            t->fontSize = size;
    }

    // A button's own pieces: a text child is its label (in place of the name),
    // an image child a badge at its top-right corner.
    void decorateButton(berm::GameObject& b, berm::Vec2 size) {
        bool labelled = false;
        for (int k = 0; k < b.transform().childCount(); ++k) {
            berm::GameObject& c = b.transform().child(k).gameObject();
            auto* r = c.getComponent<berm::RectTransform>();
            if (!r)
                continue;
            if (c.getComponent<berm::Text>())
                labelled = true;
            if (!isAutomatic(c, *r))
                continue;
            if (auto* label = c.getComponent<berm::Text>()) {
                setFont(*label, kLabelSize);
                setRect(c, size, {0, 0});
            } else {
                const berm::Vec2 badge = kBadgeSize * scale;
                setRect(
                    c, badge,
                    {size.x * 0.5f - badge.x * 0.5f - 6 * scale, size.y * 0.5f - badge.y * 0.5f});
            }
        }
        if (auto* own = b.getComponent<berm::Text>()) {
            if (labelled)
                own->text.clear();
            else if (scale < 1)
                setFont(*own, madeSize(*own));
        }
    }

    // The size an unplaced element takes; a panel is laid out on the way.
    berm::Vec2 naturalSize(berm::GameObject& o, berm::Vec2 area) {
        if (isButton(o)) {
            decorateButton(o, kButtonSize * scale);
            return kButtonSize * scale;
        }
        if (o.getComponent<berm::Slider>())
            return kSliderSize * scale;
        if (o.getComponent<berm::InputField>())
            return kFieldSize * scale;
        if (o.getComponent<berm::Image>() || o.getComponent<berm::RawImage>())
            return kImageSize * scale;
        if (auto* t = o.getComponent<berm::Text>()) {
            setFont(*t, madeSize(*t));
            return textSize(*t, area.x - 2 * kMargin);
        }
        return layoutBox(o, area, false);
    }

    berm::Vec2 layoutBox(berm::GameObject& box, berm::Vec2 area, bool fill);
};

struct Item {
    berm::GameObject* object;
    berm::Vec2 size;
};

// Lays out the unplaced children of `box` in an `area`: its leading texts and
// images as a header, the rest in a grid of equal cells. Filling, the header
// starts at the area's top and the grid is centred below it; otherwise the
// whole is centred. Returns the size of what was laid out.
berm::Vec2 Pass::layoutBox(berm::GameObject& box, berm::Vec2 area, bool fill) {
    std::vector<Item> header, body;
    for (int k = 0; k < box.transform().childCount(); ++k) {
        berm::GameObject& c = box.transform().child(k).gameObject();
        auto* r = c.getComponent<berm::RectTransform>();
        if (!r)
            continue;
        if (!isAutomatic(c, *r)) {
            // Placed by its builder: only what it holds is laid out, at its own size.
            if (isButton(c)) {
                const float shrunk = scale;
                scale = 1;
                decorateButton(c, r->sizeDelta);
                scale = shrunk;
            } else if (c.transform().childCount() > 0)
                fitBox(c, r->sizeDelta);
            continue;
        }
        const bool leading = body.empty() && !isButton(c) && isGraphic(c);
        if (leading && header.empty())
            if (auto* t = c.getComponent<berm::Text>(); t && madeSize(*t) == kTextSize) {
                made[t] = kTitleSize;
                t->fontSize = kTitleSize;
            }
        const berm::Vec2 size = naturalSize(c, area);
        if (size.x <= 0 || size.y <= 0) {
            setRect(c, {0, 0}, {0, 0}); // an empty marker
            continue;
        }
        (leading ? header : body).push_back({&c, size});
    }

    float headerH = 0, contentW = 0;
    for (const Item& i : header) {
        headerH += i.size.y + (headerH > 0 ? gap() : 0);
        contentW = std::max(contentW, i.size.x);
    }
    berm::Vec2 cell{0, 0};
    for (const Item& i : body)
        cell = glm::max(cell, i.size);
    const int n = static_cast<int>(body.size());
    const float bodyArea = area.y - 2 * kMargin - (headerH > 0 ? headerH + gap() : 0);
    const int rowsFit =
        std::max(1, static_cast<int>(std::floor((bodyArea + gap()) / (cell.y + gap()))));
    const int colsFit = std::max(
        1, static_cast<int>(std::floor((area.x - 2 * kMargin + gap()) / (cell.x + gap()))));
    const int cols = n == 0 ? 1 : std::clamp((n + rowsFit - 1) / rowsFit, 1, colsFit);
    const int rows = (n + cols - 1) / cols;
    const float bodyH = n ? static_cast<float>(rows) * (cell.y + gap()) - gap() : 0;
    const float bodyW = n ? static_cast<float>(cols) * (cell.x + gap()) - gap() : 0;
    contentW = std::max(contentW, bodyW);
    const float contentH = headerH + (headerH > 0 && n ? gap() : 0) + bodyH;

    float top = fill ? area.y * 0.5f - kMargin : contentH * 0.5f;
    for (const Item& i : header) {
        setRect(*i.object, i.size, {0, top - i.size.y * 0.5f});
        top -= i.size.y + gap();
    }
    if (n) {
        // Filling, the grid is centred in the room under the header.
        const float bottom = -area.y * 0.5f + kMargin;
        const float bodyTop = fill ? std::min(top, (top + bottom + bodyH) * 0.5f) : top;
        for (int k = 0; k < n; ++k) {
            const int row = k / cols, col = k % cols;
            const int inRow = std::min(cols, n - row * cols);
            const float x =
                (static_cast<float>(col) - static_cast<float>(inRow - 1) * 0.5f) * (cell.x + gap());
            const float y = bodyTop - static_cast<float>(row) * (cell.y + gap()) - cell.y * 0.5f;
            const Item& i = body[static_cast<std::size_t>(k)];
            setRect(*i.object, i.size, {x, y});
        }
    }
    return {contentW, contentH};
}

// Lays out a panel of a given size; when what it holds does not fit, lays it
// out again smaller, down to half its natural size.
void fitBox(berm::GameObject& box, berm::Vec2 area) {
    const berm::Vec2 room = area - berm::Vec2(2 * kMargin);
    // A dialog holds its pieces together in the middle; a screen spreads them
    // from its top, and so does a dialog with pieces placed by its builder,
    // which the spread keeps clear of.
    bool spread = box.getComponent<Dialog>() == nullptr;
    for (int k = 0; k < box.transform().childCount() && !spread; ++k)
        if (const auto* r =
                box.transform().child(k).gameObject().getComponent<berm::RectTransform>())
            spread = !unplaced(*r);
    Pass pass;
    for (int attempt = 0;; ++attempt) {
        const berm::Vec2 used = pass.layoutBox(box, area, spread);
        const float fit =
            std::min(used.x > 0 ? room.x / used.x : 1, used.y > 0 ? room.y / used.y : 1);
        if (fit >= 1 || pass.scale <= kSmallestScale || attempt >= 4)
            return;
        pass.restore();
        pass.made.clear();
        pass.scale = std::max(kSmallestScale, pass.scale * fit * 0.98f);
    }
}

bool isLoadingScreen(const berm::GameObject& o) {
    return o.getComponent<LoadingManager>() || o.getComponent<laodingScene>();
}

// Puts a canvas's dialogs after its plain panels and its loading screens last:
// a dialog is drawn over the screen it opens on, a loading screen over all.
void stackScreens(berm::GameObject& canvas) {
    berm::Transform& t = canvas.transform();
    std::vector<berm::GameObject*> dialogs, loading;
    for (int k = 0; k < t.childCount(); ++k) {
        berm::GameObject& c = t.child(k).gameObject();
        if (isLoadingScreen(c))
            loading.push_back(&c);
        else if (c.getComponent<Dialog>())
            dialogs.push_back(&c);
    }
    for (auto* group : {&dialogs, &loading})
        for (berm::GameObject* o : *group) {
            // Taken off and put back: it becomes the canvas's last child.
            o->transform().setParent(nullptr, false);
            o->transform().setParent(&t, false);
        }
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
    dialog.addComponent<Dialog>();
}

void arrange(berm::GameObject& root) {
    const auto* r = root.getComponent<berm::RectTransform>();
    const bool isCanvas = root.getComponent<berm::Canvas>() != nullptr;
    const berm::Vec2 size = isCanvas || !r ? kScreenSize : r->sizeDelta;
    fitBox(root, size);
    if (isCanvas)
        stackScreens(root);
}

} // namespace content::kit
