#include "app/ui/ui_layout.hpp"

#include <algorithm>
#include <cmath>

#include "platform/runtime/ui.hpp"

namespace app {

float uiScale(float windowWidth, float windowHeight) {
    float s = std::min(windowWidth / kReferenceWidth, windowHeight / kReferenceHeight);
    return std::isfinite(s) && s > 0.05f ? s : 0.05f;
}

UiRect layoutRect(const berm::GameObject& object, const UiRect& parent, float scale) {
    const auto* rt = object.getComponent<berm::RectTransform>();
    if (!rt)
        return parent;
    auto finite = [](float v, float fallback) { return std::isfinite(v) ? v : fallback; };
    float w = std::max(0.f, finite(rt->sizeDelta.x, 0)) * scale;
    float h = std::max(0.f, finite(rt->sizeDelta.y, 0)) * scale;
    float cx = parent.x + parent.w * 0.5f + finite(rt->anchoredPosition.x, 0) * scale;
    float cy = parent.y + parent.h * 0.5f - finite(rt->anchoredPosition.y, 0) * scale;
    float px = std::clamp(finite(rt->pivot.x, 0.5f), 0.f, 1.f);
    float py = std::clamp(finite(rt->pivot.y, 0.5f), 0.f, 1.f);
    return {cx - px * w, cy - (1 - py) * h, w, h};
}

} // namespace app
