// The track loader's checks and what the builder makes of a small track.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "bike/perform_stunt.hpp"
#include "content/tracks/track_builder.hpp"
#include "content/tracks/track_geometry.hpp"
#include "content/tracks/track_supports.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/runtime/headless.hpp"
#include "progression/coin.hpp"
#include "race/finish_line.hpp"
#include "race/scps_container.hpp"
#include "race/vkt_check_point.hpp"
#include "race/vkt_just_stop_opponent.hpp"

namespace {

using nlohmann::json;

// A rounded rectangle about 300 m round, with one of each piece of furniture.
json baseTrack() {
    return json::parse(R"({
        "name": "Test Loop",
        "width": 8,
        "points": [[0, 0, 0], [0, 0, 100], [-50, 0, 100], [-50, 0, 0]],
        "furniture": [
            {"kind": "checkpoint", "s": 150},
            {"kind": "checkpoint", "s": 60},
            {"kind": "timeGate", "s": 100},
            {"kind": "ramp", "s": 30, "height": 0.8, "top": 1, "down": 2},
            {"kind": "stunt", "s": 35, "stunt": "backflip"},
            {"kind": "hop", "s": 40, "offset": 1},
            {"kind": "boost", "s": 45},
            {"kind": "safePoint", "s": 50},
            {"kind": "fallZone", "under": true},
            {"kind": "coins", "s": 70, "count": 4},
            {"kind": "prop", "s": 80, "offset": 7, "prop": "rotor"},
            {"kind": "stuntFinish", "s": 200, "groups": ["stunt"]}
        ],
        "starts": [{"id": "main", "s": 12}]
    })");
}

// A figure of eight whose crossing at the origin has one pass `height` m above the other.
json eight(float height) {
    json points = json::array();
    for (int k = 0; k < 16; ++k) {
        const float t = 2 * berm::kPi * static_cast<float>(k) / 16;
        points.push_back({95 * std::sin(t), height / 2 * (1 + std::cos(t)), 60 * std::sin(2 * t)});
    }
    return points;
}

content::TrackLoad parse(const json& j) {
    return content::parseTrack(j.dump(), "t.json");
}

struct Malformed {
    const char* what;
    std::function<void(json&)> change;
    const char* message; // the whole message, or its start when `prefix`
    bool prefix = false;
};

class MalformedTrack : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedTrack, IsRefusedWithFileFieldAndReason) {
    json j = baseTrack();
    GetParam().change(j);
    const content::TrackLoad load = parse(j);
    ASSERT_FALSE(load.ok()) << GetParam().what;
    const std::string message = load.error.message();
    if (GetParam().prefix)
        EXPECT_EQ(message.substr(0, std::string(GetParam().message).size()), GetParam().message)
            << message;
    else
        EXPECT_EQ(message, GetParam().message);
}

