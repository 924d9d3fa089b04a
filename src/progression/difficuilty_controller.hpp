#pragma once
// The older family's difficulty buttons: 0 easy, 1 medium, 2 hard.
#include "platform/runtime/object.hpp"

class DifficuiltyController : public berm::Behaviour {
public:
    static constexpr int kDifficulties = 3;

    void listOperations(berm::Operations& ops) override;

    // Writes "Difficulty"; an index that is no difficulty is logged and ignored.
    void GameDifficulty(int index);
};
