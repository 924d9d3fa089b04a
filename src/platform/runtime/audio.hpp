#pragma once
// The sound model: clips, sources that play them and the listener. Playback
// runs in real (unscaled) time, so a paused game (time scale 0) still plays its
// sounds; the listener's pause switch (Runtime::audioListener().paused) holds
// every source, and its volume scales all of them. The window mixes what plays.
#include <deque>
#include <memory>
#include <string>

#include "platform/runtime/object.hpp"

namespace berm {

struct AudioClip {
    std::string name;
    float length = 0; // seconds
};
using AudioClipHandle = std::shared_ptr<const AudioClip>;

inline AudioClipHandle makeAudioClip(std::string name, float length) {
    return std::make_shared<const AudioClip>(AudioClip{std::move(name), length});
}

class AudioSource : public Behaviour {
public:
    // A one-shot as it was asked for, kept for the window and for tests.
    struct OneShot {
        AudioClipHandle clip;
        float volumeScale = 1;
        long frame = 0;
    };
    static constexpr std::size_t kOneShotHistory = 32;

    AudioClipHandle clip;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;

    float volume() const { return volume_; }
    void setVolume(float v); // 0..1
    float pitch() const { return pitch_; }
    void setPitch(float p); // -3..3; playback speed, negative plays backwards

    // Starts `clip` from its beginning. Needs a clip and an active, enabled source.
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    // Plays `oneShot` once over whatever this source plays, at volume × volumeScale.
    void PlayOneShot(const AudioClipHandle& oneShot, float volumeScale = 1);

    // True while the clip or a one-shot is still sounding, also while the listener is paused.
    bool isPlaying() const { return playing_ || !voices_.empty(); }
    bool isClipPlaying() const { return playing_; }
    // Seconds into the clip.
    double time() const { return position_; }
    // Volume the window mixes at: 0 when muted, scaled by the listener.
    float effectiveVolume() const;

    // How often Play() started the clip, and the most recent one-shots, oldest first.
    int playCount() const { return plays_; }
    int oneShotCount() const { return oneShots_; }
    const std::deque<OneShot>& recentOneShots() const { return recent_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Voice {
        double remaining = 0;
        long startFrame = -1;
    };
    bool canPlay(const char* what);
    float volume_ = 1;
    float pitch_ = 1;
    bool playing_ = false;
    double position_ = 0;
    long startFrame_ = -1; // the frame a sound started in does not count towards it
    std::deque<Voice> voices_;
    std::deque<OneShot> recent_;
    int plays_ = 0;
    int oneShots_ = 0;
    bool warned_ = false; // one warning per source until it plays again
};

template <> struct RefTypeName<AudioSource> {
    static const char* name() { return "AudioSource"; }
};

// The ears of the scene, usually on the main camera. The game turns it on
// when it hands over to a new camera.
class AudioListener : public Behaviour {
public:
    // The active and enabled listener, in object order; null if none.
    static AudioListener* active(Runtime& runtime);
};

} // namespace berm
