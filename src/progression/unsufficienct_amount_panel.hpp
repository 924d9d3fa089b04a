#pragma once
// The not-enough-coins panel: shows the item the player is short of, stops the
// game behind it and offers a video for the item.
#include <string_view>
#include <vector>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ui.hpp"
#include "progression/connectionavailabilty_modified.hpp"

namespace berm {
class Runtime;
}

class UnsufficienctAmountPanel : public berm::Behaviour {
public:
    // ---- editor surface ----
    berm::Ref<berm::GameObject> thisPanel;
    berm::Ref<berm::Button> _WatchVideoBtn; // bound in the editor
    // The panel of the current scene (the last one created).
    static inline berm::Ref<UnsufficienctAmountPanel> share;
    // Offers a video even before an ad has loaded.
    bool AdReady = false;
    // The no-network panel found on the first frame when none had registered.
    berm::Ref<ConnectionavailabiltyModified> _instance;
    // Health kit, grenade, coins.
    std::vector<berm::SpriteHandle> itmeIcons;
    berm::Ref<berm::Image> TargetImage;

    void Awake() override;
    void Start() override;
    void listOperations(berm::Operations& ops) override;

    // Shows the panel for the item marked by "Health", "Gernades" or "Coins".
    void ShowUnsuffienPanel();
    // Hides it, restarts the game and clears the three item markers.
    void closeUnsuffienPanel();

    // ---- video buttons ----
    // For the item the panel shows.
    void WatchVide();
    void WatchVidecoins();
    void WatchVide_Grenade();
    void WatchVide_Health();

    // Marks `itemKey` ("Health", "Gernades" or "Coins") as the item the player
    // is short of and opens the scene's panel for it; logged when there is none.
    static void openFor(berm::Runtime& runtime, std::string_view itemKey);

private:
    bool offerReady();
    // Shows the registered no-network panel, else the one found on the first
    // frame (closing this panel first when `closeFirst`).
    void showNoNetwork(bool closeFirst);
};

template <> struct berm::RefTypeName<UnsufficienctAmountPanel> {
    static const char* name() { return "UnsufficienctAmountPanel"; }
};
