/*
 * Turns what the bikes do into short-lived quads. update() ages the particles and marks it already
 * has, then checks the enabled bikes and the finish celebration for new ones; collect() writes
 * them all to the draw list. Run update() before collect(); the first update() after a clear()
 * just notes the clock. Randomness comes from seed_ alone, so the order of the draws shapes the
 * picture. Fractions of a particle owed are carried between frames, so the rates hold at different
 * frame rates.
 */
#include "app/render/scene/world_effects.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "content/tracks/track_scenery.hpp"
#include "platform/kits/bike_physics.hpp"
#include "platform/kits/rider_input_hub.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime/effects_particles.hpp"

namespace app {

using berm::Vec3;

namespace {

constexpr float kMaxStep = 0.1f; // seconds: a long stall moves the effects on this much at most
constexpr float kDustSpeed = 3;  // m/s before the wheel throws dust
constexpr float kDustPerMetre = 2.5f; // dust puffs per metre ridden
constexpr float kSkidSpeed = 2;       // m/s before a braking or sliding wheel marks the road
constexpr float kSlideSpeed = 2.2f;   // m/s sideways counts as sliding
constexpr float kMarkStep = 0.3f;     // metres between the points of a skid mark
constexpr float kMarkLife = 25;       // seconds a mark takes to fade
// Metres across the whole strip; collect() moves each edge out by half of it.
constexpr float kMarkWidth = 0.07f;
constexpr float kHardLanding = 3.5f;       // m/s downwards
constexpr float kMinFlight = 0.3f;         // seconds in the air before a landing counts
constexpr float kFireworkInterval = 0.55f; // seconds between bursts in the sky

// Give `word` in lower case: only the name is lowered before the search.
bool nameHas(const std::string& name, const char* word) {
    std::string lower(name);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find(word) != std::string::npos;
}

} // namespace

// A xorshift generator: a state that is not zero never becomes zero, while a zero seed would stay
// stuck there. The top 24 bits divided by 2^24 fit a float exactly, so the result can be 0 but
// never reaches 1.
float WorldEffects::random() {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return static_cast<float>(seed_ >> 8) / 16777216.0f;
}

// An even spread over the unit sphere: equal steps of height cut equal areas from a sphere, so a
// uniform height and a uniform angle do not crowd the poles.
Vec3 WorldEffects::randomDirection() {
    const float a = random(0, 2 * berm::kPi), z = random(-1, 1);
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(a), z, r * std::sin(a)};
}

// Leaves seed_ alone, so the random sequence runs on into the next scene. The negative last_ makes
// the next update() start the clock without moving anything.
void WorldEffects::clear() {
    particles_.clear();
    marks_.clear();
    bikes_.clear();
    last_ = -1;
    celebrating_ = false;
    fireworksDue_ = 0;
    confettiDue_ = 0;
}

// When the list is full the new particle is dropped. The callers have made their random draws by
// then, so the sequence goes on the same either way.
void WorldEffects::add(const Particle& p) {
    if (particles_.size() < kMaxParticles)
        particles_.push_back(p);
}

// Velocity is updated before position, so this step's drag and gravity already count in this
// step's movement.
void WorldEffects::step(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        // Held at zero so that strong drag over a long step stops a particle instead of reversing
        // it. Drag 2.5 over 0.1 s leaves 0.75 of the speed.
        p.velocity *= std::max(0.0f, 1 - p.drag * dt);
        p.velocity.y -= p.gravity * dt;
        p.position += p.velocity * dt;
        p.size += p.growth * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.life; }),
                     particles_.end());
    for (Mark& m : marks_)
        m.age += dt;
    // Marks join at the back with age 0 and age together, so the oldest is in front and the loop
    // can stop at the first one still young enough.
    while (!marks_.empty() && marks_.front().age > kMarkLife)
        marks_.pop_front();
}

