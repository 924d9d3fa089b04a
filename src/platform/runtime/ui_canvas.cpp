/*
 * Works out how a canvas is to be drawn at the moment of asking, and gathers the labels of started
 * behaviours into one list.
 */
#include "platform/runtime/ui_canvas.hpp"

#include "platform/runtime/runtime.hpp"

namespace berm {

RenderMode Canvas::effectiveRenderMode() const {
    if (renderMode != RenderMode::ScreenSpaceCamera)
        return renderMode;
    // The camera is checked on each call and renderMode is left unchanged, so switching the camera
    // back on restores camera drawing.
    const Camera* camera = worldCamera.get();
    return camera && camera->isActiveAndEnabled() ? RenderMode::ScreenSpaceCamera
                                                  : RenderMode::ScreenSpaceOverlay;
}

void ImmediateLabels::label(const GuiRect& rect, std::string text, int fontSize, Color color) {
    labels_.push_back({rect, std::move(text), fontSize, color});
}

ImmediateLabels collectImmediateLabels(Runtime& runtime) {
    ImmediateLabels gui;
    for (GuiBehaviour* b : runtime.findObjectsOfType<GuiBehaviour>()) {
        if (!b->started())
            continue;
        // Shared ownership keeps the behaviour alive until its OnGUI returns, even if that call
        // drops the other owners.
        std::shared_ptr<Behaviour> keep = b->shared_from_this();
        runtime.dispatch(*b, "OnGUI", [&] { b->OnGUI(gui); });
    }
    return gui;
}

} // namespace berm
