#pragma once
// The star-rating effect shown when a level ends: which star picture, burst
// and background to use, and how many stars (1 to 3) to award. Playing it
// shows its object and counts the stars in over `starInterval` seconds of real
// time (results screens run while the game is paused).
#include "platform/runtime/object.hpp"

namespace berm {

class StarEffects : public Behaviour {
public:
    // ---- editor surface ----
    int currentStarImage = 0;
    int currentStarFx = 0;
    // The number of stars to award, 1 to 3.
    int currentLevel = 1;
    int currentBgFx = 0;
    float starInterval = 0.4f;

    void PlayStarEffect();
    void HideStarEffects();

    bool isPlaying() const { return playing_; }
    // Stars shown so far; reaches the awarded count.
    int starsShown() const { return starsShown_; }
    // The count being awarded, limited to 0 … 3.
    int awardedStars() const;

    void Update() override;
    void listOperations(Operations& ops) override;

private:
    bool playing_ = false;
    int starsShown_ = 0;
    float clock_ = 0;
};

} // namespace berm
