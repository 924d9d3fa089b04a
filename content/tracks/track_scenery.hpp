#pragma once
// The scenery round a track: trees, fences, tyre walls at the bends, banners
// along the straights and grandstands by the start, laid out from a seed of
// the track's own (its name), so a track always looks the same. Nothing of it
// stands on the road (any stretch of it, jump gaps included), on the bank or
// supports under a raised road, or on the furniture set beside the road.
// Scenery is only drawn: it has no colliders.
#include <vector>

#include "content/tracks/track_data.hpp"
#include "content/tracks/track_geometry.hpp"
#include "content/tracks/track_supports.hpp"
#include "platform/runtime/object.hpp"

namespace content {

enum class SceneryKind {
    Tree,       // a broad-leaved tree
    Pine,       // a conifer
    Fence,      // one panel of a fence run
    TyreWall,   // a row of tyre stacks on the outside of a bend
    Banner,     // an advertising board on two posts
    Grandstand, // tiers of spectators under a roof
};

// One piece, standing on the ground. Its front faces `heading` (degrees about
// the vertical, 0 along +Z), towards the road for the pieces that line it; the
// pieces with a length run across that, along the road.
struct SceneryItem {
    SceneryKind kind = SceneryKind::Tree;
    berm::Vec3 position{0}; // the middle of its foot
    float heading = 0;
    float length = 0; // metres along the road (fence panels, walls, banners, stands)
    float size = 1;   // trees: their height as a share of the usual
    int variant = 0;  // which of the kind's colourings
};

// A circle on the ground (x, z) that a piece stands in.
struct Footprint {
    berm::Vec2 centre{0};
    float radius = 0;
};
std::vector<Footprint> footprintOf(const SceneryItem& item);

// The scenery of `track`, whose road stands on `supports`: the same pieces
// for the same track every time.
std::vector<SceneryItem> layScenery(const Track& track, const RoadSupports& supports);

// The scenery on the track's root, for the window to draw.
class TrackScenery : public berm::Behaviour {
public:
    std::vector<SceneryItem> items;
    float ground = kOpenGround;
    bool dirt = false; // a dirt road: the wheels throw dust
};

} // namespace content

template <> struct berm::RefTypeName<content::TrackScenery> {
    static const char* name() { return "TrackScenery"; }
};