const Malformed kMalformed[] = {
    {"missing name", [](json& j) { j.erase("name"); }, "t.json: name: is missing"},
    {"name of the wrong type", [](json& j) { j["name"] = 5; },
     "t.json: name: must be a string, not a number"},
    {"missing width", [](json& j) { j.erase("width"); }, "t.json: width: is missing"},
    {"negative width", [](json& j) { j["width"] = -3; }, "t.json: width: must be positive"},
    {"width as text", [](json& j) { j["width"] = "8"; },
     "t.json: width: must be a number, not a string"},
    {"unknown surface", [](json& j) { j["surface"] = "ice"; },
     "t.json: surface: unknown surface \"ice\" (one of asphalt, dirt, concrete, wood)"},
    {"misspelt top-level field", [](json& j) { j["widht"] = 8; },
     "t.json: widht: is not a field of this object"},
    {"missing points", [](json& j) { j.erase("points"); }, "t.json: points: is missing"},
    {"too few points", [](json& j) { j["points"].erase(3); },
     "t.json: points: has 3 points; a closed centre line needs at least 4"},
    {"point with two numbers",
     [](json& j) {
         j["points"][1] = json::array({1, 2});
     },
     "t.json: points[1]: must be [x, y, z], not 2 numbers"},
    {"coordinate as text", [](json& j) { j["points"][2][0] = "x"; },
     "t.json: points[2][0]: must be a number, not a string"},
    {"point object without z",
     [](json& j) {
         j["points"][1] = json{{"x", 0}, {"y", 0}};
     },
     "t.json: points[1].z: is missing"},
    {"two points at one place", [](json& j) { j["points"][1] = j["points"][0]; },
     "t.json: points[1]: is at the same place as points[0]"},
    {"a wall of a climb", [](json& j) { j["points"][1][1] = 60; },
     "t.json: points: make the road climb", true},
    {"a flat crossing", [](json& j) { j["points"] = eight(0); },
     "t.json: points: make the road run into itself at", true},
    {"a bridge too low", [](json& j) { j["points"] = eight(3); },
     "t.json: points: make the road run into itself at", true},
    {"a track too long to build",
     [](json& j) {
         j["points"] = json::parse("[[-4500,0,-4500],[4500,0,-4500],[4500,0,4500],[-4500,0,4500]]");
     },
     "t.json: points: make a track 36000 m round; at most 20000 m"},
    {"unknown furniture kind", [](json& j) { j["furniture"][0]["kind"] = "trampoline"; },
     "t.json: furniture[0].kind: unknown furniture kind \"trampoline\" (one of checkpoint,", true},
    {"furniture kind of the wrong type", [](json& j) { j["furniture"][0]["kind"] = 3; },
     "t.json: furniture[0].kind: must be a string, not a number"},
    {"furniture without s", [](json& j) { j["furniture"][1].erase("s"); },
     "t.json: furniture[1].s: is missing"},
    {"furniture past the end", [](json& j) { j["furniture"][1]["s"] = 5000; },
     "t.json: furniture[1].s: is past the end of the track (", true},
    {"negative s", [](json& j) { j["furniture"][1]["s"] = -1; },
     "t.json: furniture[1].s: must be at least 0"},
    {"misspelt furniture field", [](json& j) { j["furniture"][5]["offest"] = 1; },
     "t.json: furniture[5].offest: is not a field of this object"},
    {"furniture off the road", [](json& j) { j["furniture"][5]["offset"] = 3.5; },
     "t.json: furniture[5]: reaches 0.5 m off the side of the road"},
    {"stunt without its stunt", [](json& j) { j["furniture"][4].erase("stunt"); },
     "t.json: furniture[4].stunt: is missing"},
    {"unknown prop", [](json& j) { j["furniture"][10]["prop"] = "castle"; },
     "t.json: furniture[10].prop: unknown prop \"castle\"", true},
    {"coin count as a fraction", [](json& j) { j["furniture"][9]["count"] = 2.5; },
     "t.json: furniture[9].count: must be a whole number, not a fraction"},
    {"ramp of no height", [](json& j) { j["furniture"][3]["height"] = 0; },
     "t.json: furniture[3].height: must be at least 0.05"},
    {"group that is not a name", [](json& j) { j["furniture"][0]["groups"] = json::array({1}); },
     "t.json: furniture[0].groups[0]: must be a group name"},
    {"furniture not an array", [](json& j) { j["furniture"] = json::object(); },
     "t.json: furniture: must be an array, not an object"},
    {"missing starts", [](json& j) { j.erase("starts"); }, "t.json: starts: is missing"},
    {"no start grid", [](json& j) { j["starts"] = json::array(); },
     "t.json: starts: needs at least one start grid"},
    {"grid over the lap line", [](json& j) { j["starts"][0]["s"] = 4; },
     "t.json: starts[0].s: puts the grid's back row -3 m from the lap line", true},
    {"one start id twice", [](json& j) { j["starts"].push_back(j["starts"][0]); },
     "t.json: starts[1].id: \"main\" is used twice"},
    {"too many grid slots", [](json& j) { j["starts"][0]["slots"] = 40; },
     "t.json: starts[0].slots: must be at most 12"},
    {"waypoint radius inside the road", [](json& j) { j["waypointRadius"] = 2; },
     "t.json: waypointRadius: must be at least 4.5 so a rider on either edge reaches the "
     "waypoints"},
};

INSTANTIATE_TEST_SUITE_P(Table, MalformedTrack, ::testing::ValuesIn(kMalformed));

