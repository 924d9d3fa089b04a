#pragma once
// Builds a loaded track into a runtime: the road's collision and render mesh,
// the standings' waypoint loop, the computer riders' lines, the checkpoint
// chain, the finish triggers, the start grids and every piece of furniture, all
// under one root object, with the names and tags the race components look for.
//
// Names and tags (the root is "Track <name>"):
//   "Road"                 MeshCollider (the surface) + TrackMesh, tag "track"; with a
//                          barrier a second MeshCollider, the barriers' solid (not drawn)
//   "Ground"               flat MeshCollider + TrackMesh, tag "ground" (when the file has one)
//   "Waypoints"            SCPSContainer; children "Waypoint 0".. (last = the lap line)
//   "RiderLine 0..2"       left, centre and right lane; children "RiderPoint k" with
//                          waypointsnew markers (a mover's WaypointParent)
//   "CheckPoint k"         VKT_checkPoint triggers, tag "checkpoint"; only the first active
//   "CheckPoint Finish"    the chain's finish point (finish set) at the lap line
//   "FinishFlag"           inactive marker the finish checkpoint shows
//   "FinishPoint k"        VKT_justStopOpponent triggers, tag "finish"; 0 is at the lap
//                          line, just before "FinishLine"
//   "FinishLine"           FinishLine trigger at the lap line, tag "finishline": the race
//                          scene counts laps by it (SCPSManager.UsesFinishLapCollider)
//   "StartPoint <id>"      tag "startpoint", the pole slot's pose; children "Slot k" (k >= 1)
//   "TimeGate k"           VKT_TimeAdder triggers, tag "timegate" (unless options.timeGates is off)
//   "Ramp k"               static MeshCollider wedge + TrackMesh, tag "ramp"
//   "Stunt k"              performStunt (or backflipstunt) trigger, tag "stunt"; child "Marker"
//   "Hop k"                solid BoxCollider + BunnyRightStunt, tag "obstacle"
//   "Boost k"              Netro trigger strip + TrackMesh, tag "boost"
//   "SafePoint k"          trigger, tag "safepoints" (BMX_Reset takes its pose); a level
//                          without any gets race safe points (options.raceSafePointSpacing),
//                          and then "FinishLine" carries the SafePointLap that re-arms them
//   "FallZone k"           GAME_Fail trigger, tag "fallzone"
//   "Coins k" / "Coin k.j" coin chains: coin + trigger sphere, tag "coin"; only the first active
//   "Prop k"               TrackMesh (+ BoxCollider when solid), tag "prop"
//   "StuntFinish k"        bare trigger, tag "finish": see attachStuntFinish
//   "Scenery"              TrackScenery: trees, fences, tyre walls, banners, grandstands
//                          (drawn only); the road's TrackMesh also draws its banks and pillars
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "content/tracks/track_data.hpp"
#include "content/tracks/track_mesh.hpp"
#include "platform/runtime/runtime.hpp"

class SCPSContainer;
class VKT_checkPoint;
class VKT_justStopOpponent;
class FinishLine;
class VKT_TimeAdder;
class performStunt;
class Netro;
class GAME_Fail;
class coin;
class pedalControls;
class cointManager;
namespace berm {
class RiderInputHub;
}

namespace berm {
class MeshCollider;
}

namespace content {

struct TrackBuildOptions {
    // The level's start grid: the riders' lines begin just ahead of its pole.
    // Empty: the track's first start.
    std::string start;
    // Furniture in any of these groups is built, with the furniture of no group.
    std::vector<std::string> groups;
    // The stunt course's finish (the older family's finish trigger, which the
    // scene adds): called with each bare "StuntFinish k" trigger as it is made,
    // inside the build, so components added here get their creation steps with
    // the rest of the track.
    std::function<void(berm::GameObject&)> attachStuntFinish;
    // The track's time gates: a bonus on the clock belongs to time-attack races
    // only, so the race scene leaves them out of every other race.
    bool timeGates = true;
    // Metres between the race safe points the builder lays along the road when
    // the level has no safe points of its own (0: none). The lap line re-arms
    // them every lap, the first just past it ("SafePoint 0").
    float raceSafePointSpacing = 70;
};

struct BuiltStart {
    berm::Ref<berm::GameObject> point;     // the pole slot, tag "startpoint"
    std::vector<berm::Vec3> slotPositions; // slot 0 first
    std::vector<berm::Quat> slotRotations;

