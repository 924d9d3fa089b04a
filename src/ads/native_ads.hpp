#pragma once
// AdMob native ads: the manager keeps the last loaded ad of each size, and the
// panel component AdmobNative fills its widgets from that ad and registers
// them with the SDK so that impressions and clicks are counted.
#include <memory>
#include <vector>

#include "platform/runtime/ui.hpp"

namespace berm::sdk::admob {
class NativeAd;
class AdLoader;
} // namespace berm::sdk::admob

namespace Morvane {

// The manager's native state of one size.
struct NativeAdSlot {
    std::shared_ptr<berm::sdk::admob::NativeAd> ad;
    bool loaded = false;
    // Loaders still waiting for their outcome.
    std::vector<std::shared_ptr<berm::sdk::admob::AdLoader>> loaders;
};

class AdmobNative : public berm::Behaviour {
public:
    enum class NativeAdTYpe { Native_Small = 0, Native_Med = 1, Native_Large = 2 };

    berm::Ref<berm::RawImage> adIcon;
    berm::Ref<berm::RawImage> BodyImage;
    berm::Ref<berm::RawImage> adChoices;
    berm::Ref<berm::Text> adHeadline;
    berm::Ref<berm::Text> adCallToAction;
    berm::Ref<berm::Text> adAdvertiser;
    NativeAdTYpe _Type = NativeAdTYpe::Native_Small;

    // The first panel component created.
    static inline berm::Ref<AdmobNative> Instance;

    void Awake() override;
    void OnEnable() override;
    void Display(berm::sdk::admob::NativeAd& ad);
};

} // namespace Morvane

template <> struct berm::RefTypeName<Morvane::AdmobNative> {
    static const char* name() { return "AdmobNative"; }
};
