/*
 * Copies the rectangle's width and height into the box on each enabling; a rectangle resized while
 * enabled keeps the old box size until the next enabling.
 */
#include "opponents/set_collider_size.hpp"

#include "platform/physics/box_collider_2d.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/ui.hpp"

void SetColliderSize::OnEnable() {
    auto* box = GetComponent<berm::BoxCollider2D>();
    auto* rect = GetComponent<berm::RectTransform>();
    if (!box || !rect) {
        runtime().log().error("SetColliderSize on '" + gameObject().name() +
                              "': needs a BoxCollider2D and a RectTransform");
        return;
    }
    box->size = berm::Vec2(rect->width(), rect->height());
}
