// The race scene (racing levels in the four race types, championship stages
// and league races) and the stunt scene: the level's track from the level
// table, the player's five bikes, the computer riders, the standings, the
// clock, the rules, the controller with its panels, the start lights and the
// career managers.
#include <fmt/format.h>

#include "content/content.hpp"
#include "content/scenes/scene_behaviours.hpp"
#include "content/scenes/scene_builders.hpp"
#include "content/scenes/scene_kit.hpp"
#include "content/scenes/scene_race.hpp"
#include "content/tracks/level_data.hpp"
#include "opponents/just_stop_opponent.hpp"
#include "opponents/mover.hpp"
#include "progression/data_store.hpp"
#include "race/pref_keys.hpp"
#include "race/vkt_player_position_manager.hpp"

namespace content::race {

namespace {

// Turns the saved mode flags and the running level into a playable scene. The race and stunt entry
// points differ only in the flag they pass to buildRaceLike, which picks the level, builds its
// track and then lets the part builders fill one shared Scene. The parts find each other through
// that struct, so the order of the calls matters. If the level or its track cannot be had, a
// refusal screen with a way back is built instead.
constexpr int kTimeAttack = 2; // "GameMode" of a race against the clock

const char* kindName(Kind k) {
    switch (k) {
    case Kind::Racing:
        return "racing level";
    case Kind::Championship:
        return "championship cup";
    case Kind::League:
        return "league race";
    case Kind::Stunt:
        return "stunt level";
    }
    // Reached only by a value outside the four kinds.
    return "level";
}

} // namespace

std::optional<Choice> choose(berm::Runtime& rt, bool stuntScene) {
    std::string error;
    std::optional<LevelTable> table = builtInLevels(&error);
    if (!table) {
        rt.log().error("Level refused: the level table cannot be read: " + error);
        return std::nullopt;
    }
    berm::PreferenceStore& prefs = rt.prefs();
    Choice c;
    // Points into the local table, so it must not outlive this function.
    const std::vector<LevelEntry>* list = &table->racing;
    // The first match wins: stunt scene, then Champ, then International. With both flags at 1 the
    // championship is chosen.
    if (stuntScene) {
        c.kind = Kind::Stunt;
        c.index = VKT_PlayerPositionManager::currentLevel;
        list = &table->stunt;
    } else if (prefs.GetInt(PrefKeys::Champ) == 1) {
        c.kind = Kind::Championship;
        c.index = prefs.GetInt(PrefKeys::Championship);
        list = &table->championship;
    } else if (prefs.GetInt(PrefKeys::International) == 1) {
        c.kind = Kind::League;
        c.index = prefs.GetInt(PrefKeys::Leauge);
        list = &table->league;
    } else {
        // Kind and list keep their defaults here, which are the racing ones.
        c.index = VKT_PlayerPositionManager::currentLevel;
    }
    // Indexes count from 0 but the message counts from 1: index 10 in a list of 10 logs that there
    // is no racing level 11.
    if (c.index < 0 || c.index >= static_cast<int>(list->size())) {
        rt.log().error(fmt::format("Level refused: there is no {} {} (the game has {})",
                                   kindName(c.kind), c.index + 1, list->size()));
        return std::nullopt;
    }
    // Copied, because the table is gone once the function returns.
    c.entry = (*list)[static_cast<std::size_t>(c.index)];
    return c;
}

// Makes its own canvas, so call it before the race canvas exists, as buildRaceLike does.
void buildRefused(berm::Runtime& rt, const std::string& reason) {
    berm::GameObject& canvas = kit::canvas(rt);
    berm::GameObject& panel = kit::panel(rt, "LevelRefusedPanel", &canvas.transform(), true);
    kit::text(rt, "LevelRefusedText", &panel.transform(), "THIS LEVEL CANNOT BE PLAYED: " + reason);
    berm::GameObject& back =
        kit::loadingScreen(rt, "BackLoading", &canvas.transform(), scenes::kLevelsIndex);
    auto& toggle = back.addComponent<PanelToggle>();
    toggle.target = back.ref();
    kit::button(rt, "LevelRefusedBackButton", &panel.transform(), toggle, "Show");
    kit::arrange(canvas);
}

} // namespace content::race

namespace content {

namespace {

void buildRaceLike(berm::Runtime& rt, bool stuntScene) {
    using namespace race;
    // Static state outlives a scene, so it is reset before anything can return early.
    mover::isrunning = false;
    std::optional<Choice> choice = choose(rt, stuntScene);
    if (!choice) {
        buildRefused(rt, "the level is not in the game");
        return;
    }
    Scene s;
    s.choice = *choice;

    TrackBuildOptions options;
    options.start = s.choice.entry.start;
    options.groups = s.choice.entry.groups;
    // The kind is checked too, so a GameMode of 2 left over from earlier adds no gates to a cup or
    // league race.
    options.timeGates =
        s.choice.kind == Kind::Racing && rt.prefs().GetInt(PrefKeys::GameMode) == kTimeAttack;
    if (stuntScene)
        options.attachStuntFinish = [](berm::GameObject& o) {
            // Only marks the finish; wireTrack later finds this component and gives it the
            // controls and fireworks.
            o.addComponent<justStopOpponent>().finish = true;
        };
    const auto file = trackFileOf(s.choice.entry);
    std::optional<BuiltTrack> track = buildTrackFile(rt, file, options);
    if (!track) {
        rt.log().error(fmt::format("Level refused: '{}' cannot be raced: its track file {} is "
                                   "broken",
                                   s.choice.entry.name, file.filename().string()));
        buildRefused(rt, "its track file is broken");
        return;
    }
    s.track = std::move(*track);

    rt.createObject("Data_Store").addComponent<Data_Store>();
    s.canvas = &kit::canvas(rt).transform();
    // From here each step uses what earlier ones put in the Scene. buildCareer reads the game,
    // standings, chosen bike and holder without null checks, and wireTrack looks up the HUD and
    // results board by name, so both come late.
    buildPlayerBikes(rt, s);
    if (!stuntScene)
        buildOpponents(rt, s);
    buildStandings(rt, s);
    buildController(rt, s);
    buildStartRig(rt, s);
    buildCareer(rt, s);
    wireTrack(rt, s);
    kit::arrange(s.canvas->gameObject());
    rt.log().info(fmt::format("Race scene: {} '{}' on {}", s.choice.index + 1, s.choice.entry.name,
                              s.choice.entry.track));
}

} // namespace

void buildRaceScene(berm::Runtime& rt) {
    buildRaceLike(rt, false);
}
void buildStuntScene(berm::Runtime& rt) {
    buildRaceLike(rt, true);
}

} // namespace content