TEST(TrackLoad, BadJsonNamesTheFileAndThePlace) {
    const content::TrackLoad load =
        content::parseTrack("{\"name\": \"x\",\n  \"width\": }", "bad.json");
    ASSERT_FALSE(load.ok());
    EXPECT_EQ(load.error.field, "");
    EXPECT_EQ(load.error.message().rfind("bad.json: is not valid JSON: parse error at line 2", 0),
              0u)
        << load.error.message();
}

TEST(TrackLoad, RootMustBeAnObject) {
    const content::TrackLoad load = content::parseTrack("[1, 2]", "list.json");
    ASSERT_FALSE(load.ok());
    EXPECT_EQ(load.error.message(), "list.json: must be an object, not an array");
}

TEST(TrackLoad, MissingFileIsRefusedAndBuildsNothing) {
    berm::Runtime runtime;
    auto capture = std::make_shared<berm::CaptureSink>();
    runtime.log().addSink(capture);
    const auto before = runtime.objects().size();
    EXPECT_FALSE(content::buildTrackFile(runtime, "/nonexistent/nowhere.json").has_value());
    EXPECT_EQ(runtime.objects().size(), before);
    EXPECT_TRUE(capture->contains("Track refused: nowhere.json: cannot be opened"));
}

TEST(TrackLoad, UnloadedTrackBuildsNothing) {
    berm::Runtime runtime;
    auto capture = std::make_shared<berm::CaptureSink>();
    runtime.log().addSink(capture);
    const content::BuiltTrack built = content::buildTrack(runtime, content::Track{});
    EXPECT_FALSE(built.root);
    EXPECT_TRUE(runtime.objects().empty());
    EXPECT_EQ(capture->count("Track refused"), 1);
}

TEST(TrackLoad, DefaultsFillTheOptionalFields) {
    const content::TrackLoad load = parse(baseTrack());
    ASSERT_TRUE(load.ok()) << load.error.message();
    const content::TrackData& t = load.track->data;
    EXPECT_EQ(t.surface, content::Surface::Asphalt);
    EXPECT_FLOAT_EQ(t.thickness, 0.6f);
    EXPECT_FLOAT_EQ(t.waypointRadius, 7); // width / 2 + 3
    const content::StartGrid* g = t.start("main");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->slots, 6);
    EXPECT_EQ(g->columns, 2);
}

// ---- the built track ----

class SmallTrack : public ::testing::Test {
protected:
    SmallTrack() : run(runtime) {
        berm::PhysicsWorld::install(runtime);
        content::TrackLoad load = parse(baseTrack());
        EXPECT_TRUE(load.ok()) << load.error.message();
        track = std::move(*load.track);
    }
    content::BuiltTrack build(content::TrackBuildOptions options = {}) {
        return content::buildTrack(runtime, track, options);
    }

    berm::Runtime runtime;
    berm::HeadlessRunner run;
    content::Track track;
};

TEST_F(SmallTrack, CheckpointsChainInOrderToTheFinishPoint) {
    const content::BuiltTrack built = build();
    ASSERT_EQ(built.checkpoints.size(), 2u);
    // Sorted by distance: the one at 60 m comes first although it is listed second.
    const VKT_checkPoint& first = *built.checkpoints[0];
    const VKT_checkPoint& second = *built.checkpoints[1];
    EXPECT_NEAR(glm::distance(first.transform().position(), track.line->at(60).position), 0, 0.01);
    EXPECT_TRUE(first.gameObject().activeSelf());
    EXPECT_FALSE(second.gameObject().activeSelf());
    EXPECT_EQ(first.nextWayPoint.get(), &second.gameObject());
    EXPECT_EQ(second.nextWayPoint.get(), &built.finishCheckpoint->gameObject());
    EXPECT_TRUE(built.finishCheckpoint->finish);
    EXPECT_FALSE(built.finishCheckpoint->gameObject().activeSelf());
    EXPECT_EQ(built.finishCheckpoint->finishpoint.get(), built.finishFlag.get());
    EXPECT_FALSE(built.finishFlag->activeSelf());
}

