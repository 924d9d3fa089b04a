#pragma once
// Plays what the runtime's audio sources play, through SDL2_mixer: each clip
// is synthesised once by name, a source's Play() starts its clip on a channel
// (looping when the source loops), Stop() or the end of the clip frees it,
// one-shots get channels of their own, volumes follow the sources and the
// listener. Without an audio device it stays silent and does nothing else.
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
    };
    Mix_Chunk* chunkFor(const berm::AudioClip& clip);
    int play(Mix_Chunk* chunk, bool loop, float volume);

    bool open_ = false;
    bool paused_ = false;
    std::map<std::string, Clip> clips_;
    std::map<const berm::AudioSource*, Track> tracks_;
};

} // namespace app
