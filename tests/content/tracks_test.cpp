// The built-in tracks and the level table: every file loads and builds, the
// layouts are what their names promise, bikes stand and ride on them, the
// time-attack limits can be met, and time gates stand in time-attack races only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "content/content.hpp"
#include "content/riders/riders.hpp"
#include "content/tracks/track_builder.hpp"
#include "content/tracks/track_geometry.hpp"
#include "content/tracks/track_levels.hpp"
#include "content/tracks/track_parts.hpp"
#include "content/tracks/track_safe_points.hpp"
#include "platform/kits/bike_physics.hpp"
#include "platform/kits/rider_input_hub.hpp"
#include "platform/physics/physics.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/sdk/environment.hpp"
#include "race/finish_line.hpp"
#include "race/pref_keys.hpp"
#include "race/scps_container.hpp"
#include "race/vkt_player_position_manager.hpp"
#include "race/vkt_time_adder.hpp"
#include "race/vkt_time_manager.hpp"
#include "race/vkt_truck_switch_manager.hpp"

namespace {

// File names without their ending; load() adds ".json". The list feeds both the parameterised
// tests and SixDistinctLayouts, so a track added here must pass all of them.
const char* const kLayouts[] = {"flat_oval",     "figure_eight",  "hilly_dirt",
                                "street_course", "long_downhill", "stunt_park"};

// A function that returns a value cannot use ASSERT, so a failed load is only recorded and an
// empty track comes back. Its line is null, which is why callers assert track.line before they go
// on.
content::Track load(const std::string& stem) {
    content::TrackLoad l = content::loadTrackFile(content::tracksDirectory() / (stem + ".json"));
    EXPECT_TRUE(l.ok()) << l.error.message();
    return l.ok() ? std::move(*l.track) : content::Track{};
}

// The bike kit's top speed on the flat is about 11 m/s; a rider who keeps up
// a little over half of it must make every time-attack limit.
constexpr float kTimeAttackPace = 6.0f;
// And one who only dawdles must not.
constexpr float kDawdle = 3.0f;

class BuiltInTrack : public ::testing::TestWithParam<const char*> {
protected:
    // Physics goes in before any test body runs, so what buildTrack() creates finds it in place.
    // The runtime is declared before the runner because the runner is built on it and must be
    // destroyed first.
    BuiltInTrack() : run(runtime) { berm::PhysicsWorld::install(runtime); }
    berm::Runtime runtime;
    berm::HeadlessRunner run;
};

// Asks for the groups the track's own data reports, where the level tests further down ask only
// for the groups of one level.
TEST_P(BuiltInTrack, LoadsAndBuildsEveryPiece) {
    const content::Track track = load(GetParam());
    ASSERT_TRUE(track.line);
    content::TrackBuildOptions options;
    options.groups = track.data.groups();
    const content::BuiltTrack built = content::buildTrack(runtime, track, options);
    ASSERT_TRUE(built.road);
    // The floor of 1000 triangles only rules out an empty or stunted road; it does not pin the
    // mesh down.
    EXPECT_GT(built.road->getComponent<content::TrackMesh>()->mesh.triangleCount(), 1000u);
    EXPECT_EQ(built.riderLines.size(), 3u);
    EXPECT_EQ(built.starts.size(), track.data.starts.size());
    run.frames(2); // creation steps run without faults
}

// Walks the loop once, comparing each waypoint with the one after it in distance and in direction,
// then checks that the riders' lines begin in front of the first start.
TEST_P(BuiltInTrack, WaypointLoopIsClosedAndFacesAlongTheRoad) {
    const content::Track track = load(GetParam());
    ASSERT_TRUE(track.line);
    const content::BuiltTrack built = content::buildTrack(runtime, track);
    const SCPSContainer& loop = *built.waypoints;
    ASSERT_GE(loop.wp.size(), 4u);
    // The last waypoint is the lap line.
    EXPECT_LT(glm::distance(loop.wp.back()->position(), track.line->at(0).position), 0.1f);
    for (std::size_t k = 0; k < loop.wp.size(); ++k) {
        const berm::Transform& here = *loop.wp[k];
        // The modulo pairs the last waypoint with the first, so the closing stretch of the loop
        // has to meet the same bounds as every other.
        const berm::Transform& next = *loop.wp[(k + 1) % loop.wp.size()];
        // Above twice the radius, the circles round two neighbours cannot overlap: with a radius
        // of 5 they must be more than 10 apart. The upper bound follows the track's own spacing,
        // so 20 would allow up to 50.
        const float gap = glm::distance(here.position(), next.position());
        // Far enough apart that a rider reaches them one at a time, close enough to follow.
        EXPECT_GT(gap, 2 * loop.WaypointRadius) << k;
        EXPECT_LT(gap, 2.5f * track.data.waypointSpacing) << k;
        // A dot product above 0.3 allows a turn of up to about 72 degrees between a waypoint's
        // facing and the direction to the next, which leaves room for bends but not for a waypoint
        // turned backwards.
        EXPECT_GT(glm::dot(here.forward(), glm::normalize(next.position() - here.position())), 0.3f)
            << "waypoint " << k << " does not face the next one";
    }
    // The riders' lines are loops too, starting ahead of the grid.
    const content::BuiltStart& start = *built.start(track.data.starts.front().id);
    for (const auto& line : built.riderLines) {
        // The first child is where a line begins. A positive dot product puts it ahead of the
        // first grid slot along the start's own direction, so riders need not turn back to join
        // their line.
        const berm::Transform& first = line->transform().child(0);
        const berm::Vec3 pole = start.slotPositions[0];
        const berm::Vec3 forward = start.point->transform().forward();
        EXPECT_GT(glm::dot(first.position() - pole, forward), 0) << line->name();
    }
}

// Puts one bike on the first slot of every start, lets them all settle, then pedals them all
// together. Each is checked twice, once at rest and once under way.
TEST_P(BuiltInTrack, BikeOnEachStartStaysOnTheRoad) {
    const content::Track track = load(GetParam());
    ASSERT_TRUE(track.line);
    const content::BuiltTrack built = content::buildTrack(runtime, track);
    struct Rider {
        berm::GameObject* bike;
        berm::RiderInputHub* hub;
    };
    std::vector<Rider> riders;
    for (const auto& [id, start] : built.starts) {
        const berm::Vec3 f = start.point->transform().forward();
        // With x before z, the angle is 0 along +z and grows towards +x: a forward of (1, 0, 0)
        // gives 90 degrees.
        const float heading = std::atan2(f.x, f.z) * berm::kRad2Deg;
        berm::GameObject& bike =
            berm::makeBicycle(runtime, "bike " + id, start.slotPositions[0], heading);
        auto& hub = runtime.createObject("hub " + id).addComponent<berm::RiderInputHub>();
        // Ties each hub to its own bike, so that the Vertical set further down drives that bike
        // and no other.
        hub.currentBicycle = bike.getComponent<berm::BikePhysics>()->ref<berm::BikePhysics>();
        riders.push_back({&bike, &hub});
    }
    // An ASSERT in here leaves only the lambda, so one bike off the road does not keep the others
    // from being checked.
    auto onRoad = [&](const Rider& r, const char* when) {
        const berm::Vec3 p = r.bike->transform().position();
        // The ray starts 1.5 m above the bike and is 4 m long, so it reaches 2.5 m below it. A
        // bike that has sunk a little into the road still gets a hit, and the height check then
        // reports by how much.
        auto hit = berm::Raycast(runtime, p + berm::Vec3(0, 1.5f, 0), berm::Vec3(0, -1, 0), 4);
        ASSERT_TRUE(hit.has_value())
            << r.bike->name() << " " << when << " at " << p.x << "," << p.y << "," << p.z;
        EXPECT_NEAR(hit->point.y, p.y, 0.35f) << r.bike->name() << " " << when;
        // An up vector with a dot product above 0.8 means a tilt of less than about 37 degrees, so
        // a bike lying on its side fails even when its height is right.
        EXPECT_GT(glm::dot(r.bike->transform().up(), berm::kUp), 0.8f) << r.bike->name();
    };
    // The bikes get time to drop and settle before any input, so a fault in the start's placing
    // shows up apart from one in riding.
    run.seconds(3); // standing
    for (const Rider& r : riders)
        onRoad(r, "standing");
    for (const Rider& r : riders)
        r.hub->Vertical = 1;
    run.seconds(2); // pedalling off the grid
    for (const Rider& r : riders) {
        onRoad(r, "riding");
        // Being on the road is not enough, since a bike that never left its slot would pass that
        // too; it must also have picked up speed.
        EXPECT_GT(r.bike->getComponent<berm::BikePhysics>()->forwardSpeed(), 2) << r.bike->name();
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, BuiltInTrack, ::testing::ValuesIn(kLayouts));

TEST(BuiltInTracks, SixDistinctLayouts) {
    std::map<std::string, content::Track> t;
    for (const char* stem : kLayouts)
        t[stem] = load(stem);
    for (const auto& [stem, track] : t)
        ASSERT_TRUE(track.line) << stem;
    std::vector<float> lengths;
    for (const auto& [stem, track] : t)
        lengths.push_back(track.length());
    // Once sorted, only neighbours need comparing: if each length is over 5 percent more than the
    // one before, any two differ by at least that. After 400 m the next must be longer than 420 m.
    std::sort(lengths.begin(), lengths.end());
    for (std::size_t i = 1; i < lengths.size(); ++i)
        EXPECT_GT(lengths[i], lengths[i - 1] * 1.05f) << "every layout has a length of its own";

    // The height between the lowest and the highest point of the centre line. The starting values
    // lie far outside any track, so the first section replaces both.
    auto rise = [](const content::Track& tr) {
        float lo = 1e9f, hi = -1e9f;
        for (const auto& f : tr.line->sections()) {
            lo = std::min(lo, f.position.y);
            hi = std::max(hi, f.position.y);
        }
        return hi - lo;
    };
    // From here on each track is held to what its name says: flat, crossing itself once, hilly and
    // of dirt, walled, or falling far.
    EXPECT_LT(rise(t["flat_oval"]), 0.01f);
    EXPECT_EQ(t["figure_eight"].line->crossings(0.6f).size(), 1u);
    EXPECT_GT(rise(t["hilly_dirt"]), 5);
    EXPECT_EQ(t["hilly_dirt"].data.surface, content::Surface::Dirt);
    EXPECT_GT(t["street_course"].data.barrier, 0);
    EXPECT_GT(rise(t["long_downhill"]), 40);
    // The downhill is left out of its own comparison, because no length is greater than itself.
    for (const auto& [stem, track] : t)
        if (stem != "long_downhill") {
            EXPECT_GT(t["long_downhill"].length(), track.length()) << stem;
        }
    const auto& park = t["stunt_park"];
    // The park needs at least one stretch with no road to jump over, and at least two ramps.
    EXPECT_TRUE(std::any_of(park.data.points.begin(), park.data.points.end(),
                            [](const content::ControlPoint& p) { return p.gap; }));
    EXPECT_GE(std::count_if(park.data.furniture.begin(), park.data.furniture.end(),
                            [](const content::Furniture& f) {
                                return f.kind == content::FurnitureKind::Ramp;
                            }),
              2);
}

// Checks the bridge first on the centre line, by the heights at the crossing, and then on the
// built colliders, with rays from above and from between the two roads.
TEST(BuiltInTracks, FigureEightBridgePassesOverTheCrossing) {
    berm::Runtime runtime;
    berm::HeadlessRunner run(runtime);
    berm::PhysicsWorld::install(runtime);
    const content::Track track = load("figure_eight");
    ASSERT_TRUE(track.line);
    const auto crossings = track.line->crossings(track.data.thickness);
    ASSERT_EQ(crossings.size(), 1u);
    const content::TrackFrame lower = track.line->at(crossings[0].lowerS);
    const content::TrackFrame upper = track.line->at(crossings[0].upperS);
    // Both positions are on the road surface, so the deck's thickness comes off the room below it.
    // With a deck of 0.6 the surfaces must be more than 4.6 apart to leave over 4 clear.
    EXPECT_GT(upper.position.y - lower.position.y, 4 + track.data.thickness);
    // The returned handles are not kept; the rays below rely on the runtime holding the built
    // objects.
    content::buildTrack(runtime, track);
    run.frames(1);
    // From above, a ray meets the bridge deck; from under the deck it meets the road below.
    const berm::Vec3 over = lower.position + berm::Vec3(0, 30, 0);
    // Starts well above both roads and looks down, so the first thing met has to be the upper one.
    // If the deck had no collider, the hit would be at the lower road and the height check would
    // fail.
    auto top = berm::Raycast(runtime, over, berm::Vec3(0, -1, 0), 60);
    ASSERT_TRUE(top.has_value());
    EXPECT_NEAR(top->point.y, upper.position.y, 0.5f);
    // Two metres above the lower road is below the deck, given the clearance checked above, so
    // this one point serves for both the ray down to the road and the ray up to the underside.
    const berm::Vec3 under = lower.position + berm::Vec3(0, 2, 0);
    auto road = berm::Raycast(runtime, under, berm::Vec3(0, -1, 0), 10);
    ASSERT_TRUE(road.has_value());
    EXPECT_NEAR(road->point.y, lower.position.y, 0.3f);
    auto ceiling = berm::Raycast(runtime, under, berm::Vec3(0, 1, 0), 10);
    ASSERT_TRUE(ceiling.has_value());
    EXPECT_GT(ceiling->point.y - lower.position.y, 4);
}

// ---- the level table ----

TEST(LevelTable, HasEveryLevelOnABuiltInTrack) {
    const content::LevelTableLoad levels = content::loadBuiltInLevels();
    ASSERT_TRUE(levels.ok()) << levels.error.message();
    const content::LevelTable& t = *levels.table;
    // These counts are fixed, so a level added to or taken from the table needs a change here, and
    // in the lap lists of the next test.
    EXPECT_EQ(t.racing.size(), 10u);
    EXPECT_EQ(t.stunt.size(), 10u);
    EXPECT_EQ(t.championship.size(), 4u);
    EXPECT_EQ(t.league.size(), 6u);
    // A set, so a track raced in several levels counts once. Six names match the six entries of
    // kLayouts.
    std::set<std::string> used;
    for (const auto* list : {&t.racing, &t.stunt, &t.championship, &t.league})
        for (const auto& e : *list)
            used.insert(e.track);
    EXPECT_EQ(used.size(), 6u) << "every layout is raced";
}

TEST(LevelTable, LapsMatchTheRaceRules) {
    const content::LevelTableLoad levels = content::loadBuiltInLevels();
    ASSERT_TRUE(levels.ok()) << levels.error.message();
    const content::LevelTable& t = *levels.table;
    // The laps the level manager, the championship and the league set.
    const int racing[] = {1, 1, 2, 1, 1, 1, 2, 1, 2, 2};
    const int cups[] = {1, 1, 2, 2};
    const int leagues[] = {1, 1, 1, 1, 2, 2};
    // The index in the list is the level's index in the table, so moving a level in levels.json
    // without moving its laps here fails even if its own entry is unchanged.
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(t.racing[i].laps, racing[i]) << "racing level " << i;
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(t.championship[i].laps, cups[i]) << "cup " << i;
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(t.league[i].laps, leagues[i]) << "league " << i;
}

// Rides each racing level on paper at two steady speeds. At 6 m/s every gate and the finish must
// come before the clock runs out; at 3 m/s the finish must come too late, even with every bonus
// collected.
TEST(LevelTable, TimeAttackLimitsAreReachableButNotFree) {
    const content::LevelTableLoad levels = content::loadBuiltInLevels();
    ASSERT_TRUE(levels.ok()) << levels.error.message();
    for (std::size_t i = 0; i < levels.table->racing.size(); ++i) {
        const content::LevelEntry& e = levels.table->racing[i];
        const content::Track track = load(e.track);
        ASSERT_TRUE(track.line);
        const float length = track.length();
        const float startS = track.data.start(e.start)->s;
        ASSERT_GT(e.timeLimit, 0) << "level " << i;
        std::vector<float> gates; // distance ridden when each gate is reached (once)
        // A gate behind the start is reached only after passing the lap line, so a lap is added.
        // On a 1000 m track with the start at 30, a gate at 200 comes after 170 m and one at 10
        // after 980 m.
        for (const content::Furniture& f : track.data.furniture)
            if (f.kind == content::FurnitureKind::TimeGate)
                gates.push_back(f.s > startS ? f.s - startS : f.s + length - startS);
        // The bonuses are added in the order the gates are ridden, which need not be their order
        // in the file.
        std::sort(gates.begin(), gates.end());
        ASSERT_GE(gates.size(), 2u) << "level " << i;
        // The finish trigger is 2 m before the lap line of the last lap.
        const float race = length * static_cast<float>(e.laps) - startS - 2;
        float clock = e.timeLimit;
        for (float d : gates) {
            // Checked before the bonus is added, because a gate helps only a rider who gets there
            // while the clock still runs. With 60 s on it, a gate at 300 m is reached after 50 s
            // and passes; one at 400 m would not.
            EXPECT_LT(d / kTimeAttackPace, clock) << "level " << i << " gate at " << d << " m";
            clock += VKT_TimeAdder::kBonusSeconds;
        }
        EXPECT_LT(race / kTimeAttackPace, clock) << "level " << i;
        // For a race of 1968 m the two paces take 328 s and 656 s, so the limit and its bonuses
        // together must fall between those.
        EXPECT_GT(race / kDawdle, clock) << "level " << i << " is won at a walk";
    }
}

TEST(LevelTable, APaceOutsideItsRangeIsRefused) {
    const auto dir = content::tracksDirectory();
    std::ifstream in(dir / "levels.json");
    nlohmann::json j = nlohmann::json::parse(in);
    // One value inside the range and one beyond each end. The ends themselves, 0.3 and 2, are not
    // tried.
    for (const auto& [value, ok] : {std::pair{0.5, true}, {0.2, false}, {2.5, false}}) {
        j["racing"][3]["rivalPower"] = value;
        // The process id in the name keeps test processes running at the same time from
        // overwriting each other's file.
        const auto file = std::filesystem::temp_directory_path() /
                          ("berm_levels_" + std::to_string(::getpid()) + ".json");
        std::ofstream(file) << j.dump();
        // The table comes from the temporary file but the tracks from the real folder, so the
        // changed pace is the only thing that can be refused.
        const content::LevelTableLoad load = content::loadLevelTable(file, dir);
        // Removed before the checks, so that a failing one leaves no file behind.
        std::filesystem::remove(file);
        EXPECT_EQ(load.ok(), ok) << value;
        if (ok)
            EXPECT_FLOAT_EQ(load.table->racing[3].rivalPower, 0.5f);
        else
            EXPECT_EQ(load.error.field + ": " + load.error.reason,
                      "racing[3].rivalPower: must be between 0.3 and 2");
    }
}

TEST(LevelTable, EveryLevelBuildsItsTrack) {
    const content::LevelTableLoad levels = content::loadBuiltInLevels();
    ASSERT_TRUE(levels.ok()) << levels.error.message();
    std::map<std::string, content::Track> tracks;
    // Loads each track once and shares it between the levels that use it. The reference stays good
    // while more tracks are added, because inserting into a std::map does not move its elements.
    auto trackOf = [&](const content::LevelEntry& e) -> const content::Track& {
        auto it = tracks.find(e.track);
        if (it == tracks.end())
            it = tracks.emplace(e.track, load(e.track)).first;
        return it->second;
    };
    // The runtime ends when this returns, so callers may look only at counts and plain values in
    // the result, not at the game objects it refers to.
    auto buildOf = [&](const content::LevelEntry& e) {
        berm::Runtime runtime;
        berm::PhysicsWorld::install(runtime);
        content::TrackBuildOptions options;
        options.groups = e.groups;
        options.start = e.start;
        return content::buildTrack(runtime, trackOf(e), options);
    };
    for (const auto& e : levels.table->racing) {
        const content::BuiltTrack built = buildOf(e);
        EXPECT_TRUE(built.start(e.start)) << e.name;
        // One slot for each opponent and one for the player: a level with 5 opponents needs at
        // least 6.
        EXPECT_GE(built.start(e.start)->slotPositions.size(),
                  static_cast<std::size_t>(e.opponents + 1))
            << e.name;
        EXPECT_GE(built.checkpoints.size(), 2u) << e.name;
        EXPECT_GE(built.timeGates.size(), 2u) << e.name;
        EXPECT_TRUE(built.stuntFinishes.empty()) << e.name;
    }
    for (const auto& e : levels.table->stunt) {
        const content::BuiltTrack built = buildOf(e);
        // Exactly one finish, built from the level's own groups; the racing levels above must have
        // none on the tracks they use.
        EXPECT_EQ(built.stuntFinishes.size(), 1u) << e.name;
        EXPECT_GE(built.safePoints.size(), 2u) << e.name;
        EXPECT_FALSE(built.fallZones.empty()) << e.name;
    }
    for (const auto* list : {&levels.table->championship, &levels.table->league})
        for (const auto& e : *list) {
            const content::BuiltTrack built = buildOf(e);
            EXPECT_GE(built.start(e.start)->slotPositions.size(),
                      static_cast<std::size_t>(e.opponents + 1))
                << e.name;
        }
    // The cups have the two finish points the stage manager switches.
    for (const auto& e : levels.table->championship) {
        const content::BuiltTrack built = buildOf(e);
        EXPECT_EQ(built.finishPoints.size(), 2u) << e.name;
    }
}

// The arc length of the road's centre nearest `p` (sections are a metre apart).
float nearestS(const content::Track& track, const berm::Vec3& p) {
    // Looks through every section and returns the s of the closest, so the answer is a section's
    // own s and not a point between two. The distance is taken in three dimensions, which keeps
    // the upper and lower roads apart where a track crosses itself.
    float best = 1e30f, s = 0;
    for (const content::TrackFrame& f : track.line->sections())
        if (const float d = glm::distance(f.position, p); d < best) {
            best = d;
            s = f.s;
        }
    return s;
}

// Every race (racing levels, cups, leagues) gets safe points round its loop,
// re-armed by the lap line; stunt levels keep exactly their own.
TEST(LevelTable, RacesGetSafePointsRoundTheLoopAndStuntLevelsKeepTheirOwn) {
    const content::LevelTableLoad levels = content::loadBuiltInLevels();
    ASSERT_TRUE(levels.ok()) << levels.error.message();
    // Read from default options, the same ones the levels are built with below, so the bounds
    // follow when the default changes.
    const float spacing = content::TrackBuildOptions{}.raceSafePointSpacing;
    // Builds one level and checks its safe points. An ASSERT in here ends only the current level,
    // and the trace names it.
    auto check = [&](const content::LevelEntry& e, bool race) {
        SCOPED_TRACE(e.name);
        const content::Track track = load(e.track);
        berm::Runtime runtime;
        berm::PhysicsWorld::install(runtime);
        content::TrackBuildOptions options;
        options.groups = e.groups;
        options.start = e.start;
        const content::BuiltTrack built = content::buildTrack(runtime, track, options);
        ASSERT_TRUE(built.finishLine);
        const auto* lap = built.finishLine->gameObject().getComponent<content::SafePointLap>();
        // A stunt level has no lap component, and its safe points must equal in number the
        // safe-point furniture in the level's groups, so a point added by the race rules would
        // show as one too many.
        if (!race) {
            EXPECT_EQ(lap, nullptr);
            std::size_t own = 0;
            for (const content::Furniture& f : track.data.furniture)
                own += f.kind == content::FurnitureKind::SafePoint &&
                       content::parts::inGroups(f, options);
            EXPECT_EQ(built.safePoints.size(), own);
            return;
        }
        ASSERT_NE(lap, nullptr);
        // The sizes must match before the loop, which uses the same index into both lists.
        ASSERT_EQ(lap->points.size(), built.safePoints.size());
        const float length = track.length();
        // The division is cut down to a whole number and one point fewer is allowed: 1000 m at a
        // spacing of 150 gives 6, so at least 5.
        ASSERT_GE(built.safePoints.size(), static_cast<std::size_t>(length / spacing) - 1);
        float previous = -1;
        for (std::size_t k = 0; k < built.safePoints.size(); ++k) {
            const berm::GameObject* p = built.safePoints[k].get();
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(lap->points[k].get(), p);
            EXPECT_EQ(p->tag(), "safepoints");
            EXPECT_TRUE(p->activeSelf());
            // The built object is not asked for its place along the road, so this is worked out
            // from its position.
            const float s = nearestS(track, p->transform().position());
            const content::TrackFrame f = track.line->at(s);
            EXPECT_TRUE(f.road) << "safe point " << k << " over a gap";
            EXPECT_GT(glm::dot(p->transform().forward(), f.forward), 0.99f) << k;
            // On the road's centre, standing on its surface.
            const berm::Vec3 d = p->transform().position() - f.position;
            EXPECT_LT(std::abs(glm::dot(d, f.right)), 0.1f) << k;
            EXPECT_LT(std::abs(glm::dot(d, f.up)), 0.1f) << k;
            if (k == 0) {
                // Just past the lap line, clear of its trigger.
                EXPECT_GT(s, 2.0f);
                EXPECT_LT(s, 6.0f);
            } else {
                // Points need not stand at exact multiples of the spacing, since none may be over
                // a gap. With a spacing of 100, neighbours may be from 50 to 125 apart, and they
                // must come in riding order.
                EXPECT_GT(s - previous, spacing / 2) << k;
                EXPECT_LT(s - previous, spacing + 25) << k;
            }
            // None so close before the line that a reset there skips most of it.
            EXPECT_LT(s, length - 19) << k;
            previous = s;
        }
        // After the loop, previous is the last point's s. The stretch from there to the lap line
        // gets the same upper bound as the others, so the loop has no long stretch without a point
        // at its end.
        EXPECT_GT(length - previous, 19.0f);
        EXPECT_LT(length - previous, spacing + 25);
    };
    for (const auto* list :
         {&levels.table->racing, &levels.table->championship, &levels.table->league})
        for (const auto& e : *list)
            check(e, true);
    for (const auto& e : levels.table->stunt)
        check(e, false);
}

} // namespace

namespace {

// One scene to load and whether time gates should stand in it. The two modes are stored in the
// preferences before loading, and the level is an index counted from 0.
struct GateCase {
    const char* what;
    const char* scene;
    int level; // index
    int gameMode;
    int stuntMode;
    bool gates;
};

// GoogleTest finds this operator through the type's namespace and uses it to print the parameter,
// so a failure shows the case's name and not its raw bytes.
std::ostream& operator<<(std::ostream& os, const GateCase& c) {
    return os << c.what;
}

class RaceSceneTimeGates : public ::testing::TestWithParam<GateCase> {};

TEST_P(RaceSceneTimeGates, StandOnlyInTimeAttackAndAddTheirBonus) {
    const GateCase& c = GetParam();
    berm::Runtime rt;
    berm::HeadlessRunner run(rt);
    // Kept in a variable so that what prepareGame() returns lasts until the test ends, through the
    // scene load and the ride.
    auto sdk = content::prepareGame(rt, content::unattendedOptions());
    // The level and the bike are statics and the modes are preferences. They have to be set before
    // the scene loads, because its objects pick their setup from them.
    VKT_PlayerPositionManager::currentLevel = c.level;
    VKT_TruckSwitchManager::SELECTED_TRUCK = 0;
    rt.prefs().SetInt(PrefKeys::GameMode, c.gameMode);
    rt.prefs().SetInt(PrefKeys::StuntMode, c.stuntMode);
    ASSERT_TRUE(rt.loadSceneNow(c.scene)) << c.what;
    run.seconds(1); // the bike is placed and the track's props kept
    const std::vector<VKT_TimeAdder*> gates = rt.findObjectsOfType<VKT_TimeAdder>(true);
    if (!c.gates) {
        // Looks for the component and for the tag, so neither a working gate nor a leftover prop
        // marked as one may stay in the scene.
        EXPECT_TRUE(gates.empty()) << c.what;
        EXPECT_TRUE(rt.findGameObjectsWithTag("timegate").empty()) << c.what;
        return;
    }
    ASSERT_GE(gates.size(), 2u) << c.what;
    for (const VKT_TimeAdder* g : gates)
        EXPECT_TRUE(g->gameObject().activeInHierarchy()) << g->gameObject().name();

    // The player's bike rolls through the first gate with the clock held, so
    // that the bonus alone moves the time.
    VKT_TruckSwitchManager* bikes = VKT_TruckSwitchManager::instance.get();
    ASSERT_TRUE(bikes && bikes->currentCycle);
    berm::GameObject& bike = *bikes->currentCycle;
    VKT_TimeManager::isTimerPaused = true;
    const float before = VKT_TimeManager::maxTime;
    const berm::Transform& gate = gates.front()->transform();
    // Placed 3 m before the gate and facing through it. At 8 m/s it would arrive after about 0.4
    // s, so the one second run below takes it well past.
    bike.transform().setPosition(gate.position() - gate.forward() * 3.0f + berm::kUp * 0.3f);
    bike.transform().setRotation(gate.rotation());
    if (auto* body = bike.getComponent<berm::Rigidbody>())
        body->setVelocity(gate.forward() * 8.0f);
    run.seconds(1);
    // The time must rise by exactly one bonus, so a gate that paid out twice for a single pass
    // would fail as well.
    EXPECT_FLOAT_EQ(VKT_TimeManager::maxTime, before + VKT_TimeAdder::kBonusSeconds);
}

// The computer riders ride each level with its share of their own legs power.
TEST(RaceSceneRivals, RideWithTheLevelsShareOfTheirPower) {
    const content::LevelTableLoad levels = content::loadBuiltInLevels();
    ASSERT_TRUE(levels.ok()) << levels.error.message();
    // Two levels are loaded, each in a runtime of its own, so power set for the first cannot carry
    // over into the second.
    for (const int level : {0, 1}) {
        berm::Runtime rt;
        berm::HeadlessRunner run(rt);
        auto sdk = content::prepareGame(rt, content::unattendedOptions());
        VKT_PlayerPositionManager::currentLevel = level;
        rt.prefs().SetInt(PrefKeys::GameMode, 0);
        rt.prefs().SetInt(PrefKeys::StuntMode, 0);
        ASSERT_TRUE(rt.loadSceneNow(content::scenes::kRace));
        run.frames(2);
        const float share = levels.table->racing[static_cast<std::size_t>(level)].rivalPower;
        const auto& specs = content::opponents();
        for (std::size_t k = 0; k < specs.size(); ++k) {
            // The tags count from 1 while the list counts from 0, so the rider tagged "Opponent_1"
            // is compared with specs[0].
            const auto riders = rt.findGameObjectsWithTag("Opponent_" + std::to_string(k + 1));
            ASSERT_EQ(riders.size(), 1u) << "level " << level << " rider " << k;
            const auto* bike = riders.front()->getComponent<berm::BikePhysics>();
            ASSERT_NE(bike, nullptr);
            // The level's share multiplies each rider's own figure, so a share of 0.5 halves them
            // all and leaves their order of strength as it was.
            EXPECT_FLOAT_EQ(bike->AILegsPower, specs[k].legsPower * share) << specs[k].name;
        }
    }
}

// The four race cases use the same scene and level 2 and differ only in the game mode, so it is
// the mode, and not the track, that decides whether the gates stand.
INSTANTIATE_TEST_SUITE_P(
    Table, RaceSceneTimeGates,
    ::testing::Values(GateCase{"circuit race", content::scenes::kRace, 2, 0, 0, false},
                      GateCase{"elimination race", content::scenes::kRace, 2, 1, 0, false},
                      GateCase{"lap elimination race", content::scenes::kRace, 2, 3, 0, false},
                      GateCase{"stunt level", content::scenes::kStunt, 6, 0, 1, false},
                      GateCase{"time attack", content::scenes::kRace, 2, 2, 0, true}));

} // namespace
