#pragma once
// The game's screens as the window lays them out, without a window: the
// runtime with the content and the SDK stand-ins, started through the first
// scene (so the ad framework runs and shows its banners), at a chosen window
// size. The layout is the window's own (app/ui/ui_layout), with texts measured
// in the window's font. Buttons are pressed as a player presses them: only
// those the pointer can reach on the screen shown.
#include <imgui.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "app/ui/layout_check.hpp"
#include "app/ui/safe_area.hpp"
#include "app/ui/ui_layout.hpp"
#include "content/content.hpp"
#include "opponents/mover.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/ui.hpp"
#include "platform/sdk/consent.hpp"
#include "platform/sdk/environment.hpp"
#include "race/vkt_player_position_manager.hpp"
#include "race/vkt_time_manager.hpp"
#include "race/vkt_truck_switch_manager.hpp"

namespace screen_test {

// The window's fonts, for measuring texts as the window draws them.
class WindowFont {
public:
    static constexpr const char* kFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kDisplayFile =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    static WindowFont& get() {
        static WindowFont font;
        return font;
    }
    app::TextMeasure measure() {
        return [this](const std::string& text, float size, float wrap, bool display) {
            ImFont* face = display && display_ ? display_ : font_;
            const ImVec2 s = face->CalcTextSizeA(size, FLT_MAX, wrap, text.c_str());
            return berm::Vec2(s.x, s.y);
        };
    }

private:
    WindowFont() {
        atlas_ = std::make_unique<ImFontAtlas>();
        if (std::filesystem::exists(kFile))
            font_ = atlas_->AddFontFromFileTTF(kFile, 40.0f);
        if (!font_)
            font_ = atlas_->AddFontDefault();
        if (std::filesystem::exists(kDisplayFile))
            display_ = atlas_->AddFontFromFileTTF(kDisplayFile, 40.0f);
        atlas_->Build();
    }
    std::unique_ptr<ImFontAtlas> atlas_;
    ImFont* font_ = nullptr;
    ImFont* display_ = nullptr;
};

// The layout of `rt`'s canvases in a window of `width` × `height`, kept clear
// of the banners `sdk` shows.
inline app::UiLayout windowLayout(berm::Runtime& rt, berm::sdk::SdkEnvironment& sdk, int width,
                                  int height) {
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    return app::layoutCanvases(
        rt, app::canvasFrame(w, h, app::safeArea(w, h, app::shownBanners(sdk, w, h))),
        WindowFont::get().measure());
}

// The buttons a player's pointer can press: operable, on the top layer, under
// no banner; none while a full-screen ad or the consent form takes every press.
inline std::vector<berm::Button*> pointerButtons(berm::Runtime& rt, berm::sdk::SdkEnvironment& sdk,
                                                 int width, int height) {
    std::vector<berm::Button*> out;
    if (sdk.overlay().showing() || sdk.consent().formVisible())
        return out;
    const app::UiLayout l = windowLayout(rt, sdk, width, height);
    const auto banners =
        app::shownBanners(sdk, static_cast<float>(width), static_cast<float>(height));
    for (int i = l.topLayer(); i < static_cast<int>(l.nodes.size()); ++i) {
        const app::UiNode& n = l.nodes[static_cast<std::size_t>(i)];
        auto* b = dynamic_cast<berm::Button*>(n.control);
        if (!b || !b->isOperable())
            continue;
        bool covered = false;
        for (const app::UiRect& banner : banners)
            covered = covered || banner.intersects(n.rect);
        if (!covered)
            out.push_back(b);
    }
    return out;
}

// Nobody needs to answer a consent form; full-screen ads are closed after a second.
inline berm::sdk::SdkOptions unattended() {
    return content::unattendedOptions();
}

class ScreenRig {
public:
    // `touch`: a touch screen, which shows the on-screen riding buttons.
    ScreenRig(int width, int height, bool touch = false) : width_(width), height_(height) {
        resetStatics();
        rt.app().platform = berm::RuntimePlatform::Android;
        rt.app().touchScreen = touch;
        rt.app().screenWidth = width;
        rt.app().screenHeight = height;
        sdk = content::prepareGame(rt, unattended());
        // The first scene starts the ad framework, which outlives every scene.
        rt.loadSceneNow(content::firstSceneName());
        run.until([&] { return rt.activeSceneIndex() != 0; }, 30);
        started_ = rt.prefs().entries();
    }
    // The save as it was when the ad framework had started: every key written
    // since reads as absent again (the store removes nothing, so it is zeroed).
    void resetSave() {
        const auto now = rt.prefs().entries();
        for (const auto& [key, value] : now) {
            auto was = started_.find(key);
            const berm::PrefValue restored = was != started_.end() ? was->second : zeroOf(value);
            if (restored == value)
                continue;
            if (const int* i = std::get_if<int>(&restored))
                rt.prefs().SetInt(key, *i);
            else if (const float* f = std::get_if<float>(&restored))
                rt.prefs().SetFloat(key, *f);
            else if (const std::string* t = std::get_if<std::string>(&restored))
                rt.prefs().SetString(key, *t);
        }
    }
    ~ScreenRig() { resetStatics(); }
    ScreenRig(const ScreenRig&) = delete;
    ScreenRig& operator=(const ScreenRig&) = delete;

