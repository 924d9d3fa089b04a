#pragma once
// Colours and the picture assets the UI and the renderers show. Assets are
// shared, immutable handles: content makes them once and hands them to every
// field that shows them; an empty handle shows nothing.
#include <memory>
#include <string>

#include "platform/runtime/math.hpp"

namespace berm {

// RGBA, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    bool operator==(const Color&) const = default;
};

// Channel-wise a + (b - a) * clamp01(t).
Color lerp(const Color& a, const Color& b, float t);

struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
};
using TextureHandle = std::shared_ptr<const Texture>;

struct Sprite {
    std::string name;
    Vec2 size{0};
    TextureHandle texture; // the sheet it is cut from, if any
};
using SpriteHandle = std::shared_ptr<const Sprite>;

inline TextureHandle makeTexture(std::string name, int width, int height) {
    return std::make_shared<const Texture>(Texture{std::move(name), width, height});
}
inline SpriteHandle makeSprite(std::string name, Vec2 size, TextureHandle texture = nullptr) {
    return std::make_shared<const Sprite>(Sprite{std::move(name), size, std::move(texture)});
}

} // namespace berm
