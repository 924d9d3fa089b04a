#pragma once
// The engine's pitch. SDL_mixer plays a chunk at one speed, so the engine hum
// is made at a few fixed pitches (bands a third of an octave apart, from 0.5
// to about 2.5, with 1 among them) and the player switches to the band nearest
// the source's pitch. A band stays until the pitch has moved clearly closer
// to another one, so a pitch resting on a boundary does not flip back and forth.
namespace app {

constexpr int kPitchBands = 8;
constexpr int kUnitPitchBand = 3; // the band of pitch 1

// The pitch band `band` plays at; a band out of range is clamped.
float pitchOfBand(int band);

// The band nearest `pitch` (by ratio). Negative pitches play forwards at their
// size; zero or a non-finite pitch takes the lowest band.
int nearestPitchBand(float pitch);

// The band to play at `pitch` while `current` plays (-1: none yet): `current`
// while the pitch is within 0.6 of a band of it, else the nearest band.
int choosePitchBand(float pitch, int current);

} // namespace app
