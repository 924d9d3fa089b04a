#pragma once
// The UI's visible pieces: rectangles, texts, images and sprites. Each is a
// behaviour; it is drawn while active and enabled.
#include <string>

#include "platform/runtime/effects_render.hpp"
#include "platform/runtime/object.hpp"
#include "platform/runtime/ui_assets.hpp"

namespace berm {

// The rectangle of a UI object, relative to its parent's rectangle.
class RectTransform : public Behaviour {
public:
    Vec2 anchoredPosition{0};
    Vec2 sizeDelta{100, 100};
    Vec2 pivot{0.5f, 0.5f};

    float width() const { return sizeDelta.x; }
    float height() const { return sizeDelta.y; }
};

// A UI element drawn in a colour.
class Graphic : public Behaviour {
public:
    Color color = Color::white();
    bool isVisible() const { return isActiveAndEnabled() && color.a > 0; }
};

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    SpriteHandle sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;

    // How much of a filled image shows, always within 0..1.
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);

private:
    float fillAmount_ = 1;
};

// Shows a texture as it is (pictures downloaded or made at run time).
class RawImage : public Graphic {
public:
    TextureHandle texture;
};

// A sprite drawn in the world; a higher sorting order draws on top.
class SpriteRenderer : public Renderer {
public:
    SpriteHandle sprite;
    Color color = Color::white();
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;
};

template <> struct RefTypeName<RectTransform> {
    static const char* name() { return "RectTransform"; }
};
template <> struct RefTypeName<Text> {
    static const char* name() { return "Text"; }
};
template <> struct RefTypeName<Image> {
    static const char* name() { return "Image"; }
};
template <> struct RefTypeName<RawImage> {
    static const char* name() { return "RawImage"; }
};
template <> struct RefTypeName<SpriteRenderer> {
    static const char* name() { return "SpriteRenderer"; }
};

} // namespace berm
