#pragma once
// The sampled centre line of a closed track: a centripetal Catmull-Rom spline
// through the control points, cut into cross-sections of equal arc length, each
// with its frame (forward along the road, right across it, up off the banked
// surface), width and whether the road is there (not a jump gap).
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/math.hpp"

namespace content {

struct ControlPoint;

struct TrackFrame {
    float s = 0;            // arc length from the lap line
    berm::Vec3 position{0}; // on the surface, at the centre
    berm::Vec3 forward{0, 0, 1};
    berm::Vec3 right{1, 0, 0};
    berm::Vec3 up{0, 1, 0};
    float width = 8;
    float bank = 0; // degrees, positive lowers the right edge
    bool road = true;

    // The surface point `offset` metres to the right of the centre.
    berm::Vec3 across(float offset) const { return position + right * offset; }
    // Pose of an object standing on the surface facing along the road.
    berm::Quat rotation() const;
};

class CentreLine {
public:
    // Samples the closed spline every `spacing` metres (at least 8 sections).
    // `banking` is the automatic bank in the tightest bends (radius 15 m or less).
    // Returns nothing when the points do not make a line (fewer than 3, or two
    // consecutive points at the same place); the loader checks that first.
    static std::optional<CentreLine> build(const std::vector<ControlPoint>& points,
                                           float defaultWidth, float banking, float spacing);

    float length() const { return length_; }
    const std::vector<TrackFrame>& sections() const { return sections_; }
    // The frame at arc length `s` (wrapped onto the loop), between sections.
    TrackFrame at(float s) const;
    // Arc length of control point `i`.
    float pointS(std::size_t i) const { return pointS_.at(i); }
    // Largest |slope| of the road (rise over horizontal run) and where it is.
    float maxGrade(float* where = nullptr) const;

    // Two stretches of road over one another: where and how much room there is
    // between the top of the lower road and the underside of the upper one.
    struct Crossing {
        float lowerS = 0, upperS = 0; // where the two stretches are closest in plan
        float clearance = 0;          // the least room anywhere along the crossing
        float apart = 0;              // plan distance between lowerS and upperS
    };
    // Places where the road passes within a road's width of another stretch of
    // itself (further than three widths away along the line).
    std::vector<Crossing> crossings(float thickness) const;

private:
    float length_ = 0;
    std::vector<TrackFrame> sections_;
    std::vector<float> pointS_;
};

} // namespace content
