// The simulator's autopilot: pure pursuit along the road's centre line, around
// the obstacles on it, at the speed the bends ahead allow.
#include "app/simulator/simulator_autopilot.hpp"

#include <algorithm>
#include <cmath>

#include "platform/kits/bike_physics.hpp"
#include "platform/physics/physics.hpp"
#include "platform/runtime/input.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/ui.hpp"

namespace content {

namespace {

using berm::Vec3;

constexpr float kPi = 3.14159265f;
constexpr float kDeg = 180 / kPi;
// Sideways acceleration the bends are taken at, and the braking the speed is
// planned with (m/s^2): both well inside the tyres' grip.
constexpr float kCornering = 5.0f;
constexpr float kBraking = 3.0f;
constexpr float kLookBrake = 60;         // metres of road ahead the speed is planned for
constexpr float kPassingSpeed = 9.0f;    // m/s past an obstacle in the way
constexpr float kObstacleAhead = 10;     // metres before an obstacle the line moves aside
constexpr float kObstacleBehind = 2;     // and after it, before it comes back
constexpr float kClearance = 0.9f;       // metres between the bike's centre and an obstacle
constexpr float kEdgeMargin = 0.7f;      // metres the line keeps from the road's edge
constexpr float kRollOverHeight = 0.35f; // lower pieces (the hop boards) are ridden over
constexpr float kRiderLook = 30;         // metres ahead other riders are looked out for
constexpr float kFollowerLook = 5;       // metres behind a rider on our wheel is noticed
constexpr float kRiderClearance = 0.7f;  // between the bike's centre and another rider
constexpr float kFreedDistance = 20;     // metres on from a rescue: the bike is free
constexpr int kFps = 60;
constexpr float kMinTurnGain = 0.4f;   // the least share of the asked turn a bike is taken to ride
constexpr float kTurnGainRate = 0.02f; // per frame, how fast that share is learnt

Vec3 level(Vec3 v) {
    v.y = 0;
    return v;
}

} // namespace

void Autopilot::setup(berm::Runtime& rt, const std::vector<Vec3>& loop) {
    path_.clear();
    obstacles_.clear();
    tracking_ = false;
    auto lineOf = [&](const char* name) {
        std::vector<Vec3> out;
        if (berm::GameObject* o = rt.find(name))
            for (int k = 0; k < o->transform().childCount(); ++k)
                out.push_back(o->transform().child(k).position());
        return out;
    };
    // The riders' middle line runs along the centre every few metres; its two
    // side lines are a quarter of the road's width to either side.
    std::vector<Vec3> centre = lineOf("RiderLine 1");
    const std::vector<Vec3> left = lineOf("RiderLine 0");
    const std::vector<Vec3> right = lineOf("RiderLine 2");
    const bool widths =
        centre.size() >= 3 && left.size() == centre.size() && right.size() == centre.size();
    if (centre.size() < 3)
        centre = loop;
    for (std::size_t k = 0; k < centre.size(); ++k) {
        if (!path_.empty() && berm::distance(path_.back().position, centre[k]) < 0.3f)
            continue;
        Point p;
        p.position = centre[k];
        if (widths)
            p.halfWidth = std::max(1.0f, berm::distance(left[k], right[k]));
        path_.push_back(p);
    }
    const std::size_t n = path_.size();
    if (n < 3) {
        path_.clear();
        return;
    }
    float s = 0;
    for (std::size_t k = 0; k < n; ++k) {
        Point& p = path_[k];
        p.s = s;
        s += berm::distance(p.position, path_[(k + 1) % n].position);
        const Vec3 along = level(path_[(k + 1) % n].position - path_[(k + n - 1) % n].position);
        if (glm::length(along) > 1e-3f)
            p.right = glm::normalize(glm::cross(berm::kUp, glm::normalize(along)));
    }
    length_ = s;
    // The bend at each point: its heading change over the length around it.
    for (std::size_t k = 0; k < n; ++k) {
        const Vec3 in = level(path_[k].position - path_[(k + n - 1) % n].position);
        const Vec3 out = level(path_[(k + 1) % n].position - path_[k].position);
        const float span = (glm::length(in) + glm::length(out)) / 2;
        if (glm::length(in) < 1e-3f || glm::length(out) < 1e-3f || span < 1e-3f)
            continue;
        const float turn =
            std::acos(std::clamp(glm::dot(glm::normalize(in), glm::normalize(out)), -1.0f, 1.0f));
        const float curvature = turn / span;
        if (curvature > 1e-4f)
            path_[k].maxSpeed = std::sqrt(kCornering / curvature);
    }

    // Solid pieces standing on the road, as stretches of it to keep out of.
    for (const char* tag : {"obstacle", "prop"})
        for (berm::GameObject* o : rt.findGameObjectsWithTag(tag)) {
            const auto* box = o->getComponent<berm::BoxCollider>();
            if (!box || box->isTrigger)
                continue;
            const berm::Transform& t = o->transform();
            const Vec3 scale = t.lossyScale();
            const Vec3 size = glm::abs(box->size * scale);
            if (size.y < kRollOverHeight)
                continue;
            const Vec3 centreOfBox = t.position() + t.rotation() * (box->center * scale);
            tracking_ = false;
            const Place at = locate(centreOfBox);
            const Point& p = path_[at.segment];
            const Vec3 along = glm::cross(p.right, berm::kUp);
            auto extent = [&](const Vec3& axis) {
                return (std::abs(glm::dot(axis, t.right())) * size.x +
                        std::abs(glm::dot(axis, t.up())) * size.y +
                        std::abs(glm::dot(axis, t.forward())) * size.z) /
                       2;
            };
            Obstacle ob;
            ob.s = at.s;
            ob.offset = at.offset;
            ob.halfAcross = extent(p.right);
            ob.halfAlong = extent(along);
            ob.clearance = kClearance;
            const bool onRoad =
                std::abs(ob.offset) - ob.halfAcross < p.halfWidth + 0.5f && std::abs(at.below) < 3;
            if (onRoad)
                obstacles_.push_back(ob);
        }
    others_.clear();
    for (berm::BikePhysics* b : rt.findObjectsOfType<berm::BikePhysics>(true))
        others_.push_back(b->ref<berm::BikePhysics>());
    tracking_ = false;
}

float Autopilot::wrap(float s) const {
    if (length_ <= 0)
        return 0;
    s = std::fmod(s, length_);
    return s < 0 ? s + length_ : s;
}

std::size_t Autopilot::pointBefore(float s) const {
    s = wrap(s);
    auto it = std::upper_bound(path_.begin(), path_.end(), s,
                               [](float v, const Point& p) { return v < p.s; });
    return it == path_.begin() ? 0 : static_cast<std::size_t>(it - path_.begin() - 1);
}

Vec3 Autopilot::at(float s, float offset) const {
    s = wrap(s);
    const std::size_t k = pointBefore(s);
    const Point& a = path_[k];
    const Point& b = path_[(k + 1) % path_.size()];
    const float len = (k + 1 == path_.size() ? length_ : b.s) - a.s;
    const float t = len > 1e-4f ? std::clamp((s - a.s) / len, 0.0f, 1.0f) : 0.0f;
    const Vec3 right = berm::lerp(a.right, b.right, t);
    return berm::lerp(a.position, b.position, t) + right * offset;
}

float Autopilot::halfWidthAt(float s) const {
    return path_[pointBefore(s)].halfWidth;
}

Autopilot::Place Autopilot::project(const Vec3& p, std::size_t segment) const {
    const std::size_t n = path_.size();
    const Point& a = path_[segment % n];
    const Point& b = path_[(segment + 1) % n];
    const Vec3 ab = b.position - a.position;
    const float len2 = glm::dot(ab, ab);
    const float t =
        len2 > 1e-6f ? std::clamp(glm::dot(p - a.position, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const Vec3 q = a.position + ab * t;
    const Vec3 d = p - q;
    Place out;
    out.segment = segment % n;
    out.s = wrap(a.s + t * std::sqrt(len2));
    out.offset = glm::dot(d, berm::lerp(a.right, b.right, t));
    out.below = -d.y;
    // Height counts double: where the road crosses over itself the bike is on
    // the level it rides, not the one above or below it.
    out.distance = std::sqrt(d.x * d.x + d.z * d.z + 4 * d.y * d.y);
    return out;
}

Autopilot::Place Autopilot::locate(const Vec3& p) {
    const std::size_t n = path_.size();
    Place best;
    best.distance = 1e30f;
    auto consider = [&](std::size_t k) {
        const Place c = project(p, k);
        if (c.distance < best.distance)
            best = c;
    };
    // Followed from one frame to the next; found afresh after a jump (a reset).
    if (tracking_ && berm::distance(p, lastPosition_) < 10) {
        for (std::size_t k = 0; k < 12; ++k)
            consider((segment_ + n - 2 + k) % n);
    } else {
        for (std::size_t k = 0; k < n; ++k)
            consider(k);
    }
    tracking_ = true;
    segment_ = best.segment;
    lastPosition_ = p;
    return best;
}

float Autopilot::offsetAt(float s, float bikeS, float current) const {
    // The stretches across the road that the obstacles around `s` block.
    struct Span {
        float lo, hi;
    };
    std::vector<Span> blocked;
    bool near = false;
    auto block = [&](const Obstacle& o) {
        float d = wrap(s - o.s);
        if (d > length_ / 2)
            d -= length_;
        if (d < -(o.halfAlong + kObstacleAhead) || d > o.halfAlong + kObstacleBehind)
            return;
        blocked.push_back(
            {o.offset - o.halfAcross - o.clearance, o.offset + o.halfAcross + o.clearance});
        float ahead = wrap(o.s - bikeS);
        if (ahead > length_ / 2)
            ahead -= length_;
        near = near || ahead < 2 * kObstacleAhead;
    };
    for (const Obstacle& o : obstacles_)
        block(o);
    for (const Obstacle& o : riders_)
        block(o);
    if (blocked.empty())
        return 0;
    // The free place nearest the line and, with an obstacle close ahead, the
    // bike (out of a bend it runs wide of the line).
    const float edge = std::max(0.0f, halfWidthAt(s) - kEdgeMargin);
    auto free = [&](float x) {
        if (x < -edge - 1e-3f || x > edge + 1e-3f)
            return false;
        for (const Span& b : blocked)
            if (x > b.lo + 1e-3f && x < b.hi - 1e-3f)
                return false;
        return true;
    };
    auto cost = [&](float x) { return std::abs(x) + (near ? std::abs(x - current) : 0.0f); };
    float best = 0, bestCost = 1e30f;
    auto consider = [&](float x) {
        if (free(x) && cost(x) < bestCost) {
            best = x;
            bestCost = cost(x);
        }
    };
    consider(0);
    consider(-edge);
    consider(edge);
    for (const Span& b : blocked) {
        consider(b.lo);
        consider(b.hi);
    }
    return best;
}

void Autopilot::watchRiders(const berm::GameObject& bike, const Place& here, float speed) {
    riders_.clear();
    const std::size_t n = path_.size();
    for (const berm::Ref<berm::BikePhysics>& ref : others_) {
        const berm::BikePhysics* other = ref.get();
        if (!other || &other->gameObject() == &bike || !other->gameObject().activeInHierarchy())
            continue;
        const Vec3 q = other->transform().position();
        if (berm::distance(q, lastPosition_) > kRiderLook + 5)
            continue;
        Place best;
        best.distance = 1e30f;
        for (std::size_t k = 0; k < 16; ++k) {
            const Place c = project(q, (here.segment + n - 2 + k) % n);
            if (c.distance < best.distance)
                best = c;
        }
        float ahead = wrap(best.s - here.s);
        if (ahead > length_ / 2)
            ahead -= length_;
        if (best.distance > 8 || ahead > kRiderLook || ahead < -kFollowerLook)
            continue;
        // The riders we would catch (stopped, or slower than we are), and one
        // close on our wheel that would run into us when we slow.
        const float theirs = std::abs(other->bikeSpeed) / 3.6f;
        const bool caught = ahead > 0 && (theirs < 2 || theirs < speed - 1);
        const bool following =
            ahead <= 0 && theirs > speed - 1 && std::abs(best.offset - here.offset) < 1.5f;
        if (!caught && !following)
            continue;
        Obstacle o;
        o.s = best.s;
        o.offset = best.offset;
        o.halfAcross = 0.3f;
        o.halfAlong = 1.0f;
        o.clearance = kRiderClearance;
        riders_.push_back(o);
    }
}

float Autopilot::speedLimit(float s) const {
    float limit = 1e9f;
    const std::size_t n = path_.size();
    const std::size_t first = pointBefore(s);
    for (std::size_t k = 1; k <= n; ++k) {
        const Point& p = path_[(first + k) % n];
        const float d = wrap(p.s - s);
        if (d > kLookBrake)
            break;
        limit = std::min(limit, std::sqrt(p.maxSpeed * p.maxSpeed + 2 * kBraking * d));
    }
    auto passing = [&](const Obstacle& o) {
        float d = wrap(o.s - s);
        if (d > length_ / 2)
            d -= length_;
        if (d < -(o.halfAlong + kObstacleBehind) || d > kLookBrake)
            return;
        if (o.offset - o.halfAcross - o.clearance >= 0 ||
            o.offset + o.halfAcross + o.clearance <= 0)
            return; // clear of the centre line
        limit = std::min(limit, std::sqrt(kPassingSpeed * kPassingSpeed +
                                          2 * kBraking * std::max(0.0f, d - o.halfAlong)));
    };
    for (const Obstacle& o : obstacles_)
        passing(o);
    for (const Obstacle& o : riders_)
        passing(o);
    return limit;
}

void Autopilot::pressReset(berm::Runtime& rt) {
    if (berm::GameObject* reset = rt.find("ResetButton"))
        if (auto* b = reset->getComponent<berm::Button>())
            b->click();
}

void Autopilot::setFullPedal(berm::Runtime& rt, bool on) {
    if (on == fullPedal_)
        return;
    fullPedal_ = on;
    if (on)
        rt.input().keyDown("2");
    else
        rt.input().keyUp("2");
}

void Autopilot::release(berm::Runtime& rt) {
    rt.input().setAxis("Vertical", 0);
    rt.input().setAxis("Horizontal", 0);
    setFullPedal(rt, false);
    if (reverseKey_)
        rt.input().keyUp("c");
    reverseKey_ = false;
    backingFrames_ = 0;
}

void Autopilot::drive(berm::Runtime& rt, berm::GameObject& bike, bool started) {
    berm::Input& input = rt.input();
    if (!ready()) {
        release(rt);
        return;
    }
    const berm::Transform& t = bike.transform();
    const Vec3 p = t.position();
    const bool jumped = tracking_ && berm::distance(p, lastPosition_) >= 10;
    const Place here = locate(p);
    if (jumped) // put back by a reset: start afresh
        slowFrames_ = offRoadFrames_ = backingFrames_ = 0;
    const auto* physics = bike.getComponent<berm::BikePhysics>();
    const float speed = physics ? std::abs(physics->bikeSpeed) / 3.6f : 0.0f;
    const bool grounded = !physics || physics->grounded();

    watchRiders(bike, here, speed);

    // The point to chase: a little ahead on the line, further the faster the bike goes.
    const float lookahead = std::clamp(4 + 0.35f * speed, 5.0f, 11.0f);
    float offset = 0;
    for (float d = 0; d <= lookahead; d += 1) {
        offset = offsetAt(here.s + d, here.s, here.offset);
        if (offset != 0)
            break;
    }
    const Vec3 aim = at(here.s + lookahead, offset);
    const Vec3 local = t.inverseTransformDirection(aim - p);
    const float alpha = std::atan2(local.x, local.z);
    const float reach = std::max(1.0f, std::hypot(local.x, local.z));
    // Pure pursuit: the arc through the point gives the bars' angle.
    float curvature = 2 * std::sin(alpha) / reach;
    if (std::abs(alpha) > kPi / 2)
        curvature = alpha > 0 ? 10.0f : -10.0f;
    const berm::BikeTuning tuning = physics ? physics->tuning : berm::BikeTuning{};
    learnTurnGain(t, speed, grounded && !jumped, rt.time().deltaTime());
    const float bars = std::atan(curvature * tuning.wheelbase / turnGain_) * kDeg;
    const float barsLimit = physics ? physics->steerLimit(speed)
                                    : berm::lerp(tuning.maxSteerAngle, tuning.highSpeedSteerAngle,
                                                 std::clamp(speed / 15.0f, 0.0f, 1.0f));
    float steer = barsLimit > 0.1f ? std::clamp(bars / barsLimit, -1.0f, 1.0f) : 0.0f;
    if (!grounded)
        steer = 0; // land straight
    input.setAxis("Horizontal", steer);
    const float applied = steer * barsLimit / kDeg;
    askedCurvature_ = std::tan(applied) / std::max(tuning.wheelbase, 0.1f);

    const float limit = speedLimit(here.s);
    float pedal = std::abs(alpha) > 1.0f ? 0.5f : 1.0f;
    if (speed > limit + 1)
        pedal = -1; // brakes while rolling
    else if (speed > limit)
        pedal = 0;
    input.setAxis("Vertical", pedal);
    setFullPedal(rt, pedal >= 1);

    // Rescues, as a player would. Down on the ground below the road: the reset
    // button. At rest after the start: back away (from the wall or prop the
    // bike ran into), again if that did not free it, and then the reset button.
    if (cooldown_ > 0)
        --cooldown_;
    const float gone = wrap(here.s - rescueS_);
    if (jumped || (gone > kFreedDistance && gone < length_ / 2)) {
        rescues_ = 0;
        rescueS_ = here.s;
    }
    const bool offRoad = here.below > 1.5f || here.distance > 25;
    offRoadFrames_ = started && offRoad && grounded ? offRoadFrames_ + 1 : 0;
    if (backingFrames_ > 0) {
        --backingFrames_;
        input.setAxis("Horizontal", -steer);
        input.setAxis("Vertical", 1);
        setFullPedal(rt, false);
    }
    setReverse(rt, physics, backingFrames_ > 0);
    slowFrames_ = started && speed < 1 && backingFrames_ == 0 ? slowFrames_ + 1 : 0;
    if (slowFrames_ > 3 * kFps / 2 && rescues_ < 3) {
        backingFrames_ = 5 * kFps / 2;
        slowFrames_ = 0;
        if (rescues_++ == 0)
            rescueS_ = here.s;
    }
    if (cooldown_ == 0 && (offRoadFrames_ > kFps || slowFrames_ > 3 * kFps / 2)) {
        pressReset(rt);
        offRoadFrames_ = slowFrames_ = backingFrames_ = 0;
        rescues_ = 0;
        cooldown_ = 2 * kFps;
    }
}

void Autopilot::learnTurnGain(const berm::Transform& t, float speed, bool steady, float dt) {
    // The bike turns less than its bars ask (its yaw lags and is damped): the
    // share it rides of the curvature asked last frame, followed slowly, scales
    // the bars so that the bike holds the line through a bend.
    const Vec3 forward = level(t.forward());
    const float yaw = glm::length(forward) > 1e-3f ? std::atan2(forward.x, forward.z) : lastYaw_;
    if (haveYaw_ && steady && dt > 0 && speed > 3 && std::abs(askedCurvature_) > 0.03f) {
        float turned = yaw - lastYaw_;
        if (turned > kPi)
            turned -= 2 * kPi;
        else if (turned < -kPi)
            turned += 2 * kPi;
        const float ridden = turned / dt / speed;
        const float share = ridden / askedCurvature_;
        if (share > 0.1f && share < 3)
            turnGain_ += (std::clamp(share, kMinTurnGain, 1.5f) - turnGain_) * kTurnGainRate;
    }
    haveYaw_ = true;
    lastYaw_ = yaw;
}

void Autopilot::setReverse(berm::Runtime& rt, const berm::BikePhysics* physics, bool on) {
    // The reverse key toggles on the frame it goes down: held one frame, let
    // go the next, pressed again only while the bike is not yet as asked.
    if (reverseKey_) {
        rt.input().keyUp("c");
        reverseKey_ = false;
    } else if (physics && physics->isReverseOn != on) {
        rt.input().keyDown("c");
        reverseKey_ = true;
    }
}

} // namespace content
