#pragma once
// Animation players: the state-machine animator driven by named parameters,
// and the older player that plays clips by name.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/object.hpp"

namespace berm {

// The animator's states and transitions are art; the game only sets its bool
// parameters ("Play", "FadeIN", "Fadeout") and asks for states by name. A
// parameter never set reads false.
class Animator : public Behaviour {
public:
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    // Jumps to a state by name.
    void Play(std::string_view state);
    const std::string& currentState() const { return state_; }
    int playCount() const { return plays_; }

private:
    std::map<std::string, bool, std::less<>> bools_;
    std::string state_;
    int plays_ = 0;
};

// Plays named clips; a clip plays for its length in scaled time, or forever
// when it loops.
class Animation : public Behaviour {
public:
    struct Clip {
        std::string name;
        float length = 1;
        bool loop = false;
    };
    std::vector<Clip> clips;
    // Played whenever the component is enabled, when set.
    std::string playAutomatically;

    // Starts the clip from its beginning; an unknown name logs an error and
    // leaves what plays unchanged. Returns whether it started.
    bool Play(std::string_view name);
    void Stop();
    bool isPlaying() const { return playing_; }
    bool IsPlaying(std::string_view name) const { return playing_ && current_ == name; }
    // The clip played last, playing or not.
    const std::string& lastPlayed() const { return current_; }

    void OnEnable() override;
    void Update() override;
    void OnDisable() override { Stop(); }

private:
    const Clip* find(std::string_view name) const;
    std::string current_;
    bool playing_ = false;
    double elapsed_ = 0;
    long startFrame_ = -1; // the frame of Play, which does not count towards the clip
};

template <> struct RefTypeName<Animator> {
    static const char* name() { return "Animator"; }
};
template <> struct RefTypeName<Animation> {
    static const char* name() { return "Animation"; }
};

} // namespace berm