// Throws 26 sparks or 14 puffs of dust from a landing point, scattered up to 0.2 m to each side.
void WorldEffects::burst(const Vec3& at, bool sparks) {
    const int count = sparks ? 26 : 14;
    for (int k = 0; k < count; ++k) {
        Particle p;
        p.position = at + Vec3(random(-0.2f, 0.2f), 0.05f, random(-0.2f, 0.2f));
        Vec3 d = randomDirection();
        // Folds the lower half of the sphere upwards: y ends between 0.2 and 1, so nothing starts
        // off into the ground.
        d.y = std::abs(d.y) * 0.8f + 0.2f;
        if (sparks) {
            p.velocity = d * random(2.5f, 6);
            p.colour = Vec3(1, random(0.6f, 0.85f), 0.3f);
            p.size = random(0.04f, 0.07f);
            p.life = random(0.3f, 0.7f);
            p.gravity = 9.8f;
            p.drag = 0.5f;
            p.glowing = true;
        } else {
            p.velocity = d * random(0.8f, 2.2f);
            p.colour = Vec3(0.62f, 0.53f, 0.4f);
            p.alpha = 0.45f;
            p.size = random(0.25f, 0.4f);
            p.growth = 1.0f;
            p.life = random(0.8f, 1.4f);
            p.gravity = 0.6f;
            p.drag = 2.5f;
        }
        add(p);
    }
}

// Compares the bike with its state from the last frame. The airborne branch records the flight,
// and the first grounded frame after it uses that record before clearing it.
void WorldEffects::watchBike(const berm::BikePhysics& bike, float dt, float ground, bool dirt) {
    berm::GameObject& o = bike.gameObject();
    auto it = bikes_.find(&o);
    // The map's key is just an address, so the stored ref must still lead to this very object. If
    // it does not, the entry gives way to a fresh state and no old flight or skid carries over.
    if (it == bikes_.end() || it->second.bike.get() != &o) {
        BikeState fresh;
        fresh.bike = o.ref();
        it = bikes_.insert_or_assign(&o, fresh).first;
    }
    BikeState& s = it->second;
    const berm::BikeWheel& rear = bike.rearWheel;
    const berm::Rigidbody* body = bike.body();
    const Vec3 velocity = body ? body->velocity() : Vec3(0);
    const Vec3 forward = o.transform().forward();
    const float speed = glm::length(velocity);

    if (!bike.grounded()) {
        s.airborne += dt;
        // Kept from the last frame in the air, as the contact may already have changed the
        // velocity by the time a wheel is grounded. Rising counts as 0.
        s.fallSpeed = std::max(0.0f, -velocity.y);
        s.hadContact = false;
        return;
    }
    // Just landed from a real flight: sparks on a hard surface, dust on soft.
    const bool soft = dirt || std::abs(rear.contactPoint.y - ground) < 0.2f;
    // Both limits must be passed: 0.5 s in the air ending at 4 m/s bursts, a 0.2 s hop does not,
    // however fast it falls.
    if (s.airborne > kMinFlight && s.fallSpeed > kHardLanding) {
        // After a landing on the front wheel alone the rear has no current contact, so the burst
        // starts at the front.
        const berm::BikeWheel& first = rear.grounded ? rear : bike.frontWheel;
        burst(first.contactPoint, !soft);
    }
    // Cleared after the landing test, so one flight gives at most one burst.
    s.airborne = 0;
    if (!rear.grounded) {
        s.hadContact = false;
        return;
    }
    const Vec3 contact = rear.contactPoint;
    // Dust from the rear wheel on dirt and off the road on grass.
    if (soft && speed > kDustSpeed) {
        // At 10 m/s a frame of 1/60 s owes about 0.42 puffs, so the third frame reaches 1.25: one
        // puff is made and 0.25 is kept.
        s.dustDue += speed * dt * kDustPerMetre;
        for (; s.dustDue >= 1; s.dustDue -= 1) {
            Particle p;
            p.position = contact + Vec3(random(-0.15f, 0.15f), 0.1f, random(-0.15f, 0.15f));
            // Thrown backwards at 5 to 15% of the bike's speed, plus a random scatter with some
            // lift.
            p.velocity = -forward * (speed * random(0.05f, 0.15f)) +
                         Vec3(random(-1.0f, 1.0f), random(0.8f, 1.8f), random(-1.0f, 1.0f));
            p.colour = dirt ? Vec3(0.6f, 0.5f, 0.36f) : Vec3(0.52f, 0.5f, 0.38f);
            p.alpha = random(0.3f, 0.45f);
            p.size = random(0.25f, 0.4f);
            p.growth = random(1.1f, 1.7f);
            p.life = random(1.2f, 2.0f);
            p.gravity = -0.15f; // it drifts up a little
            p.drag = 1.5f;
            add(p);
        }
    } else {
        s.dustDue = 0;
    }
    // Skid marks where the rear wheel slides: braking, or sideways.
    const berm::RiderInputHub* hub = bike.hub();
    const bool braking = hub && (hub->rearBrakeOn || hub->Vertical < -0.2f);
    // The part of the velocity along the bike's right axis, so riding straight ahead gives 0 at
    // any speed.
    const float sideways = std::abs(glm::dot(velocity, o.transform().right()));
    const bool sliding = (braking && speed > kSkidSpeed) || sideways > kSlideSpeed;
    if (sliding && !soft) {
        // lastContact moves only when a point is laid, so short frames add up: at 0.12 m a frame
        // the third one, 0.36 m away, lays the next piece.
        if (s.hadContact && glm::distance(s.lastContact, contact) >= kMarkStep) {
            // A jump of 3 m or more, as when a bike is moved elsewhere, draws no strip but still
            // restarts the trail from the new place.
            if (glm::distance(s.lastContact, contact) < 3) {
                Mark m;
                m.from = s.lastContact;
                m.to = contact;
                m.normal = rear.contactNormal;
                marks_.push_back(m);
                while (marks_.size() > kMaxMarks)
                    marks_.pop_front();
            }
            s.lastContact = contact;
        } else if (!s.hadContact) {
            s.lastContact = contact;
        }
        s.hadContact = true;
    } else {
        // Ends the trail, so the next slide begins at its own first contact and is not joined to
        // this one.
        s.hadContact = false;
    }
}

