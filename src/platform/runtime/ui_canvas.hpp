#pragma once
// Canvases, the roots the UI is drawn on, and immediate-mode labels: texts a
// behaviour lays out afresh every frame instead of keeping UI objects.
#include <string>
#include <vector>

#include "platform/runtime/effects_camera.hpp"
#include "platform/runtime/object.hpp"
#include "platform/runtime/ui_assets.hpp"

namespace berm {

class Runtime;

enum class RenderMode {
    ScreenSpaceOverlay, // drawn over everything, in screen pixels
    ScreenSpaceCamera,  // drawn in front of `worldCamera`
    WorldSpace,         // a plane in the world, placed by its transform
};

class Canvas : public Behaviour {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // The camera of a screen-space camera canvas; with none it draws as an overlay.
    Ref<Camera> worldCamera;
    int sortingOrder = 0;

    // The mode the window should draw with: a camera canvas whose camera is
    // gone or switched off is drawn as an overlay.
    RenderMode effectiveRenderMode() const;
};

template <> struct RefTypeName<Canvas> {
    static const char* name() { return "Canvas"; }
};

struct GuiRect {
    float x = 0, y = 0, width = 0, height = 0; // pixels from the top left of the screen
};

struct GuiLabel {
    GuiRect rect;
    std::string text;
    int fontSize = 14;
    Color color = Color::white();
};

// The labels of one frame, in the order they were added.
class ImmediateLabels {
public:
    void label(const GuiRect& rect, std::string text, int fontSize = 14,
               Color color = Color::white());
    const std::vector<GuiLabel>& labels() const { return labels_; }
    void clear() { labels_.clear(); }

private:
    std::vector<GuiLabel> labels_;
};

// A behaviour that draws immediate-mode labels.
class GuiBehaviour : public Behaviour {
public:
    virtual void OnGUI(ImmediateLabels& gui) = 0;
};

// Asks every active and enabled GuiBehaviour, in object order, for this frame's
// labels. The window calls it once after each frame; a fault in one behaviour
// is logged and the others still draw.
ImmediateLabels collectImmediateLabels(Runtime& runtime);

} // namespace berm
