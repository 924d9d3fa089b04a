#pragma once
// Plays what the runtime's audio sources play, through SDL2_mixer: each clip
// is synthesised once by name, a source's Play() starts its clip on a channel
// (looping when the source loops), Stop() or the end of the clip frees it,
// one-shots get channels of their own, volumes follow the sources and the
// listener. An engine clip follows its source's pitch through pitch bands:
// when the pitch moves to another band the channel crossfades to the clip made
// at that band. Without an audio device it stays silent and does nothing else.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/audio.hpp"
#include "platform/runtime/runtime.hpp"

struct Mix_Chunk;

namespace app {

class SoundPlayer {
public:
    SoundPlayer() = default;
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Opens the audio device; false (with the reason) when there is none.
    bool open(std::string& error);
    bool isOpen() const { return open_; }
    // Called once after each frame.
    void update(berm::Runtime& runtime);
    void close();

private:
    struct Clip {
        std::vector<std::int16_t> pcm;
        Mix_Chunk* chunk = nullptr;
    };
    struct Track {
        std::weak_ptr<berm::Behaviour> source;
        int channel = -1;
        Mix_Chunk* chunk = nullptr;
        int plays = 0;
        int oneShots = 0;
        int band = -1; // the pitch band of an engine clip, -1 for other clips
    };
    // The chunk of `clip`, made at pitch band `band` (-1: as the clip is).
    Mix_Chunk* chunkFor(const berm::AudioClip& clip, int band = -1);
    int play(Mix_Chunk* chunk, bool loop, float volume, int fadeMs = 0);
    void followPitch(const berm::AudioSource& source, Track& track, float volume);

    bool open_ = false;
    bool paused_ = false;
    std::map<std::string, Clip> clips_;
    std::map<const berm::AudioSource*, Track> tracks_;
};

} // namespace app