// Runs while an active particle system has "firework" in its object's name and an enabled bike is
// tagged Player. If either goes missing the flag drops, and the next celebration opens with the
// big shower again.
void WorldEffects::celebrate(berm::Runtime& runtime, float dt) {
    bool fireworks = false;
    for (auto* ps : runtime.findObjectsOfType<berm::ParticleSystem>())
        if (ps->gameObject().activeInHierarchy() && nameHas(ps->gameObject().name(), "firework"))
            fireworks = true;
    Vec3 centre(0), ahead(0, 0, 1);
    bool found = false;
    for (auto* b : runtime.findObjectsOfType<berm::BikePhysics>())
        if (b->isActiveAndEnabled() && b->gameObject().tag() == "Player") {
            centre = b->transform().position();
            ahead = b->transform().forward();
            found = true;
        }
    if (!fireworks || !found) {
        celebrating_ = false;
        return;
    }
    ahead.y = 0;
    // Flattened to the ground so that a pitched bike does not tilt the show; a bike pointing
    // straight up or down falls back to +Z.
    ahead = glm::length(ahead) > 1e-3f ? glm::normalize(ahead) : Vec3(0, 0, 1);
    static const std::array<Vec3, 6> colours = {{{1, 0.2f, 0.2f},
                                                 {1, 0.85f, 0.1f},
                                                 {0.2f, 0.6f, 1},
                                                 {0.3f, 0.9f, 0.3f},
                                                 {1, 0.45f, 0.9f},
                                                 {1, 1, 1}}};
    auto confetti = [&](int count) {
        for (int k = 0; k < count; ++k) {
            Particle p;
            p.position = centre + ahead * random(-1, 6) +
                         Vec3(random(-4, 4), random(1.5f, 5), random(-4, 4));
            p.velocity = Vec3(random(-0.8f, 0.8f), random(-0.5f, 0.5f), random(-0.8f, 0.8f));
            // random() stays below 1, so the index runs from 0 to 5; the remainder keeps it inside
            // the array in any case.
            p.colour = colours[static_cast<std::size_t>(random() * 6) % colours.size()];
            p.size = random(0.08f, 0.14f);
            p.life = random(3.5f, 5.5f);
            p.gravity = 1.2f;
            p.drag = 1.0f;
            add(p);
        }
    };
    if (!celebrating_) {
        confetti(160); // a shower over the rider, then a steady fall
        celebrating_ = true;
    }
    // Forty pieces a second, with the fraction kept: at 0.016 s a frame, 0.64 gives none, then
    // 1.28 gives one and keeps 0.28.
    confettiDue_ += dt * 40;
    const int more = static_cast<int>(confettiDue_);
    confettiDue_ -= static_cast<float>(more);
    confetti(more);
    // Fireworks bursting in the sky ahead.
    fireworksDue_ += dt;
    // The remainder is kept so that bursts hold their rhythm. With steps of at most 0.1 s, no more
    // than one burst falls due in an update.
    for (; fireworksDue_ >= kFireworkInterval; fireworksDue_ -= kFireworkInterval) {
        const Vec3 side(ahead.z, 0, -ahead.x);
        const Vec3 at =
            centre + ahead * random(25, 45) + side * random(-18, 18) + Vec3(0, random(12, 22), 0);
        const Vec3 colour = colours[static_cast<std::size_t>(random() * 6) % colours.size()];
        for (int k = 0; k < 70; ++k) {
            Particle p;
            p.position = at;
            // Directions all round with speeds of 5 to 8 make a ball; its colour is drawn once,
            // outside the loop, so each burst has a single colour.
            p.velocity = randomDirection() * random(5, 8);
            p.colour = colour;
            p.size = 0.45f;
            p.life = random(1.0f, 1.6f);
            p.gravity = 2.5f;
            p.drag = 1.4f;
            p.glowing = true;
            add(p);
        }
    }
}

