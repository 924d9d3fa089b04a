#include "app/audio/pitch_bands.hpp"

#include <algorithm>
#include <cmath>

namespace app {

namespace {
constexpr float kBandStep = 1.0f / 3.0f; // octaves per band
constexpr float kHold = 0.6f;            // bands a pitch may wander before a switch

// Octaves of `pitch` above the unit band, or a value below every band.
float octaves(float pitch) {
    const float size = std::abs(pitch);
    if (!std::isfinite(size) || size < 1e-3f)
        return -100;
    return std::log2(size);
}
} // namespace

float pitchOfBand(int band) {
    band = std::clamp(band, 0, kPitchBands - 1);
    return std::exp2(static_cast<float>(band - kUnitPitchBand) * kBandStep);
}

int nearestPitchBand(float pitch) {
    const float bands = octaves(pitch) / kBandStep + kUnitPitchBand;
    return std::clamp(static_cast<int>(std::lround(std::clamp(bands, -1.f, 100.f))), 0,
                      kPitchBands - 1);
}

int choosePitchBand(float pitch, int current) {
    const int nearest = nearestPitchBand(pitch);
    if (current < 0 || current >= kPitchBands || nearest == current)
        return nearest;
    const float away = std::abs(octaves(pitch) - std::log2(pitchOfBand(current))) / kBandStep;
    return away <= kHold ? current : nearest;
}

} // namespace app
