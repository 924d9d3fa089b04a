/*
 * Synthesizes the game's sounds from formulas. soundKindFor maps a clip name to a kind, and
 * synthesize settles the length, then calls sample once per frame and writes the value to both
 * stereo channels. Each value depends only on the kind, time, length and pitch, so the same input
 * gives the same samples. The tonal kinds are mostly built from note, with pitches given in hertz
 * or as MIDI numbers.
 */
#include "app/audio/clip_synth.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace app {

namespace {

constexpr double kTau = 6.283185307179586;

bool has(const std::string& s, const char* word) {
    return s.find(word) != std::string::npos;
}

double naturalLength(SoundKind kind) {
    switch (kind) {
    case SoundKind::Beep:
        return 0.25;
    case SoundKind::Go:
        return 0.6;
    case SoundKind::Music:
        return 8.0;
    case SoundKind::Win:
        return 1.6;
    case SoundKind::Fail:
        return 1.6;
    case SoundKind::Stunt:
        return 0.5;
    case SoundKind::Pickup:
        return 0.3;
    case SoundKind::Engine:
        return 1.0;
    case SoundKind::Click:
        return 0.06;
    case SoundKind::Blip:
        return 0.2;
    }
    return 0.2;
}

// A note with a short attack and decay.
double note(double t, double length, double freq) {
    // Being silent outside its span lets callers add notes that start later by passing a shifted,
    // possibly negative time.
    if (t < 0 || t >= length)
        return 0;
    // The level rises from zero over 10 ms and falls in a line to zero at the end, so a note does
    // not start or stop with a jump.
    double env = std::min(1.0, t / 0.01) * std::max(0.0, 1 - t / length);
    return env * (std::sin(kTau * freq * t) + 0.3 * std::sin(kTau * freq * 2 * t));
}

// Note 69 is 440 Hz and twelve steps double the frequency, so 57 gives 220 Hz.
double midi(int n) {
    return 440.0 * std::pow(2.0, (n - 69) / 12.0);
}

double sample(SoundKind kind, double t, double length, double pitch) {
    switch (kind) {
    case SoundKind::Beep:
        return 0.5 * note(t, length, 880);
    case SoundKind::Go:
        return 0.5 * note(t, length, 1320);
    case SoundKind::Win: {
        const int melody[] = {72, 76, 79, 84};
        double step = length / 4;
        // With a length of 1.6 s each step is 0.4 s, so t = 0.9 picks note 2, which began at 0.8
        // s. The clamp keeps rounding near the end from indexing past the melody.
        int i = std::clamp(static_cast<int>(t / step), 0, 3);
        return 0.4 * note(t - i * step, i == 3 ? step : step * 0.9, midi(melody[i]));
    }
    case SoundKind::Fail: {
        const int melody[] = {67, 63, 60, 55};
        double step = length / 4;
        int i = std::clamp(static_cast<int>(t / step), 0, 3);
        return 0.4 * note(t - i * step, step * 0.95, midi(melody[i]));
    }
    case SoundKind::Music: {
        // Eight bars of a bass and arpeggio loop; the loop point is seamless.
        const int chords[] = {45, 41, 48, 43};
        double beat = length / 32;
        int b = static_cast<int>(t / beat);
        // Each root lasts 8 of the 32 beats. For an 8 s clip a beat is 0.25 s, so t = 2.1 falls in
        // beat 8, with root 41, and the arpeggio restarts at its first offset.
        int root = chords[(b / 8) % 4];
        double bt = t - b * beat;
        double bass = note(bt, beat * 0.9, midi(root - 12)) * 0.35;
        const int arp[] = {0, 7, 12, 16};
        double lead = note(bt, beat * 0.6, midi(root + 12 + arp[b % 4])) * 0.18;
        // The fractional part of a fast ramp gives a repeatable buzz without a random generator;
        // it fades out within 30 ms of each beat.
        double hat = (std::fmod(t * 7919.0, 1.0) - 0.5) * std::max(0.0, 1 - bt / 0.03) * 0.15;
        return bass + lead + hat;
    }
    case SoundKind::Stunt: {
        // The phase is f * t with f itself rising, so the heard frequency climbs from 300 to about
        // 2100 Hz, not 1200. The second sine is a half wave that brings the level to zero at both
        // ends.
        double f = 300 + 900 * (t / length);
        return 0.3 * std::sin(kTau * f * t) * std::sin(kTau * 0.5 * t / length);
    }
    case SoundKind::Pickup:
        // The second note starts at 35% of the length, before the first ends at 40%, so the two
        // overlap briefly.
        return 0.4 * (note(t, length * 0.4, 1568) + note(t - length * 0.35, length * 0.65, 2093));
    case SoundKind::Engine: {
        // A low hum whose period divides the clip, so it loops without a click.
        double f = std::max(1.0, std::round(70 * pitch * length)) / length;
        return 0.2 * (std::sin(kTau * f * t) + 0.5 * std::sin(kTau * f * 2 * t) +
                      0.25 * std::sin(kTau * f * 3 * t));
    }
    case SoundKind::Click:
        return 0.4 * std::max(0.0, 1 - t / length) * std::sin(kTau * 2000 * t);
    case SoundKind::Blip:
        return 0.35 * note(t, length, 660);
    }
    return 0;
}

} // namespace