TEST_F(SmallTrack, FinishTriggerComesJustBeforeTheLapLine) {
    const content::BuiltTrack built = build();
    ASSERT_EQ(built.finishPoints.size(), 1u);
    const berm::Vec3 finish = built.finishPoints[0]->transform().position();
    const berm::Vec3 lap = built.finishLine->transform().position();
    const content::TrackFrame line = track.line->at(0);
    // Along the road, the finish trigger is met first, then the lap line.
    EXPECT_LT(glm::dot(finish - lap, line.forward), -1.0f);
    EXPECT_NEAR(glm::distance(lap, line.position), 0, 0.01);
    EXPECT_EQ(built.finishPoints[0]->gameObject().tag(), "finish");
}

TEST_F(SmallTrack, GroupedFurnitureIsBuiltOnlyWhenAsked) {
    int attached = 0;
    content::TrackBuildOptions options;
    options.attachStuntFinish = [&](berm::GameObject& o) {
        ++attached;
        EXPECT_EQ(o.name(), "StuntFinish 0");
    };
    EXPECT_TRUE(build(options).stuntFinishes.empty());
    EXPECT_EQ(attached, 0);
    options.groups = {"stunt"};
    EXPECT_EQ(build(options).stuntFinishes.size(), 1u);
    EXPECT_EQ(attached, 1);
}

TEST_F(SmallTrack, FurnitureCarriesTheNamesAndTagsTheGameLooksFor) {
    const content::BuiltTrack built = build();
    struct Expect {
        const char* name;
        const char* tag;
    };
    for (const Expect& e : {Expect{"TimeGate 0", "timegate"}, Expect{"Ramp 0", "ramp"},
                            Expect{"Stunt 0", "stunt"}, Expect{"Hop 0", "obstacle"},
                            Expect{"Boost 0", "boost"}, Expect{"SafePoint 0", "safepoints"},
                            Expect{"FallZone 0", "fallzone"}, Expect{"Prop 0", "prop"},
                            Expect{"StartPoint main", "startpoint"}, Expect{"Road", "track"}}) {
        berm::GameObject* o = runtime.find(e.name);
        ASSERT_NE(o, nullptr) << e.name;
        EXPECT_EQ(o->tag(), e.tag) << e.name;
    }
    ASSERT_EQ(built.stunts.size(), 1u);
    const performStunt* flip = built.stunts[0]->getComponent<performStunt>();
    ASSERT_NE(flip, nullptr);
    EXPECT_TRUE(flip->backflip);
    EXPECT_FALSE(flip->frontflip);
    EXPECT_EQ(built.stunts[0]->transform().childCount(), 1); // the marker it hides
}

// What stands up on the track is solid where it is drawn: a ball swept out
// from the road's centre across a gate meets its post there (the chase camera
// keeps out of them); the trigger volume between the posts stops nothing.
TEST_F(SmallTrack, GatePostsAreSolidWhereTheyAreDrawn) {
    content::TrackBuildOptions options;
    options.groups = {"stunt"};
    build(options);
    berm::PhysicsWorld* world = berm::PhysicsWorld::of(runtime);
    world->synchronize();
    struct Gate {
        const char* name;
        float post; // the post's centre, metres from the road's centre
    };
    for (const Gate& g : {Gate{"FinishLine", 5}, Gate{"CheckPoint 0", 5}, Gate{"TimeGate 0", 4.4f},
                          Gate{"StuntFinish 0", 4.5f}}) {
        berm::GameObject* o = runtime.find(g.name);
        ASSERT_NE(o, nullptr) << g.name;
        const berm::Transform& t = o->transform();
        for (const float side : {-1.0f, 1.0f}) {
            const berm::Vec3 from = t.position() + t.up() * 2.0f;
            const auto hit = world->castSphere(from, from + t.right() * (side * 8), 0.1f, true);
            ASSERT_TRUE(hit) << g.name << " side " << side;
            EXPECT_EQ(&hit->collider->gameObject(), o) << g.name;
            EXPECT_NEAR(glm::length(hit->centre - from), g.post - 0.2f, 0.1f) << g.name;
        }
    }
}

