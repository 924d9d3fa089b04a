#pragma once
// The rider's animation player: plays named animations ("manual", "bannyhope",
// "backflip360", "rightflip180") and remembers what it played. When the rider
// object carries an animator or a clip player, the name is passed on to it.
#include <deque>
#include <string>
#include <string_view>

#include "platform/runtime/object.hpp"

namespace berm {

class RiderAnimator;
template <> struct RefTypeName<RiderAnimator> {
    static const char* name() { return "RiderAnimator"; }
};

class RiderAnimator : public Behaviour {
public:
    static constexpr std::size_t kHistory = 32;

    // Plays `name`; an empty name logs an error and changes nothing.
    void Play(std::string_view name);

    // The animation played last ("" before the first).
    const std::string& current() const { return current_; }
    // The last kHistory names played, oldest first.
    const std::deque<std::string>& played() const { return played_; }
    int playCount() const { return count_; }
    // Game time of the last play.
    double lastPlayTime() const { return lastTime_; }

    void listOperations(Operations& ops) override;

private:
    void playByName(const std::string& name) { Play(name); }
    std::string current_;
    std::deque<std::string> played_;
    int count_ = 0;
    double lastTime_ = 0;
};

} // namespace berm
