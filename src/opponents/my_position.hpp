#pragma once
// A rider's place in the older race tracker (0 = leading). On the player's
// bike it also shows the place as a picture on the HUD, after the ranking of
// the frame has run.
#include <string>
#include <vector>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"
#include "platform/runtime/ui.hpp"

class actionCamera;
class VKT_TruckSwitchManager;

class myPosition : public berm::Behaviour {
public:
    int cPosition = 0;
    // The place pictures, indexed by place.
    std::vector<berm::SpriteHandle> numbers;
    berm::Ref<berm::Image> holder;
    berm::Ref<actionCamera> _actionCamera;
    std::string Playername;
    bool activation = false;
    int mypos = 0; // not used
    // Its `activates` flag says a race is running.
    berm::Ref<VKT_TruckSwitchManager> _truckmaanager;

    void LateUpdate() override;

private:
    bool reportedBadPlace_ = false;
};

template <> struct berm::RefTypeName<myPosition> {
    static const char* name() { return "myPosition"; }
};
