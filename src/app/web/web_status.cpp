#include "app/web/web_status.hpp"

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

double finite(float v) {
    return std::isfinite(v) ? static_cast<double>(v) : 0.0;
}

bool underCanvas(const berm::GameObject& object) {
    for (const berm::Transform* p = object.transform().parent(); p; p = p->parent())
        if (p->gameObject().getComponent<berm::Canvas>())
            return true;
    return false;
}

nlohmann::json rectJson(const std::string& name, float x, float y, float w, float h) {
    return {{"name", name}, {"x", x}, {"y", y}, {"w", w}, {"h", h}};
}

// The buttons and text fields that can be operated now, where the painter draws them (window
// pixels from the top left), and the touch controls shown.
void collectButtons(const berm::GameObject& object, const UiRect& parent, float scale,
                    nlohmann::json& out) {
    if (!object.activeInHierarchy())
        return;
    if (const auto* touch = object.getComponent<berm::TouchControlsPanel>()) {
        if (touch->visible && touch->isActiveAndEnabled()) {
            const berm::AppServices& app = object.runtime().app();
            const auto w = static_cast<float>(app.screenWidth);
            const auto h = static_cast<float>(app.screenHeight);
            for (const berm::TouchControl& c : touch->controls)
                out.push_back(rectJson("touch:" + c.name, c.anchor.x * w,
                                       (1 - c.anchor.y - c.size.y) * h, c.size.x * w,
                                       c.size.y * h));
        }
        return;
    }
    const UiRect r =
        object.getComponent<berm::Canvas>() ? parent : layoutRect(object, parent, scale);
    const auto* button = object.getComponent<berm::Button>();
    const auto* field = object.getComponent<berm::InputField>();
    if ((button && button->isOperable()) || (field && field->isOperable()))
        out.push_back(rectJson(object.name(), r.x, r.y, r.w, r.h));
    for (int i = 0; i < object.transform().childCount(); ++i)
        collectButtons(object.transform().child(i).gameObject(), r, scale, out);
}

} // namespace

std::string webStatusJson(berm::Runtime& runtime, double framesPerSecond,
                          const std::vector<AdLayer::ShownButton>& adButtons) {
    nlohmann::json status;
    status["scene"] = runtime.activeSceneName();
    status["frame"] = runtime.time().frameCount();
    status["fps"] = std::isfinite(framesPerSecond) ? framesPerSecond : 0.0;
    status["touchScreen"] = runtime.app().touchScreen;
    // The race clock runs: the start lights are over and the bike is the player's.
    status["clockRunning"] = !VKT_TimeManager::isTimerPaused;
    bool touchControls = false;
    for (const auto* panel : runtime.findObjectsOfType<berm::TouchControlsPanel>())
        touchControls = touchControls || (panel->visible && panel->isActiveAndEnabled());
    status["touchControls"] = touchControls;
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
    const berm::AppServices& app = runtime.app();
    const auto width = static_cast<float>(app.screenWidth);
    const auto height = static_cast<float>(app.screenHeight);
    nlohmann::json buttons = nlohmann::json::array();
    for (const auto* canvas : runtime.findObjectsOfType<berm::Canvas>())
        if (canvas->isActiveAndEnabled() && canvas->renderMode != berm::RenderMode::WorldSpace &&
            !underCanvas(canvas->gameObject()))
            collectButtons(canvas->gameObject(), UiRect{0, 0, width, height},
                           uiScale(width, height), buttons);
    for (const AdLayer::ShownButton& b : adButtons)
        buttons.push_back(rectJson("ad:" + b.label, b.rect.x, b.rect.y, b.rect.w, b.rect.h));
    status["buttons"] = buttons;
    const berm::PreferenceStore& prefs = runtime.prefs();
    status["saved"] = prefs.persistent() && prefs.lastWriteSaved();
    nlohmann::json values = nlohmann::json::object();
    for (const auto& entry : prefs.entries())
        std::visit([&values, &entry](const auto& v) { values[entry.first] = v; }, entry.second);
    status["prefs"] = values;
    return status.dump();
}

} // namespace app
