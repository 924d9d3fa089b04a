#pragma once
// Leaves the single chosen challenger on the track in the modes that race one
// opponent; in the other modes every opponent stays as placed.
#include <vector>

#include "platform/runtime/object.hpp"

class QuickreceOpponent : public berm::Behaviour {
public:
    // One per possible challenger.
    std::vector<berm::Ref<berm::GameObject>> Opponents;
    // The chosen challenger, loaded on the first frame.
    int challangernbr = 0;

    void Start() override;
};

template <> struct berm::RefTypeName<QuickreceOpponent> {
    static const char* name() { return "QuickreceOpponent"; }
};
