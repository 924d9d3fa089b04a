#pragma once
// Pieces shared by the track builder's files.
#include <string>

#include "content/tracks/track_builder.hpp"
#include "content/tracks/track_geometry.hpp"

namespace content::parts {

// Trigger boxes stand this high off the road, from a little under it.
inline constexpr float kTriggerHeight = 4;
inline constexpr float kTriggerSink = 0.5f;

// A new object under `parent` at the pose of `frame` moved `offset` to the
// right and `lift` up off the surface.
berm::GameObject& placeOn(berm::Runtime& runtime, berm::Transform& parent, std::string name,
                          const TrackFrame& frame, float offset = 0, float lift = 0);

// A box collider on `object` spanning the road's height: `width` across,
// `depth` along, from just under the surface to kTriggerHeight above it.
void addTriggerBox(berm::GameObject& object, float width, float depth, bool trigger = true);

// A TrackMesh component holding `mesh`.
void addMesh(berm::GameObject& object, MeshData mesh);

// The posts of a gate or a banner made solid where they are drawn: two box
// colliders `size` on `object`, after its own, centred at x = -half and +half
// and standing from `base` (in the object's own space). Colliders on an object
// the window draws by its mesh or as a gate are not drawn themselves. The
// chase camera keeps out of them; a bike meeting one slides off it.
void addSolidPosts(berm::GameObject& object, float half, const berm::Vec3& size, float base = 0);

// The furniture of `track` in `options`' groups, under `root`.
void buildFurniture(berm::Runtime& runtime, const Track& track, const TrackBuildOptions& options,
                    berm::Transform& root, BuiltTrack& out);

bool inGroups(const Furniture& f, const TrackBuildOptions& options);

// Half the size of a prop's solid across the road (x) and along it (y), as built.
berm::Vec2 propHalfExtent(PropKind kind);

// A safe point: a trigger tagged "safepoints" across the road at `frame`, whose
// pose (on the surface, facing along the road) is the reset pose.
berm::GameObject& addSafePoint(berm::Runtime& runtime, berm::Transform& root, std::string name,
                               const TrackFrame& frame, float offset);

// The race safe points (see content/track_safe_points.hpp), when the level has
// none of its own and `options.raceSafePointSpacing` asks for them.
void buildRaceSafePoints(berm::Runtime& runtime, const Track& track,
                         const TrackBuildOptions& options, berm::Transform& root, BuiltTrack& out);

} // namespace content::parts