// The computer riders' lanes go round a solid prop standing on the road (a
// rider meeting one head on stopped there for the rest of the race), and keep
// to their places elsewhere.
TEST(RiderLines, GoRoundASolidPropOnTheRoad) {
    json j = baseTrack();
    j["furniture"] = json::array(
        {json{{"kind", "prop"}, {"s", 60}, {"offset", 0.2}, {"prop", "cone"}},
         json{{"kind", "prop"}, {"s", 120}, {"offset", 0}, {"prop", "flag"}, {"solid", false}}});
    const content::TrackLoad load = parse(j);
    ASSERT_TRUE(load.ok()) << load.error.message();
    berm::Runtime runtime;
    const content::BuiltTrack built = content::buildTrack(runtime, *load.track);
    ASSERT_EQ(built.riderLines.size(), 3u);
    const berm::GameObject* cone = runtime.find("Prop 0");
    ASSERT_NE(cone, nullptr);
    const berm::Vec3 at = cone->transform().position();
    for (std::size_t lane = 0; lane < 3; ++lane) {
        const berm::Transform& holder = built.riderLines[lane]->transform();
        int nearCone = 0;
        for (int k = 0; k < holder.childCount(); ++k) {
            const berm::Vec3 p = holder.child(k).position();
            const float along = glm::dot(p - at, cone->transform().forward());
            const float across = std::abs(glm::dot(p - at, cone->transform().right()));
            if (along > -6 && along < 2) {
                ++nearCone;
                EXPECT_GT(across, 0.3f + 0.85f) << "lane " << lane << " point " << k;
            }
        }
        EXPECT_GT(nearCone, 0) << "lane " << lane;
    }
    // Away from the cone the centre lane runs on the road's centre, past the flag too.
    const berm::GameObject* flag = runtime.find("Prop 1");
    ASSERT_NE(flag, nullptr);
    const berm::Transform& centre = built.riderLines[1]->transform();
    float nearest = 1e9f, offsetThere = 0;
    for (int k = 0; k < centre.childCount(); ++k) {
        const berm::Vec3 p = centre.child(k).position();
        const float d = glm::length(p - flag->transform().position());
        if (d < nearest) {
            nearest = d;
            offsetThere = glm::dot(p - flag->transform().position(), flag->transform().right());
        }
    }
    EXPECT_NEAR(offsetThere, 0, 0.1f);
}

TEST_F(SmallTrack, CoinChainShowsOnlyItsFirstCoin) {
    const content::BuiltTrack built = build();
    ASSERT_EQ(built.coinChains.size(), 1u);
    const auto& chain = built.coinChains[0];
    ASSERT_EQ(chain.size(), 4u);
    for (std::size_t j = 0; j < chain.size(); ++j) {
        EXPECT_EQ(chain[j]->gameObject().activeSelf(), j == 0);
        EXPECT_EQ(chain[j]->nextCoin.get(),
                  j + 1 < chain.size() ? &chain[j + 1]->gameObject() : nullptr);
    }
}

TEST_F(SmallTrack, StartGridSlotsStandOnTheRoadBehindThePole) {
    const content::BuiltTrack built = build();
    const content::BuiltStart* start = built.start("main");
    ASSERT_NE(start, nullptr);
    ASSERT_EQ(start->slotPositions.size(), 6u);
    EXPECT_EQ(start->point->transform().childCount(), 5);
    const berm::Vec3 forward = track.line->at(12).forward;
    for (std::size_t k = 1; k < start->slotPositions.size(); ++k) {
        EXPECT_LT(glm::dot(start->slotPositions[k] - start->slotPositions[0], forward), 0) << k;
        EXPECT_GT(glm::distance(start->slotPositions[k], start->slotPositions[k - 1]), 1.5f) << k;
    }
    // Every slot is on the road: a ray down from above it meets the road just under it.
    run.frames(1);
    for (const berm::Vec3& p : start->slotPositions) {
        auto hit = berm::Raycast(runtime, p + berm::Vec3(0, 3, 0), berm::Vec3(0, -1, 0), 10);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->gameObject().name(), "Road");
        EXPECT_NEAR(hit->point.y, p.y, 0.1f);
    }
}

