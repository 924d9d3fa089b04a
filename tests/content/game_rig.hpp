#pragma once
// The whole game on the simulated clock, as the host starts it, with helpers
// that play it as the player would: find a button by its object's name and
// click it, wait for a scene, ride the player's bike along the track.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "content/content.hpp"
#include "opponents/mover.hpp"
#include "platform/kits/bike_physics.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/ui.hpp"
#include "platform/sdk/environment.hpp"
#include "race/vkt_player_position_manager.hpp"
#include "race/vkt_time_manager.hpp"
#include "race/vkt_truck_switch_manager.hpp"

namespace content_test {

// A player who needs no consent choice and closes every full-screen ad at once.
inline berm::sdk::SdkOptions playerOptions() {
    berm::sdk::SdkOptions o;
    o.consent.consentRequired = false;
    berm::sdk::UserAction skip{berm::sdk::UserAction::Kind::Skip, {1, 0}};
    o.admob.interstitial.user = skip;
    o.admob.appOpen.user = skip;
    o.admob.rewarded.user = skip;
    o.admob.rewardedInterstitial.user = skip;
    o.lumen.placement.user = skip;
    return o;
}

struct GameRig {
    berm::Runtime rt;
    berm::HeadlessRunner run{rt};
    std::shared_ptr<berm::CaptureSink> log = std::make_shared<berm::CaptureSink>();
    // Declared after the runtime, so it goes first.
    std::unique_ptr<berm::sdk::SdkEnvironment> sdk;

    explicit GameRig(bool start = true) {
        VKT_PlayerPositionManager::currentLevel = 0;
        VKT_TruckSwitchManager::SELECTED_TRUCK = 0;
        VKT_TimeManager::isTimerPaused = true;
        mover::isrunning = false;
        rt.log().addSink(log);
        rt.app().platform = berm::RuntimePlatform::Android;
        if (start)
            sdk = content::startGame(rt, playerOptions());
    }
    ~GameRig() {
        // A failing test shows the game's errors, the first place to look.
        if (::testing::Test::HasFailure() || std::getenv("BERM_SHOW_GAME_ERRORS"))
            for (const auto& l : log->lines)
                if (l.level == berm::LogLevel::Error)
                    std::cerr << "  game error: " << l.text << "\n";
        mover::isrunning = false;
        rt.log().removeSink(log);
    }

    berm::GameObject* object(const std::string& name) const { return rt.find(name); }
    bool shown(const std::string& name) const {
        const berm::GameObject* o = rt.find(name);
        return o && o->activeInHierarchy();
    }
    // Clicks the active button of that name; false when there is none or it is locked.
    bool click(const std::string& name) {
        berm::GameObject* o = rt.find(name);
        berm::Button* b = o ? o->getComponent<berm::Button>() : nullptr;
        if (!b)
            return false;
        const bool done = b->click();
        run.frames(1);
        return done;
    }
    std::string text(const std::string& name) const {
        const berm::GameObject* o = rt.find(name);
        const berm::Text* t = o ? o->getComponent<berm::Text>() : nullptr;
        return t ? t->text : std::string("<no text '" + name + "'>");
    }
    // Waits for `scene`, then runs its first frame.
    bool waitScene(const std::string& scene, double seconds = 20) {
        if (!run.until([&] { return rt.activeSceneName() == scene; }, seconds))
            return false;
        run.frames(1);
        return true;
    }
    bool logged(const std::string& text) const { return log->contains(text); }

    // ---- the autopilot: rides the player's bike round the centre rider line ----
    std::vector<berm::Vec3> line;
    std::size_t target = 0;

    void startAutopilot() {
        line.clear();
        berm::GameObject* l = rt.find("RiderLine 1");
        if (!l)
            l = rt.find("Waypoints");
        ASSERT_NE(l, nullptr) << "no rider line in " << rt.activeSceneName();
        for (int k = 0; k < l->transform().childCount(); ++k)
            line.push_back(l->transform().child(k).position());
        ASSERT_FALSE(line.empty());
        target = 0;
        if (berm::GameObject* bike = player()) {
            float best = 1e9f;
            for (std::size_t k = 0; k < line.size(); ++k) {
                const float d = berm::distance(bike->transform().position(), line[k]);
                if (d < best) {
                    best = d;
                    target = k;
                }
            }
            target = (target + 1) % line.size();
        }
    }
    berm::GameObject* player() const {
        for (berm::GameObject* o : rt.findGameObjectsWithTag("Player"))
            if (o->getComponent<berm::BikePhysics>())
                return o;
        return nullptr;
    }
    // One frame of riding: pedal, and steer at the next point of the line.
    void steer() {
        berm::GameObject* bike = player();
        if (!bike || line.empty()) {
            rt.input().setAxis("Vertical", 0);
            rt.input().setAxis("Horizontal", 0);
            run.frames(1);
            return;
        }
        const berm::Vec3 p = bike->transform().position();
        for (int guard = 0; guard < 4; ++guard) {
            berm::Vec3 d = line[target] - p;
            d.y = 0;
            if (glm::length(d) > 7)
                break;
            target = (target + 1) % line.size();
        }
        const berm::Vec3 local = bike->transform().inverseTransformDirection(line[target] - p);
        const float angle = std::atan2(local.x, local.z) * 57.29578f;
        rt.input().setAxis("Horizontal", std::clamp(angle / 25.0f, -1.0f, 1.0f));
        rt.input().setAxis("Vertical", std::abs(angle) > 50 ? 0.4f : 1.0f);
        run.frames(1);
    }
    bool rideUntil(const std::function<bool()>& done, double seconds) {
        const int limit = static_cast<int>(seconds * 60);
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            steer();
        }
        return done();
    }
};

} // namespace content_test
