// The stunt levels' gates stand clear of the jumps: ridden to the finish on the
// autopilot (full pedalling, the boost strips and the flip triggers on the
// way), the bike passes every gate on the ground, under its bar, never through it.
#include "tests/content/game_rig.hpp"

#include <fmt/format.h>

#include "app/simulator/simulator_autopilot.hpp"
#include "race/pref_keys.hpp"
#include "race/vkt_game_manager.hpp"

namespace {

using content_test::GameRig;

// The lowest bar of any gate is 3.3 m over the road; a rider stands 1.8 m tall.
constexpr float kHighestPassing = 1.5f;
constexpr int kStuntLevels = 10;

bool isGate(const std::string& name) {
    for (const char* prefix : {"CheckPoint", "FinishLine", "TimeGate", "StuntFinish"})
        if (name.rfind(prefix, 0) == 0)
            return true;
    return false;
}

TEST(StuntGates, EveryStuntLevelIsRiddenUnderItsGatesToTheFinish) {
    for (int level = 0; level < kStuntLevels; ++level) {
        SCOPED_TRACE(fmt::format("stunt level {}", level + 1));
        GameRig g;
        ASSERT_TRUE(g.waitScene(content::scenes::kMenu, 30));
        berm::PreferenceStore& prefs = g.rt.prefs();
        prefs.SetInt(PrefKeys::StuntMode, 1);
        prefs.SetInt(PrefKeys::GameMode, 0);
        VKT_PlayerPositionManager::currentLevel = level;
        ASSERT_TRUE(g.rt.loadSceneNow(content::scenes::kStunt));
        g.run.frames(1); // stunt levels start as they load
        berm::GameObject* bike = g.player();
        ASSERT_NE(bike, nullptr);
        content::Autopilot pilot;
        pilot.setup(g.rt, {});
        ASSERT_TRUE(pilot.ready());
        std::vector<berm::GameObject*> gates;
        for (const auto& o : g.rt.objects())
            if (isGate(o->name()))
                gates.push_back(o.get());
        ASSERT_FALSE(gates.empty());
        float highest = 0;
        std::string where;
        for (int f = 0; f < 120 * 60; ++f) {
            const VKT_GameManager* gm = VKT_GameManager::instance.get();
            if (gm && (gm->LevelUpOnce || gm->LevelFailOnce))
                break;
            pilot.drive(g.rt, *bike, true);
            g.run.frames(1);
            const berm::Vec3 p = bike->transform().position();
            for (const berm::GameObject* gate : gates) {
                if (!gate->activeInHierarchy())
                    continue;
                const berm::Transform& t = gate->transform();
                const berm::Vec3 d = p - t.position();
                if (std::abs(glm::dot(d, t.forward())) > 0.5f ||
                    std::abs(glm::dot(d, t.right())) > 6)
                    continue;
                const float height = glm::dot(d, t.up());
                if (height > highest) {
                    highest = height;
                    where = gate->name();
                }
            }
        }
        const VKT_GameManager* gm = VKT_GameManager::instance.get();
        ASSERT_NE(gm, nullptr);
        EXPECT_TRUE(gm->LevelUpOnce)
            << "the level was not completed; the bike at " << bike->transform().position().x << ", "
            << bike->transform().position().z << " after " << g.rt.time().time();
        EXPECT_LT(highest, kHighestPassing) << "through " << where << "'s bar";
    }
}

} // namespace
