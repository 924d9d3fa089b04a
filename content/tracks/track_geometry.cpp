/*
 * Turns a closed loop of control points into evenly spaced road cross-sections and answers
 * questions about them. build() traces the spline as a fine polyline, measures it, cuts it into
 * equal steps, and then works out heading, curvature, bank and width in passes that each need the
 * one before. The queries read only the finished sections: at() blends two neighbours, maxGrade()
 * scans them for the steepest, and crossings() compares them in pairs. Because the loop is closed,
 * indices and distances wrap at the lap line throughout.
 */
#include "content/tracks/track_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "content/tracks/track_data.hpp"

namespace content {

namespace {

constexpr int kSubsteps = 48;         // spline evaluations per control segment
constexpr float kFullBankRadius = 35; // bends this tight get the whole banking
constexpr float kCurvatureWindow = 6; // metres each side over which curvature is averaged

// The segment and u record which control segment a sample came from, so that bank, width and gaps
// can later be looked up by arc length.
struct DensePoint {
    berm::Vec3 p{0};
    float s = 0;
    std::size_t segment = 0;
    float u = 0;
};

// Centripetal Catmull-Rom between p1 and p2 at u in [0, 1].
berm::Vec3 catmullRom(const berm::Vec3& p0, const berm::Vec3& p1, const berm::Vec3& p2,
                      const berm::Vec3& p3, float u) {
    // Knots are spaced by the square root of the chord length, which is what makes the spline
    // centripetal. The small floor keeps the divisors below from being zero when two points
    // coincide.
    auto knot = [](float t, const berm::Vec3& a, const berm::Vec3& b) {
        return t + std::max(std::sqrt(glm::length(b - a)), 1e-4f);
    };
    const float t0 = 0;
    const float t1 = knot(t0, p0, p1);
    const float t2 = knot(t1, p1, p2);
    const float t3 = knot(t2, p2, p3);
    // Only the span from t1 to t2 is drawn, the outer points just shaping it. At u = 0, a1, a2 and
    // b1 all come to p1, so the curve passes through the control points.
    const float t = t1 + (t2 - t1) * u;
    const berm::Vec3 a1 = p0 * ((t1 - t) / (t1 - t0)) + p1 * ((t - t0) / (t1 - t0));
    const berm::Vec3 a2 = p1 * ((t2 - t) / (t2 - t1)) + p2 * ((t - t1) / (t2 - t1));
    const berm::Vec3 a3 = p2 * ((t3 - t) / (t3 - t2)) + p3 * ((t - t2) / (t3 - t2));
    const berm::Vec3 b1 = a1 * ((t2 - t) / (t2 - t0)) + a2 * ((t - t0) / (t2 - t0));
    const berm::Vec3 b2 = a2 * ((t3 - t) / (t3 - t1)) + a3 * ((t - t1) / (t3 - t1));
    return b1 * ((t2 - t) / (t2 - t1)) + b2 * ((t - t1) / (t2 - t1));
}

// Flat at both ends, so blended values do not kink at control points: 0.25 gives about 0.16 and
// 0.5 gives 0.5.
float smoothstep(float u) {
    return u * u * (3 - 2 * u);
}

// A vertical vector has no heading in plan, so a fixed one is returned instead of dividing by
// zero.
berm::Vec3 horizontal(berm::Vec3 v) {
    v.y = 0;
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : berm::kForward;
}

// Forward, right and up of a road heading along `forward`, rolled by `bank` degrees.
void frameAxes(TrackFrame& f, const berm::Vec3& forward) {
    // f.bank must be set before the call. The level right and its matching up are found first,
    // then both are turned about the forward axis, so the three stay perpendicular. A positive
    // bank subtracts some up from right, which lowers the right edge.
    f.forward = glm::normalize(forward);
    const berm::Vec3 flatRight = glm::normalize(glm::cross(berm::kUp, horizontal(f.forward)));
    const berm::Vec3 up0 = glm::normalize(glm::cross(f.forward, flatRight));
    const float b = f.bank * berm::kDeg2Rad;
    f.right = flatRight * std::cos(b) - up0 * std::sin(b);
    f.up = up0 * std::cos(b) + flatRight * std::sin(b);
}

} // namespace

berm::Quat TrackFrame::rotation() const {
    // The banked up is used, so an object leans with the road.
    return berm::lookRotation(forward, up);
}

std::optional<CentreLine> CentreLine::build(const std::vector<ControlPoint>& points,
                                            float defaultWidth, float banking, float spacing) {
    const std::size_t n = points.size();
    // Written as a negated comparison so that a NaN spacing is refused too.
    if (n < 3 || !(spacing > 0))
        return std::nullopt;
    // The modulo also compares the last point with the first, since the loop joins them.
    for (std::size_t i = 0; i < n; ++i)
        if (glm::length(points[(i + 1) % n].position - points[i].position) < 1e-3f)
            return std::nullopt;

    // Dense polyline along the spline, with arc length.
    std::vector<DensePoint> dense;
    dense.reserve(n * kSubsteps + 1);
    float s = 0;
    // Signed, because segment 0 asks for point -1, which must wrap to the last one.
    const auto ln = static_cast<long long>(n);
    auto P = [&](long long i) {
        return points[static_cast<std::size_t>((i % ln + ln) % ln)].position;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const auto li = static_cast<long long>(i);
        for (int k = 0; k < kSubsteps; ++k) {
            const float u = static_cast<float>(k) / kSubsteps;
            DensePoint d;
            d.p = catmullRom(P(li - 1), P(li), P(li + 1), P(li + 2), u);
            if (!dense.empty())
                s += glm::length(d.p - dense.back().p);
            d.s = s;
            d.segment = i;
            d.u = u;
            dense.push_back(d);
        }
    }
    // The closing stretch back to the first point completes the lap length. The extra sample gives
    // the last real one a successor to interpolate towards.
    s += glm::length(points[0].position - dense.back().p);
    DensePoint closing;
    closing.p = points[0].position;
    closing.s = s;
    closing.segment = n; // wraps to segment 0, u 0
    dense.push_back(closing);

    CentreLine line;
    line.length_ = s;
    line.pointS_.resize(n);
    // The first sample of a segment has u exactly 0 and lies on its control point. The closing
    // sample also has u 0, but its segment n would be past the end of pointS_.
    for (const DensePoint& d : dense)
        if (d.segment < n && d.u == 0)
            line.pointS_[d.segment] = d.s;

    // The spacing is adjusted to fit a whole number of sections: a 100 m lap at 3 m gives 33
    // sections of about 3.03 m. The last section stops one step short of the lap line, where
    // section 0 takes over.
    const int count = std::max(8, static_cast<int>(std::lround(s / spacing)));
    const float step = s / static_cast<float>(count);
    line.sections_.resize(static_cast<std::size_t>(count));
    std::size_t j = 0;
    std::vector<std::size_t> segOf(static_cast<std::size_t>(count));
    std::vector<float> uOf(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        const float sk = step * static_cast<float>(k);
        // The distances only grow, so j never has to go back. The bound keeps dense[j + 1] valid.
        while (j + 2 < dense.size() && dense[j + 1].s <= sk)
            ++j;
        const DensePoint& a = dense[j];
        const DensePoint& b = dense[j + 1];
        const float span = std::max(b.s - a.s, 1e-6f);
        const float t = std::clamp((sk - a.s) / span, 0.0f, 1.0f);
        TrackFrame& f = line.sections_[static_cast<std::size_t>(k)];
        f.s = sk;
        f.position = a.p + (b.p - a.p) * t;
        const std::size_t seg = a.segment;
        // The next segment's first sample has u 0, which is u 1 of this segment. Without the swap,
        // u would run backwards from 47/48 to 0 in the last interval.
        const float bu = b.segment == seg ? b.u : 1.0f;
        segOf[static_cast<std::size_t>(k)] = seg;
        uOf[static_cast<std::size_t>(k)] = a.u + (bu - a.u) * t;
    }

    // Tangents by central differences around the loop.
    const std::size_t m = line.sections_.size();
    std::vector<berm::Vec3> tangent(m);
    for (std::size_t k = 0; k < m; ++k) {
        const berm::Vec3 d =
            line.sections_[(k + 1) % m].position - line.sections_[(k + m - 1) % m].position;
        tangent[k] = glm::length(d) > 1e-6f ? glm::normalize(d) : berm::kForward;
    }
    // Signed curvature of the plan view (positive turning right), averaged.
    std::vector<float> curvature(m);
    for (std::size_t k = 0; k < m; ++k) {
        // The change of a unit heading over two steps, divided by the distance, is about 1/radius:
        // roughly 0.02 per metre in a 50 m bend. Flattening first keeps hills out of it.
        const berm::Vec3 a = horizontal(tangent[(k + m - 1) % m]);
        const berm::Vec3 b = horizontal(tangent[(k + 1) % m]);
        const berm::Vec3 flatRight = glm::normalize(glm::cross(berm::kUp, horizontal(tangent[k])));
        curvature[k] = glm::dot(b - a, flatRight) / (2 * step);
    }
    // At least 8 sections exist, so the upper limit is 3 or more and the window never counts a
    // section twice. A 2 m step gives 3 each side, 7 in all.
    const int window =
        std::clamp(static_cast<int>(kCurvatureWindow / step), 1, static_cast<int>(m - 1) / 2);
    std::vector<float> smooth(m);
    for (std::size_t k = 0; k < m; ++k) {
        float sum = 0;
        // Adding m before the cast keeps the index from going negative near the lap line.
        for (int w = -window; w <= window; ++w)
            sum += curvature[(k + m + static_cast<std::size_t>(w + static_cast<int>(m))) % m];
        smooth[k] = sum / static_cast<float>(2 * window + 1);
    }

    for (std::size_t k = 0; k < m; ++k) {
        TrackFrame& f = line.sections_[k];
        const std::size_t seg = segOf[k] % n;
        const std::size_t next = (seg + 1) % n;
        const float u = smoothstep(uOf[k]);
        // A 70 m bend has curvature 1/70 and gets half the banking, with the sign following the
        // direction of the turn.
        const float autoBank = banking * std::clamp(smooth[k] * kFullBankRadius, -1.0f, 1.0f);
        // A point without its own bank takes the automatic one at this section. If neither end
        // sets one, the blend has no effect.
        const float b0 = points[seg].bank.value_or(autoBank);
        const float b1 = points[next].bank.value_or(autoBank);
        f.bank = b0 + (b1 - b0) * u;
        const float w0 = points[seg].width.value_or(defaultWidth);
        const float w1 = points[next].width.value_or(defaultWidth);
        f.width = w0 + (w1 - w0) * u;
        // A gap covers the whole segment after its point and is not blended.
        f.road = !points[seg].gap;
        frameAxes(f, tangent[k]);
    }
    return line;
}

TrackFrame CentreLine::at(float s) const {
    const std::size_t m = sections_.size();
    // fmod keeps the sign of s, so on a 400 m lap -5 stays -5 and becomes 395 below.
    float w = std::fmod(s, length_);
    if (w < 0)
        w += length_;
    const float step = length_ / static_cast<float>(m);
    // Rounding can bring w up to the full length, which would index one past the last section.
    const auto k = std::min(static_cast<std::size_t>(w / step), m - 1);
    const TrackFrame& a = sections_[k];
    const TrackFrame& b = sections_[(k + 1) % m];
    const float t = std::clamp((w - a.s) / step, 0.0f, 1.0f);
    // The copy supplies the road flag, which holds until the next section. The axes are rebuilt
    // from the blended heading and bank, because blended axes would lose their unit length.
    TrackFrame f = a;
    f.s = w;
    f.position = a.position + (b.position - a.position) * t;
    f.width = a.width + (b.width - a.width) * t;
    f.bank = a.bank + (b.bank - a.bank) * t;
    frameAxes(f, a.forward + (b.forward - a.forward) * t);
    return f;
}

float CentreLine::maxGrade(float* where) const {
    float worst = 0;
    for (const TrackFrame& f : sections_) {
        const float run = std::hypot(f.forward.x, f.forward.z);
        // A near-vertical section counts as a huge grade instead of dividing by zero.
        const float grade = run > 1e-6f ? std::abs(f.forward.y) / run : 1e6f;
        if (grade > worst) {
            // On a level track nothing exceeds 0, so *where is left as the caller set it.
            worst = grade;
            if (where)
                *where = f.s;
        }
    }
    return worst;
}

std::vector<CentreLine::Crossing> CentreLine::crossings(float thickness) const {
    std::vector<Crossing> out;
    const std::size_t m = sections_.size();
    // Sections by plan cell, so only neighbours are compared.
    float widest = 0;
    for (const TrackFrame& f : sections_)
        widest = std::max(widest, f.width);
    // Two sections can only match within their mean width plus 1 m, which is less than a cell, so
    // the surrounding 3 by 3 cells hold all the candidates.
    const float cell = widest + 2;
    auto key = [cell](float x, float z) {
        return std::make_pair(static_cast<long long>(std::floor(x / cell)),
                              static_cast<long long>(std::floor(z / cell)));
    };
    std::map<std::pair<long long, long long>, std::vector<std::size_t>> grid;
    for (std::size_t i = 0; i < m; ++i)
        grid[key(sections_[i].position.x, sections_[i].position.z)].push_back(i);
    for (std::size_t i = 0; i < m; ++i) {
        const TrackFrame& a = sections_[i];
        if (!a.road)
            continue;
        const auto [cx, cz] = key(a.position.x, a.position.z);
        std::vector<std::size_t> near;
        for (long long gx = cx - 1; gx <= cx + 1; ++gx)
            for (long long gz = cz - 1; gz <= cz + 1; ++gz)
                if (auto it = grid.find({gx, gz}); it != grid.end())
                    for (std::size_t j : it->second)
                        if (j > i)
                            near.push_back(j);
        // Puts candidates in road order, since the merging below depends on the order in which
        // pairs arrive.
        std::sort(near.begin(), near.end());
        for (std::size_t j : near) {
            const TrackFrame& b = sections_[j];
            if (!b.road)
                continue;
            float along = std::abs(b.s - a.s);
            // The short way round the loop: 10 and 390 on a 400 m lap are 20 m apart. Pairs nearer
            // than three widths belong to the same stretch and are skipped.
            along = std::min(along, length_ - along);
            if (along < 3 * std::max(a.width, b.width))
                continue;
            const float dx = a.position.x - b.position.x;
            const float dz = a.position.z - b.position.z;
            const float reach = (a.width + b.width) * 0.5f + 1.0f;
            if (dx * dx + dz * dz > reach * reach)
                continue;
            const bool aBelow = a.position.y <= b.position.y;
            const TrackFrame& lower = aBelow ? a : b;
            const TrackFrame& upper = aBelow ? b : a;
            // Negative when the roads are at nearly the same height: with equal heights it is
            // minus the thickness.
            const float room = upper.position.y - thickness - lower.position.y;
            const float apart = std::sqrt(dx * dx + dz * dz);
            // One entry per pair of stretches: merge with a nearby one.
            bool merged = false;
            for (Crossing& c : out) {
                auto near = [&](float x, float y) {
                    float d = std::abs(x - y);
                    return std::min(d, length_ - d) < 4 * a.width;
                };
                // Either order matches, because which stretch is lower may change along the
                // overlap.
                if ((near(c.lowerS, lower.s) && near(c.upperS, upper.s)) ||
                    (near(c.lowerS, upper.s) && near(c.upperS, lower.s))) {
                    // The least room and the closest approach are kept separately, so the
                    // clearance may come from a different pair than lowerS and upperS.
                    c.clearance = std::min(c.clearance, room);
                    if (apart < c.apart) {
                        c.apart = apart;
                        c.lowerS = lower.s;
                        c.upperS = upper.s;
                    }
                    merged = true;
                    break;
                }
            }
            if (!merged)
                out.push_back({lower.s, upper.s, room, apart});
        }
    }
    return out;
}

} // namespace content