void WorldEffects::update(berm::Runtime& runtime, double now) {
    // clear() sets last_ to -1, so control drops into the next branch, which takes `now` as the
    // new start.
    if (last_ >= 0 && now < last_)
        clear(); // a new scene: its effects start afresh
    if (last_ < 0) {
        last_ = now;
        return;
    }
    // The difference is taken in doubles, so a long game time does not eat up the small step
    // before it is narrowed.
    const float dt = static_cast<float>(std::min(static_cast<double>(kMaxStep), now - last_));
    last_ = now;
    if (dt <= 0)
        return; // paused: everything holds still
    // Runs before anything new is made, so new particles are drawn first at their starting place
    // with age 0.
    step(dt);
    float ground = content::kOpenGround;
    bool dirt = false;
    if (const auto* scenery = runtime.findObjectOfType<content::TrackScenery>()) {
        ground = scenery->ground;
        dirt = scenery->dirt;
    }
    for (auto* bike : runtime.findObjectsOfType<berm::BikePhysics>())
        if (bike->isActiveAndEnabled())
            watchBike(*bike, dt, ground, dirt);
    // Forgets bikes whose object is gone; erase() returns the next entry, which keeps the walk
    // valid.
    for (auto it = bikes_.begin(); it != bikes_.end();)
        it = it->second.bike.empty() ? bikes_.erase(it) : std::next(it);
    celebrate(runtime, dt);
}

void WorldEffects::collect(DrawList& out) const {
    // glm indexes the column first, so reading [0][0], [1][0], [2][0] takes a row of the view
    // matrix, and its rows are the camera's axes in the world.
    const berm::Mat4& view = out.view.view;
    // The camera's right and up in the world, to turn the particles to face it.
    const Vec3 right(view[0][0], view[1][0], view[2][0]);
    const Vec3 up(view[0][1], view[1][1], view[2][1]);
    for (const Particle& p : particles_) {
        const float t = p.age / std::max(p.life, 1e-3f);
        // Glowing particles dim evenly over their life. The others stay at full strength until
        // three quarters of it and then fade: at 0.9 of the life, 0.4 is left.
        const float fade = p.glowing ? 1 - t : std::min(1.0f, 4 * (1 - t));
        const berm::Vec4 c(p.colour, p.alpha * std::clamp(fade, 0.0f, 1.0f));
        // `size` reaches from the centre to each edge, so the quad is twice that across.
        const Vec3 r = right * p.size, u = up * p.size;
        ParticleMesh& mesh = p.glowing ? out.glows : out.particles;
        mesh.quad(p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u,
                  c);
    }
    for (const Mark& m : marks_) {
        Vec3 along = m.to - m.from;
        // Lies in the road, square to the strip. watchBike() lays points at least kMarkStep apart,
        // so `along` has a length to work with.
        const Vec3 side = glm::normalize(glm::cross(m.normal, along)) * (kMarkWidth * 0.5f);
        // Raised 1.5 cm so that the strip does not flicker against the road surface.
        const Vec3 lift = m.normal * 0.015f;
        // From 0.55 down to 0: a mark 12.5 s old has 0.275. step() removes marks past kMarkLife,
        // so this does not go below zero.
        const float alpha = 0.55f * (1 - m.age / kMarkLife);
        out.particles.quad(m.from - side + lift, m.from + side + lift, m.to + side + lift,
                           m.to - side + lift, berm::Vec4(0.05f, 0.05f, 0.05f, alpha), true);
    }
}

} // namespace app
