#pragma once
// The effects the window adds to the game's own picture: dust thrown up by the
// rear wheel on dirt and grass, skid marks where a wheel slides with the brake
// on, sparks (or dust) when a bike lands hard, and a celebration of confetti
// and fireworks when the race's fireworks go off at the finish. They follow
// the game's clock and draw from a generator of their own, so the same run
// gives the same picture and the game's random draws are untouched.
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "app/render/draw_list.hpp"
#include "platform/runtime/ref.hpp"
#include "platform/runtime/runtime.hpp"

namespace berm {
class BikePhysics;
}

namespace app {

class WorldEffects {
public:
    static constexpr std::size_t kMaxParticles = 1500;
    static constexpr std::size_t kMaxMarks = 800;

    // Moves the effects on to `now` (seconds of game time since the scene
    // loaded; going back means a new scene) and starts new ones from what the
    // bikes in `runtime` are doing.
    void update(berm::Runtime& runtime, double now);
    // Adds the effects, turned to face the camera of `out.view`, to `out`.
    void collect(DrawList& out) const;
    void clear();

    std::size_t particleCount() const { return particles_.size(); }
    std::size_t markCount() const { return marks_.size(); }

private:
    struct Particle {
        berm::Vec3 position{0}, velocity{0};
        berm::Vec3 colour{1};
        float alpha = 1;
        float age = 0, life = 1;
        float size = 0.1f, growth = 0; // metres, metres per second
        float gravity = 0;             // metres per second squared, downwards
        float drag = 0;                // share of the speed lost per second
        bool glowing = false;          // added to the light instead of covering
    };
    struct Mark {
        berm::Vec3 from{0}, to{0}, normal{0, 1, 0};
        float age = 0;
    };
    struct BikeState {
        berm::Ref<berm::GameObject> bike;
        bool hadContact = false;
        berm::Vec3 lastContact{0};
        float airborne = 0;  // seconds without either wheel on the ground
        float fallSpeed = 0; // downward speed when last in the air
        float dustDue = 0;   // dust particles owed, carried from frame to frame
    };

    float random(); // 0 to 1
    float random(float lo, float hi) { return lo + (hi - lo) * random(); }
    berm::Vec3 randomDirection();
    void step(float dt);
    void watchBike(const berm::BikePhysics& bike, float dt, float ground, bool dirt);
    void celebrate(berm::Runtime& runtime, float dt);
    void burst(const berm::Vec3& at, bool sparks);
    void add(const Particle& p);

    std::vector<Particle> particles_;
    std::deque<Mark> marks_;
    std::map<const berm::GameObject*, BikeState> bikes_;
    std::uint32_t seed_ = 0x5EED1234u;
    double last_ = -1;
    float fireworksDue_ = 0;
    float confettiDue_ = 0;
    bool celebrating_ = false;
};

} // namespace app
