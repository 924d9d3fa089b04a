#pragma once
// Pages a horizontal scroll-snap control on its own object every 5 seconds,
// from the last page (`limit`) back to the first.
#include "platform/kits/scroll_snap.hpp"
#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"

class ChangeMyScreen : public berm::Behaviour {
public:
    static constexpr float kPagePeriod = 5.0f;

    // ---- editor surface ----
    berm::Ref<berm::HorizontalScrollSnap> scrool;
    int limit = 0;

    void Start() override;
    void listOperations(berm::Operations& ops) override;

    void ChangeIndex();

private:
    // The page after which paging starts over: `limit`, or the control's last
    // page when `limit` lies outside it.
    int lastPage(const berm::HorizontalScrollSnap& control) const;
};
