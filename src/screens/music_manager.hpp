#pragma once
// Keeps its object (and the music on it) alive through the first five scenes
// (build index 0 to 4) and removes it in any later one. One instance at a time.
#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"

class MusicManager : public berm::Behaviour {
public:
    static constexpr int kLastKeptScene = 4;

    static inline berm::Ref<MusicManager> instance;

    void Start() override;
    void Update() override;
};
