/*
 * Plays the runtime's audio sources through SDL_mixer. After open has succeeded, each update
 * compares every source with the track kept for it and starts, stops or adjusts the track's
 * channel to match; plays and one-shots are noticed by their counters changing. Chunks are
 * synthesized on first use and cached until close. Engine sounds also move between chunks made at
 * different pitches.
 */
#include "app/audio/sound_player.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <set>

#include "app/audio/clip_synth.hpp"
#include "app/audio/pitch_bands.hpp"

namespace app {

namespace {
constexpr int kRate = 44100;
constexpr int kChannels = 32;
constexpr int kCrossfadeMs = 60;

int mixVolume(float v) {
    // A volume of 0.5 becomes 64, as the mixer's maximum is 128.
    return static_cast<int>(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME);
}
} // namespace

SoundPlayer::~SoundPlayer() {
    close();
}

bool SoundPlayer::open(std::string& error) {
    if (open_)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    // The clips are made at 44.1 kHz 16-bit stereo; SDL converts to whatever the
    // device plays (Web Audio runs at the device's rate, in floats).
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // Zero allowed changes asks SDL to convert, and this confirms it: samples made for another
    // rate would play at the wrong speed.
    if (!Mix_QuerySpec(&rate, &format, &channels) || rate != kRate || format != AUDIO_S16SYS ||
        channels != 2) {
        error = "the audio device refused 44.1 kHz 16-bit stereo";
        // Each failure undoes the steps already taken, so the player stays closed and open can be
        // called again.
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    open_ = true;
    return true;
}

void SoundPlayer::close() {
    if (!open_)
        return;
    // Channels stop first because they read the chunks, and the chunks are freed before clips_
    // releases the samples they point to.
    Mix_HaltChannel(-1);
    for (auto& [name, clip] : clips_)
        if (clip.chunk)
            Mix_FreeChunk(clip.chunk);
    clips_.clear();
    tracks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

Mix_Chunk* SoundPlayer::chunkFor(const berm::AudioClip& clip, int band) {
    // A band's clip is kept under the clip's name and the band: "engine@5".
    const std::string key = band < 0 ? clip.name : clip.name + "@" + std::to_string(band);
    auto it = clips_.find(key);
    if (it == clips_.end()) {
        Clip c;
        c.pcm = synthesize(soundKindFor(clip.name), clip.length, kRate,
                           band < 0 ? 1.0 : pitchOfBand(band));
        // The chunk refers to the samples in pcm without copying them, so both are stored
        // together; moving the vector keeps its buffer in place. An empty result is cached with a
        // null chunk, which play turns into -1.
        if (!c.pcm.empty())
            c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.pcm.data()),
                                        static_cast<Uint32>(c.pcm.size() * sizeof(std::int16_t)));
        it = clips_.emplace(key, std::move(c)).first;
    }
    return it->second.chunk;
}

int SoundPlayer::play(Mix_Chunk* chunk, bool loop, float volume, int fadeMs) {
    if (!chunk)
        return -1;
    if (fadeMs > 0) {
        // A fade rises to the channel's volume, so the volume is set first.
        const int channel = Mix_GroupAvailable(-1);
        if (channel < 0)
            return -1;
        Mix_Volume(channel, mixVolume(volume));
        return Mix_FadeInChannel(channel, chunk, loop ? -1 : 0, fadeMs);
    }
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel >= 0)
        Mix_Volume(channel, mixVolume(volume));
    return channel;
}

void SoundPlayer::followPitch(const berm::AudioSource& source, Track& t, float volume) {
    // From band 3 (pitch 1), a pitch of 1.14 is 0.57 bands away and stays, while 1.16 is 0.64 away
    // and moves to band 4.
    const int band = choosePitchBand(source.pitch(), t.band);
    if (band == t.band || !source.clip)
        return;
    Mix_Chunk* next = chunkFor(*source.clip, band);
    const int channel = play(next, source.loop, volume, kCrossfadeMs);
    if (channel < 0)
        return; // no free channel: the old band goes on
    // The old channel fades out while the new one rises, and ends by itself; from here on the
    // track controls the new channel only.
    Mix_FadeOutChannel(t.channel, kCrossfadeMs);
    t.channel = channel;
    t.chunk = next;
    t.band = band;
}

void SoundPlayer::update(berm::Runtime& runtime) {
    if (!open_)
        return;
    bool paused = runtime.audioListener().paused;
    // The mixer is told only when the state changes, not on each update.
    if (paused != paused_) {
        paused ? Mix_Pause(-1) : Mix_Resume(-1);
        paused_ = paused;
    }
    // Sources met in this pass; the last loop drops the tracks of all others.
    std::set<const berm::AudioSource*> seen;
    for (berm::AudioSource* s : runtime.findObjectsOfType<berm::AudioSource>(true)) {
        seen.insert(s);
        auto it = tracks_.find(s);
        if (it != tracks_.end() && it->second.source.lock().get() != s) {
            tracks_.erase(it); // a new source at an old address
            it = tracks_.end();
        }
        if (it == tracks_.end()) {
            Track t;
            // A weak pointer lets the player notice that a source has gone without keeping it
            // alive.
            t.source = s->weak_from_this();
            it = tracks_.emplace(s, t).first;
        }
        Track& t = it->second;
        const float volume = s->effectiveVolume();
        // The mixer reuses channel numbers, so a stored one may by now carry another sound. It
        // counts as this track's only while it is playing the track's chunk.
        bool ours = t.channel >= 0 && Mix_Playing(t.channel) && Mix_GetChunk(t.channel) == t.chunk;
        // A changed count means a new play, even of the same clip, so a sound still running is cut
        // and started again.
        if (s->playCount() != t.plays) {
            t.plays = s->playCount();
            if (ours)
                Mix_HaltChannel(t.channel);
            const bool engine = s->clip && soundKindFor(s->clip->name) == SoundKind::Engine;
            // A new play takes the nearest band directly, with no earlier band to hold on to; -1
            // marks a clip whose pitch is not followed.
            t.band = engine ? nearestPitchBand(s->pitch()) : -1;
            t.chunk = s->clip ? chunkFor(*s->clip, t.band) : nullptr;
            t.channel = s->isClipPlaying() ? play(t.chunk, s->loop, volume) : -1;
        } else if (ours && !s->isClipPlaying()) {
            Mix_HaltChannel(t.channel);
            t.channel = -1;
        } else if (ours) {
            Mix_Volume(t.channel, mixVolume(volume));
            if (t.band >= 0 && !paused_)
                followPitch(*s, t, volume);
        }
        int fresh = s->oneShotCount() - t.oneShots;
        t.oneShots = s->oneShotCount();
        const auto& recent = s->recentOneShots();
        // If the count rose from 5 to 8 but only two shots are still listed, the last two are
        // played. A count that went down plays none.
        fresh = std::min<int>(std::max(fresh, 0), static_cast<int>(recent.size()));
        for (auto shot = recent.end() - fresh; shot != recent.end(); ++shot)
            if (shot->clip)
                play(chunkFor(*shot->clip), false, volume * shot->volumeScale);
    }
    for (auto it = tracks_.begin(); it != tracks_.end();) {
        // The key is only compared, never dereferenced, because the source may already be
        // destroyed.
        if (seen.count(it->first)) {
            ++it;
            continue;
        }
        // The source is gone: its sound stops with it.
        if (it->second.channel >= 0 && Mix_GetChunk(it->second.channel) == it->second.chunk)
            Mix_HaltChannel(it->second.channel);
        it = tracks_.erase(it);
    }
}

} // namespace app
