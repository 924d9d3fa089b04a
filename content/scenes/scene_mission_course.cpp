// A mission level's course on the built track: the older checkpoint chain in
// place of the race scenes' one, ending at the finish checkpoint of a race or
// the finish zone of a solo run.
#include <fmt/format.h>

#include "bike/keyboard_controls.hpp"
#include "content/scenes/scene_kit.hpp"
#include "content/scenes/scene_mission_parts.hpp"
#include "opponents/check_point.hpp"
#include "opponents/find_position.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/runtime/effects.hpp"
#include "progression/coin.hpp"
#include "race/finish_line.hpp"
#include "race/vkt_check_point.hpp"
#include "race/vkt_just_stop_opponent.hpp"
#include "race/vkt_time_adder.hpp"
#include "screens/destination_manager.hpp"
#include "screens/levelup.hpp"

namespace content::mission {

namespace {

template <class T> void switchOff(const berm::Ref<T>& part) {
    if (T* p = part.get())
        p->gameObject().setActive(false);
}

// A trigger of the older chain at the pose and size of the race chain's `from`.
berm::GameObject& triggerLike(berm::Runtime& rt, Level& l, const std::string& name,
                              const berm::GameObject& from) {
    berm::GameObject& o = rt.createObject(name, &l.container->transform());
    o.setTag("checkpoint");
    o.transform().setPosition(from.transform().position());
    o.transform().setRotation(from.transform().rotation());
    auto& box = o.addComponent<berm::BoxCollider>();
    box.isTrigger = true;
    if (const auto* source = from.getComponent<berm::BoxCollider>()) {
        box.size = source->size;
        box.center = source->center;
    } else {
        box.size = {12, 4.5f, 1.5f};
        box.center = {0, 1.75f, 0};
    }
    return o;
}

} // namespace

void buildCourse(berm::Runtime& rt, Level& l) {
    BuiltTrack& t = l.track;
    // The race scenes' chain, finish triggers, lap line, time gates and coins
    // belong to their own controller.
    for (const auto& c : t.checkpoints)
        switchOff(c);
    switchOff(t.finishCheckpoint);
    for (const auto& f : t.finishPoints)
        switchOff(f);
    switchOff(t.finishLine);
    for (const auto& g : t.timeGates)
        switchOff(g);
    for (const auto& chain : t.coinChains)
        for (const auto& c : chain)
            switchOff(c);

    VKT_checkPoint* finishSource = t.finishCheckpoint.get();
    if (!finishSource) {
        rt.log().error("MissionLevel: the track has no finish checkpoint; the level cannot end");
        return;
    }
    berm::GameObject& finish = triggerLike(rt, l, "MissionFinish", finishSource->gameObject());
    finish.setActive(false);
    l.finish = &finish;
    if (l.mode == SoloRun) {
        auto& zone = finish.addComponent<DestinationManager>();
        zone.Tag = "Player";
        berm::GameObject& fireWorks = kit::object(rt, "FireWorks", &finish.transform());
        fireWorks.addComponent<berm::ParticleSystem>();
        zone.fireWorks = fireWorks.ref();
        berm::GameObject& camera = kit::object(rt, "DestinationCamera", &finish.transform());
        camera.transform().setLocalPosition({6, 4, 8});
        camera.addComponent<berm::Camera>();
        zone.DestinationCamra = camera.ref();
        if (l.mainCamera)
            zone.carCamra = l.mainCamera->ref();
    } else {
        auto& line = finish.addComponent<checkPoint>();
        line.finish = true;
        line.nextWayPoint = t.finishFlag;
        line.playerControls = l.keys->ref<keyboardControls>();
        // The riders are ranked by how near they are to the line.
        l.tracker->allCheckPoint.push_back(finish.transform().ref());
        l.tracker->checkPointIndex = 0;
    }
    finish.addComponent<levelup>();

    // The chain, walked in order: each checkpoint opens the next.
    std::vector<checkPoint*> chain;
    for (std::size_t k = 0; k < t.checkpoints.size(); ++k) {
        const VKT_checkPoint* source = t.checkpoints[k].get();
        if (!source)
            continue;
        berm::GameObject& o =
            triggerLike(rt, l, fmt::format("MissionCheckPoint {}", k + 1), source->gameObject());
        auto& c = o.addComponent<checkPoint>();
        c.playerControls = l.keys->ref<keyboardControls>();
        if (!chain.empty())
            o.setActive(false);
        chain.push_back(&c);
    }
    for (std::size_t k = 0; k < chain.size(); ++k)
        chain[k]->nextWayPoint =
            k + 1 < chain.size() ? chain[k + 1]->gameObject().ref() : finish.ref();
    if (chain.empty())
        finish.setActive(true);
}

} // namespace content::mission
