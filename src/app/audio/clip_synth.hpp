#pragma once
// The game's sounds, made at start-up instead of shipped as files: a clip's
// name picks its kind (countdown beep, go, music loop, win or fail jingle,
// stunt whoosh, pick-up chime, engine hum), its length comes from the clip.
#include <cstdint>
#include <string>
#include <vector>

namespace app {

enum class SoundKind { Beep, Go, Music, Win, Fail, Stunt, Pickup, Engine, Click, Blip };

SoundKind soundKindFor(const std::string& clipName);

// Interleaved stereo 16-bit samples at `rate` Hz; `seconds` of sound (a kind
// with a natural length uses it when `seconds` is not positive). `pitch`
// raises the engine hum's frequency (the clip keeps its length and still
// loops seamlessly); the other kinds sound as made.
std::vector<std::int16_t> synthesize(SoundKind kind, double seconds, int rate, double pitch = 1);

} // namespace app
