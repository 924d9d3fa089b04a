#pragma once
// The finish zone of an older-family level: the rider tagged `Tag` arriving
// switches to the destination camera and fireworks, stops dead a second later
// and completes the level seven seconds after arriving. A solid hit completes
// the level at once.
#include <string>

#include "platform/runtime/object.hpp"

namespace berm {
class Rigidbody;
}
class GameManager;

class DestinationManager : public berm::Behaviour {
public:
    static constexpr float kStopDelay = 1;
    static constexpr float kCompleteDelay = 7;

    // ---- editor surface ----
    berm::Ref<GameManager> mGameManager; // found on the first frame
    berm::Ref<berm::Rigidbody> playerRigidbody;
    berm::Ref<berm::GameObject> fireWorks, carCamra, DestinationCamra;
    std::string Tag;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(berm::Collider& other) override;
    void OnCollisionEnter(berm::Collision& collision) override;
    void listOperations(berm::Operations& ops) override;

    void gameComplete();
    void showFireWorks();
    void stopTheTruck();
};

template <> struct berm::RefTypeName<DestinationManager> {
    static const char* name() { return "DestinationManager"; }
};
