#pragma once
// What holds the road up where it runs above the ground: a bank of earth (grass
// on a paved track) sloping down from its edges where it is low, posts or
// pillars where it is high, over a jump gap's ends, or where it passes over
// another stretch of itself (a bank there would bury the road below). Drawn
// only: the road's collision is its slab alone.
#include <vector>

#include "content/tracks/track_data.hpp"
#include "content/tracks/track_mesh.hpp"

namespace content {

// The height of the open ground under a track without a ground of its own.
inline constexpr float kOpenGround = -0.3f;
// The height of the ground under a track: its own, or the open ground.
float groundUnder(const Track& track);

// The road seen from above, for asking how far a point on the ground is from
// it: every cross-section, jump gaps included, by cell.
class RoadPlan {
public:
    // `reach`: per cross-section, how far beyond the road's edge it reaches
    // (its bank); empty for the bare road.
    RoadPlan(const Track& track, std::vector<float> reach = {});
    // The least distance on the ground from `p` to the road's edge (or bank)
    // over every stretch, negative inside; `ignoreS` >= 0 leaves out the
    // stretch within `ignoreAlong` metres of that arc length.
    float clearance(const berm::Vec2& p, float ignoreS = -1, float ignoreAlong = 0) const;
    // The same, only counting stretches whose surface is below `height`.
    float clearanceBelow(const berm::Vec2& p, float height, float ignoreS, float ignoreAlong) const;

private:
    struct Entry {
        berm::Vec2 at;
        float half; // half width plus reach
        float s;
        float height; // the surface's height
    };
    float search(const berm::Vec2& p, float height, float ignoreS, float ignoreAlong) const;
    std::vector<std::vector<Entry>> cells_;
    int columns_ = 1, rows_ = 1;
    berm::Vec2 origin_{0};
    float cell_ = 10;
    float widest_ = 0; // the largest half width plus reach
    float length_ = 0;
    float spacing_ = 1; // between cross-sections
};

struct RoadSupports {
    static constexpr float kBankSlope = 1.3f;   // metres out per metre down
    static constexpr float kHighestBank = 6;    // metres; higher roads stand on pillars
    static constexpr float kPillarSpacing = 12; // metres along the road
    static constexpr float kLowest = 0.25f;     // a slab this close to the ground needs nothing

    // One entry per cross-section of the track's centre line.
    std::vector<float> bank; // the bank's reach beyond the road's edge, metres (0: none)
    std::vector<bool> posts; // stands on pillars here
    float ground = 0;        // where the supports stand

    explicit RoadSupports(const Track& track);
};

// The banks and pillars as a drawn mesh, in world space.
MeshData roadSupportsMesh(const Track& track, const RoadSupports& supports);

} // namespace content
