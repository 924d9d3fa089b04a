// A mission level: the short oval with the older family's riders, race
// tracker, checkpoint chain and finish, level controller, clock, mission
// screens and first-run help. The level is "LevelNumber" (1-based) and the
// way to ride is "GameMode" (0 a race against three rivals, 1 a solo run to
// the finish zone for coins and stars, 2 a challenge against one rival).
#include <fmt/format.h>

#include "content/content.hpp"
#include "content/scenes/rider_touch_controls.hpp"
#include "content/scenes/scene_builders.hpp"
#include "content/scenes/scene_kit.hpp"
#include "content/scenes/scene_mission_parts.hpp"
#include "content/tracks/track_levels.hpp"
#include "progression/data_store.hpp"
#include "race/player_position_manager.hpp"
#include "race/pref_keys.hpp"

namespace content::mission {

GAMENOTEHandle levelNotes(int mode) {
    std::vector<int> times;
    std::vector<std::string> objectives;
    for (int k = 0; k < kLevels; ++k) {
        // A little less time on every level.
        times.push_back(150 - 8 * k);
        switch (mode) {
        case SoloRun:
            objectives.push_back(
                fmt::format("RIDE A FULL LAP THROUGH EVERY CHECKPOINT AND STOP IN THE FINISH ZONE. "
                            "FINISH WITH MORE THAN {} SECONDS LEFT FOR THREE STARS.",
                            times.back() / 2));
            break;
        case Challenge:
            objectives.push_back(
                "ONE RIVAL, ONE LAP. TAKE EVERY CHECKPOINT AND BEAT YOUR CHALLENGER TO THE LINE.");
            break;
        default:
            objectives.push_back(
                "THREE RIVALS, ONE LAP. TAKE EVERY CHECKPOINT AND CROSS THE LINE FIRST.");
            break;
        }
    }
    return makeGAMENOTE(std::move(times), std::move(objectives));
}

int levelCash(int level) {
    return 200 + 50 * level;
}

} // namespace content::mission

namespace content {

void buildMissionLevelScene(berm::Runtime& rt) {
    using namespace mission;
    Level l;
    berm::PreferenceStore& prefs = rt.prefs();
    // Nothing chosen yet (a challenge straight from the menu) rides level 1.
    const int number = prefs.GetInt(PrefKeys::LevelNumber);
    if (number < 1 || number > kLevels) {
        if (number != 0)
            rt.log().error(fmt::format(
                "MissionLevel: \"LevelNumber\" {} is not a mission level (1 to {}); level 1 is "
                "ridden",
                number, kLevels));
        l.index = 0;
    } else {
        l.index = number - 1;
    }
    const int stored = prefs.GetInt(PrefKeys::GameMode);
    if (stored < Race || stored > Challenge) {
        // Only the mission menu opens this scene; a race type of the race levels
        // left behind is no way to ride a mission.
        rt.log().error(fmt::format(
            "MissionLevel: \"GameMode\" {} is not a way to ride a mission; a race is ridden",
            stored));
        prefs.SetInt(PrefKeys::GameMode, Race);
        l.mode = Race;
    } else {
        l.mode = stored;
    }
    // The family's running level, read by its controller, clock and typewriter.
    PlayerPositionManager::currentLevel = l.index;

    LevelEntry course;
    course.track = kTrackFile;
    course.start = kStartGrid;
    TrackBuildOptions options;
    options.start = kStartGrid;
    std::optional<BuiltTrack> track = buildTrackFile(rt, trackFileOf(course), options);
    if (!track) {
        rt.log().error("Level refused: the mission course cannot be built");
        berm::GameObject& canvas = kit::canvas(rt);
        berm::GameObject& panel = kit::panel(rt, "LevelRefusedPanel", &canvas.transform(), true);
        kit::text(rt, "LevelRefusedText", &panel.transform(),
                  "THIS MISSION CANNOT BE PLAYED: ITS COURSE IS BROKEN");
        kit::arrange(canvas);
        return;
    }
    l.track = std::move(*track);

    rt.createObject("Data_Store").addComponent<Data_Store>();
    berm::GameObject& canvasObject = kit::canvas(rt);
    l.canvas = &canvasObject.transform();
    l.hud = &kit::panel(rt, "GamePlayPanel", l.canvas, true);
    l.placeImage = &kit::image(rt, "PlaceImage", &l.hud->transform(),
                               kit::sprite(mission::placePictureName(1)))
                        .gameObject();
    l.container = &kit::object(rt, "LevelContainer", nullptr, false);

    buildRiders(rt, l);
    buildCourse(rt, l);
    buildScreens(rt, l);
    riderTouchControls(rt, l.hud->transform(), *l.keys);
    kit::arrange(canvasObject);
    rt.log().info(fmt::format("Mission level {} ({}) on {}", l.index + 1,
                              l.mode == Race      ? "race"
                              : l.mode == SoloRun ? "solo run"
                                                  : "challenge",
                              l.track.name));
}

} // namespace content
