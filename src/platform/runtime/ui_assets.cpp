/*
 * Blends two colours channel by channel, alpha included, with the scalar lerp.
 */
#include "platform/runtime/ui_assets.hpp"

namespace berm {

Color lerp(const Color& a, const Color& b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

} // namespace berm
