#pragma once
// The league buttons of the level screen: an entry charges its fee when the
// coin balance covers it (and goes ahead without it otherwise), records which
// league was entered and opens the race scene.
#include <string>

#include "platform/runtime/object.hpp"

class VKT_international : public berm::Behaviour {
public:
    // Leagues 0 to 5, one track set each in the race scene.
    static constexpr int kLeaugeCount = 6;

    // ---- editor surface ----
    berm::Ref<berm::GameObject> loading;
    float fee = 0;

    void Start() override;
    void listOperations(berm::Operations& ops) override;

    // Enters the league race of `index` ("league,fee").
    void loadchamiopnship(const std::string& index);
};

template <> struct berm::RefTypeName<VKT_international> {
    static const char* name() { return "VKT_international"; }
};