    static void resetStatics() {
        VKT_PlayerPositionManager::currentLevel = 0;
        VKT_TruckSwitchManager::SELECTED_TRUCK = 0;
        VKT_TimeManager::isTimerPaused = true;
        mover::isrunning = false;
    }

    std::vector<app::UiRect> banners() {
        return app::shownBanners(*sdk, static_cast<float>(width_), static_cast<float>(height_));
    }
    app::UiLayout layout() { return windowLayout(rt, *sdk, width_, height_); }
    std::vector<std::string> problems() { return app::layoutProblems(layout(), banners()); }

    // The buttons the pointer can press on the screen shown, in drawing order.
    std::vector<berm::Button*> pressable() { return pointerButtons(rt, *sdk, width_, height_); }
    bool canPress(const std::string& name) {
        for (berm::Button* b : pressable())
            if (b->gameObject().name() == name)
                return true;
        return false;
    }
    // Presses the button of that name if the pointer can reach it.
    bool press(const std::string& name) {
        for (berm::Button* b : pressable())
            if (b->gameObject().name() == name)
                return b->click();
        return false;
    }
    // What the screen shows, by name: two screens with the same signature are one.
    std::string signature() {
        const app::UiLayout l = layout();
        std::set<std::string> names;
        for (int i = l.topLayer(); i < static_cast<int>(l.nodes.size()); ++i) {
            const app::UiNode& n = l.nodes[static_cast<std::size_t>(i)];
            if (!n.drawn.empty() && n.object)
                names.insert(n.object->name());
        }
        std::string s = rt.activeSceneName() + ":";
        for (const auto& n : names)
            s += n + ",";
        return s;
    }
    // Runs until the screen has held still for a moment (no full-screen ad on
    // it, the same elements shown); false when the scene changed meanwhile.
    bool settle(double maxSeconds = 10) {
        const int scene = rt.activeSceneIndex();
        std::string last = signature();
        int still = 0;
        for (int k = 0; k < static_cast<int>(maxSeconds * 60); ++k) {
            run.frames(1);
            if (rt.activeSceneIndex() != scene)
                return false;
            if (sdk->overlay().showing()) {
                still = 0;
                continue;
            }
            std::string now = signature();
            if (now == last) {
                if (++still >= kStillFrames)
                    return true;
            } else {
                last = std::move(now);
                still = 0;
            }
        }
        return true;
    }

    static constexpr int kStillFrames = 45;

    berm::Runtime rt;
    berm::HeadlessRunner run{rt};
    std::unique_ptr<berm::sdk::SdkEnvironment> sdk;

private:
    static berm::PrefValue zeroOf(const berm::PrefValue& v) {
        if (std::holds_alternative<int>(v))
            return 0;
        if (std::holds_alternative<float>(v))
            return 0.0f;
        return std::string();
    }
    int width_, height_;
    std::map<std::string, berm::PrefValue, std::less<>> started_;
};

} // namespace screen_test