TEST_F(SmallTrack, RampRisesOutOfTheRoad) {
    build();
    run.frames(1);
    const float s0 = 30;
    const content::TrackFrame at = track.line->at(s0);
    // Up the slope the surface is higher each step, reaching the ramp's height at the top.
    float last = -1;
    for (float z : {0.5f, 2.0f, 3.5f}) {
        const berm::Vec3 p = at.position + at.forward * z + berm::Vec3(0, 5, 0);
        auto hit = berm::Raycast(runtime, p, berm::Vec3(0, -1, 0), 10);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->gameObject().name(), "Ramp 0");
        EXPECT_GT(hit->normal.y, 0.5f);
        EXPECT_GT(hit->point.y, last);
        last = hit->point.y;
    }
    EXPECT_NEAR(last - at.position.y, 0.8f * 3.5f / 4.0f, 0.05f);
}

TEST_F(SmallTrack, ConnectPlayerWiresFlipsAndCoins) {
    const content::BuiltTrack built = build();
    built.connectPlayer(nullptr, nullptr, nullptr); // nothing to wire: nothing changes
    EXPECT_TRUE(built.coinChains[0][0]->mCoinManager.empty());
}

TEST_F(SmallTrack, PaintedLinesAndGroundCellsAreDrawnButNotCollidedWith) {
    json j = baseTrack();
    j["ground"] = -0.5;
    content::TrackLoad load = parse(j);
    ASSERT_TRUE(load.ok()) << load.error.message();
    track = std::move(*load.track);
    const content::BuiltTrack built = build();
    // The road collides as its mesh alone; the drawn road adds the lines just
    // over it (and leaves out the underside buried in the ground).
    const auto* collider = built.road->getComponent<berm::MeshCollider>();
    const content::TrackMesh* drawn = built.road->getComponent<content::TrackMesh>();
    const content::MeshData road = content::roadMesh(track);
    const content::MeshData lines = content::roadMarkingsMesh(track);
    ASSERT_GT(lines.triangleCount(), 100u);
    EXPECT_EQ(collider->vertices().size(), road.vertices.size());
    EXPECT_EQ(drawn->mesh.vertices,
              content::roadDrawMesh(track, content::RoadSupports(track)).vertices);
    for (const berm::Vec3& v : lines.vertices) {
        auto hit = berm::Raycast(runtime, v + berm::Vec3(0, 1, 0), berm::Vec3(0, -1, 0), 2);
        ASSERT_TRUE(hit.has_value());
        if (hit->gameObject().name() != "Road")
            continue; // under a ramp or an obstacle
        EXPECT_NEAR(v.y - hit->point.y, 0.008f, 0.003f) << "the lines lie on the road";
    }
    // The ground collides as one plane and is drawn in cells.
    EXPECT_EQ(built.ground->getComponent<berm::MeshCollider>()->indices().size(), 6u);
    EXPECT_GT(built.ground->getComponent<content::TrackMesh>()->mesh.triangleCount(), 20u);
    // Every vertex carries its texture coordinates and finish.
    for (const content::MeshData* m : std::initializer_list<const content::MeshData*>{
             &drawn->mesh, &built.ground->getComponent<content::TrackMesh>()->mesh}) {
        EXPECT_EQ(m->uvs.size(), m->vertices.size());
        EXPECT_EQ(m->finishes.size(), m->vertices.size());
    }
}

TEST(RoadMesh, WindingAgreesWithTheNormalsAndTheTopFacesUp) {
    json j = baseTrack();
    j["barrier"] = 0.8;
    j["banking"] = 12;
    j["points"][1] = json{{"x", 0}, {"y", 2}, {"z", 100}, {"gap", true}};
    const content::TrackLoad load = parse(j);
    ASSERT_TRUE(load.ok()) << load.error.message();
    const content::MeshData mesh = content::roadMesh(*load.track);
    ASSERT_GT(mesh.triangleCount(), 1000u);
    int up = 0;
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        const auto a = static_cast<std::size_t>(mesh.indices[i]);
        const auto b = static_cast<std::size_t>(mesh.indices[i + 1]);
        const auto c = static_cast<std::size_t>(mesh.indices[i + 2]);
        const berm::Vec3 n =
            glm::cross(mesh.vertices[b] - mesh.vertices[a], mesh.vertices[c] - mesh.vertices[a]);
        ASSERT_GT(glm::dot(n, mesh.normals[a]), 0) << "triangle " << i / 3;
        up += mesh.normals[a].y > 0.9f;
    }
    EXPECT_GT(up, static_cast<int>(mesh.triangleCount() / 4));
}

} // namespace