SoundKind soundKindFor(const std::string& clipName) {
    std::string n = clipName;
    // tolower is undefined for negative values, hence the unsigned char parameter.
    std::transform(n.begin(), n.end(), n.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The first matching group wins, so the order matters: "menu_click" is Music, and
    // "countdown_go" is Go because that test precedes "count".
    if (has(n, "music") || has(n, "bgm") || has(n, "theme") || has(n, "loop") || has(n, "menu"))
        return SoundKind::Music;
    if (has(n, "win") || has(n, "victory") || has(n, "complete"))
        return SoundKind::Win;
    if (has(n, "fail") || has(n, "lose") || has(n, "lost") || has(n, "over"))
        return SoundKind::Fail;
    if (has(n, "go"))
        return SoundKind::Go;
    if (has(n, "beep") || has(n, "count") || has(n, "tick"))
        return SoundKind::Beep;
    if (has(n, "stunt") || has(n, "flip") || has(n, "whoosh") || has(n, "jump"))
        return SoundKind::Stunt;
    if (has(n, "coin") || has(n, "pick") || has(n, "point") || has(n, "bonus"))
        return SoundKind::Pickup;
    if (has(n, "engine") || has(n, "hum") || has(n, "pedal") || has(n, "chain") || has(n, "ride"))
        return SoundKind::Engine;
    if (has(n, "click") || has(n, "button") || has(n, "tap"))
        return SoundKind::Click;
    return SoundKind::Blip;
}

std::vector<std::int16_t> synthesize(SoundKind kind, double seconds, int rate, double pitch) {
    if (rate <= 0)
        return {};
    if (!std::isfinite(pitch) || pitch <= 0)
        pitch = 1;
    // Lengths up to 0.01 s, and NaN, fall back to the kind's own length; longer ones are capped at
    // a minute to bound the memory used.
    double length = seconds > 0.01 ? std::min(seconds, 60.0) : naturalLength(kind);
    if (kind == SoundKind::Music)
        length = std::max(length, 2.0);
    const auto frames = static_cast<std::size_t>(length * rate);
    std::vector<std::int16_t> out(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / rate;
        // Clamping before the conversion keeps the value within 30000 either way, inside the
        // 16-bit range.
        double v = std::clamp(sample(kind, t, length, pitch), -1.0, 1.0);
        auto s = static_cast<std::int16_t>(v * 30000);
        out[i * 2] = s;
        out[i * 2 + 1] = s;
    }
    return out;
}

} // namespace app
