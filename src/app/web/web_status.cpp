/*
 * Builds a JSON snapshot of the running game and returns it as one string. webStatusJson reads the
 * runtime, the race clock, the current bike and the preferences; collectButtons then adds the
 * controls of the painter's layout and of the visible touch panels, and the ad buttons follow
 * last. Each screen rectangle goes through rectJson, so a reader meets one shape, and the prefixes
 * "touch:" and "ad:" tell the sources apart.
 */
#include "app/web/web_status.hpp"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/ui/ui_layout.hpp"
#include "platform/kits/bike_physics.hpp"
#include "platform/kits/touch_controls_panel.hpp"
#include "platform/runtime/ui.hpp"
#include "race/vkt_time_manager.hpp"
#include "race/vkt_truck_switch_manager.hpp"

namespace app {

namespace {

// JSON has no form for NaN or infinity, so such a value becomes 0 and the field stays a number for
// whoever parses it.
double finite(float v) {
    return std::isfinite(v) ? static_cast<double>(v) : 0.0;
}

nlohmann::json rectJson(const std::string& name, float x, float y, float w, float h) {
    return {{"name", name}, {"x", x}, {"y", y}, {"w", w}, {"h", h}};
}

// The buttons and text fields that can be operated now, where the painter drew
// them (window pixels from the top left): those of the top layer, as the
// painter's hit list has them; and the touch controls shown.
void collectButtons(berm::Runtime& runtime, const UiLayout& layout, nlohmann::json& out) {
    // The clamp comes before the cast: a negative topLayer() turned into size_t would be a huge
    // index and the loop would skip every node. With the clamp it starts at node 0.
    for (std::size_t i = static_cast<std::size_t>(std::max(layout.topLayer(), 0));
         i < layout.nodes.size(); ++i) {
        const UiNode& node = layout.nodes[i];
        const berm::Selectable* control = node.control;
        // A node without a control needs no check of its own: dynamic_cast of a null pointer gives
        // null, so pressable is false and isOperable() is not reached.
        const bool pressable = dynamic_cast<const berm::Button*>(control) ||
                               dynamic_cast<const berm::InputField*>(control);
        if (pressable && control->isOperable())
            out.push_back(
                rectJson(node.object->name(), node.rect.x, node.rect.y, node.rect.w, node.rect.h));
    }
    for (const auto* touch : runtime.findObjectsOfType<berm::TouchControlsPanel>()) {
        if (!touch->visible || !touch->isActiveAndEnabled())
            continue;
        const berm::AppServices& app = runtime.app();
        const auto w = static_cast<float>(app.screenWidth);
        const auto h = static_cast<float>(app.screenHeight);
        // Anchors and sizes are shares of the screen measured from the bottom left, while the
        // output counts from the top. The top edge is therefore 1 - anchor.y - size.y: with
        // anchor.y 0.1, size.y 0.2 and a height of 720 it lies at 504.
        for (const berm::TouchControl& c : touch->controls)
            out.push_back(rectJson("touch:" + c.name, c.anchor.x * w,
                                   (1 - c.anchor.y - c.size.y) * h, c.size.x * w, c.size.y * h));
    }
}

} // namespace

std::string webStatusJson(berm::Runtime& runtime, double framesPerSecond, const UiLayout& layout,
                          const std::vector<AdLayer::ShownButton>& adButtons) {
    nlohmann::json status;
    status["scene"] = runtime.activeSceneName();
    status["frame"] = runtime.time().frameCount();
    status["fps"] = std::isfinite(framesPerSecond) ? framesPerSecond : 0.0;
    status["touchScreen"] = runtime.app().touchScreen;
    // The race clock runs: the start lights are over and the bike is the player's.
    status["clockRunning"] = !VKT_TimeManager::isTimerPaused;
    // One visible and enabled panel is enough to make this true.
    bool touchControls = false;
    for (const auto* panel : runtime.findObjectsOfType<berm::TouchControlsPanel>())
        touchControls = touchControls || (panel->visible && panel->isActiveAndEnabled());
    status["touchControls"] = touchControls;
    // Stays null unless both the switch manager and its current bike exist, so a reader must
    // expect null as well as an object.
    status["player"] = nullptr;
    if (const VKT_TruckSwitchManager* bikes = VKT_TruckSwitchManager::instance.get())
        if (const berm::GameObject* bike = bikes->currentCycle.get()) {
            const berm::Vec3 p = bike->transform().position();
            const auto* physics = bike->getComponent<berm::BikePhysics>();
            status["player"] = {{"x", finite(p.x)},
                                {"y", finite(p.y)},
                                {"z", finite(p.z)},
                                {"speed", physics ? finite(physics->bikeSpeed) : 0.0}};
        }
    nlohmann::json buttons = nlohmann::json::array();
    collectButtons(runtime, layout, buttons);
    for (const AdLayer::ShownButton& b : adButtons)
        buttons.push_back(rectJson("ad:" + b.label, b.rect.x, b.rect.y, b.rect.w, b.rect.h));
    status["buttons"] = buttons;
    const berm::PreferenceStore& prefs = runtime.prefs();
    // Both must hold: a store that is persistent, and a last write that succeeded.
    status["saved"] = prefs.persistent() && prefs.lastWriteSaved();
    nlohmann::json values = nlohmann::json::object();
    // Each preference is a variant; the visitor stores whichever type it holds, so numbers and
    // strings keep their own JSON type.
    for (const auto& entry : prefs.entries())
        std::visit([&values, &entry](const auto& v) { values[entry.first] = v; }, entry.second);
    status["prefs"] = values;
    return status.dump();
}

} // namespace app
