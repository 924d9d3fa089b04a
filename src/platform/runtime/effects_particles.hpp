#pragma once
// Particle systems and lights: effects the game switches and tunes, the window draws.
#include "platform/runtime/object.hpp"
#include "platform/runtime/ui_assets.hpp"

namespace berm {

class ParticleSystem : public Behaviour {
public:
    struct Emission {
        bool enabled = true;
        float rateOverTime = 10; // particles per second
    };
    struct Main {
        Color startColor = Color::white();
        bool playOnAwake = true;
    };
    Emission emission;
    Main main;

    void Play() { playing_ = true; }
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    // Playing, with emission on at a positive rate, on an active object.
    bool isEmitting() const;

    void OnEnable() override;
    void OnDisable() override { Stop(); }

private:
    bool playing_ = false;
};

class Light : public Behaviour {
public:
    float intensity = 1;
    Color color = Color::white();
    bool isLit() const { return isActiveAndEnabled() && intensity > 0; }
};

template <> struct RefTypeName<ParticleSystem> {
    static const char* name() { return "ParticleSystem"; }
};
template <> struct RefTypeName<Light> {
    static const char* name() { return "Light"; }
};

} // namespace berm