    struct Slot {
        berm::Vec3 position{0};
        float heading = 0; // degrees about the up axis
    };
    // Grid slot `slot`; riders beyond the grid share its last slot. A grid
    // without slots gives the origin.
    Slot slot(int slot) const;
};

struct BuiltTrack {
    std::string name;
    float length = 0;
    berm::Ref<berm::GameObject> root;
    berm::Ref<berm::GameObject> road;
    berm::Ref<berm::MeshCollider> barriers; // the road's second collider; none without a barrier
    berm::Ref<berm::GameObject> ground;
    berm::Ref<SCPSContainer> waypoints;
    std::vector<berm::Ref<berm::GameObject>> riderLines;
    std::vector<berm::Ref<VKT_checkPoint>> checkpoints; // counted ones, in order
    berm::Ref<VKT_checkPoint> finishCheckpoint;
    berm::Ref<berm::GameObject> finishFlag;
    std::vector<berm::Ref<VKT_justStopOpponent>> finishPoints; // 0: at the lap line
    berm::Ref<FinishLine> finishLine;
    std::map<std::string, BuiltStart> starts;
    std::vector<berm::Ref<VKT_TimeAdder>> timeGates;
    std::vector<berm::Ref<berm::GameObject>> ramps;
    std::vector<berm::Ref<berm::GameObject>> stunts; // performStunt or backflipstunt
    std::vector<berm::Ref<berm::GameObject>> hops;
    std::vector<berm::Ref<Netro>> boosts;
    std::vector<berm::Ref<berm::GameObject>> safePoints;
    std::vector<berm::Ref<GAME_Fail>> fallZones;
    std::vector<std::vector<berm::Ref<coin>>> coinChains;
    std::vector<berm::Ref<berm::GameObject>> props;
    std::vector<berm::Ref<berm::GameObject>> stuntFinishes;

    const BuiltStart* start(const std::string& id) const;
    // Points every flip trigger at the player's pedal component, every coin at
    // the coin counter and every boost strip at the player's input hub; any may
    // be null (then that part is left alone).
    void connectPlayer(pedalControls* playerPedals, cointManager* coinCounter,
                       berm::RiderInputHub* playerHub) const;
};

// Builds `track` under `parent` (or at the root). Opens its own build scope, so
// creation steps run once everything is set.
BuiltTrack buildTrack(berm::Runtime& runtime, const Track& track,
                      const TrackBuildOptions& options = {}, berm::Transform* parent = nullptr);

// Loads and builds a track file; a malformed file builds nothing and logs the
// error "Track refused: <file>: <field>: <reason>".
std::optional<BuiltTrack> buildTrackFile(berm::Runtime& runtime, const std::filesystem::path& path,
                                         const TrackBuildOptions& options = {},
                                         berm::Transform* parent = nullptr);

// The road mesh of a track (top, sides, underside and, with `walls`, the
// barriers as drawn), in world space.
MeshData roadMesh(const Track& track, bool walls = true);
// The barriers' solid: on each edge a wall at least 1.2 m high and 0.6 m
// thick, outwards from the road, closed where the road stops; empty without
// a barrier.
MeshData barrierMesh(const Track& track);
// The painted lines on the road, drawn over it but not part of its collision.
MeshData roadMarkingsMesh(const Track& track);
struct RoadSupports;
// The road as the window draws it: the road mesh without the faces hidden in
// the ground or between its banks, with its lines, banks and pillars.
MeshData roadDrawMesh(const Track& track, const RoadSupports& supports);

} // namespace content
