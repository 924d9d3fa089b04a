#pragma once
// The store's purchase stand-in for a build with no platform store behind it:
// a test store that charges nothing. Every purchase is confirmed by the player
// on a panel that says so; a coin pack then adds its coins to the balance, and
// the remove-ads product stores "noads" = 1 and switches the ad manager's
// remove-ads on, so banners and full-screen ads stop (for good: both flags are
// kept in the save). Remove-ads is bought once; asking again only says so.
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ui.hpp"

class TestStore : public berm::Behaviour {
public:
    static constexpr const char* kRemoveAdsId = "remove_ads";

    struct Product {
        std::string id;
        std::string title; // as the panels show it: "500 COINS"
        int coins = 0;     // added to the balance
        bool removesAds = false;
    };

    // ---- editor surface ----
    std::vector<Product> products;
    berm::Ref<berm::GameObject> confirmPanel; // the purchase confirmation
    berm::Ref<berm::Text> confirmText;
    berm::Ref<berm::Text> statusText; // what the last purchase did
    // Buttons that buy the remove-ads product: locked, and saying so, once it is owned.
    std::vector<berm::Ref<berm::Button>> removeAdsButtons;

    void Start() override;
    void listOperations(berm::Operations& ops) override;

    // Opens the confirmation for the product of that id.
    void Choose(const std::string& productId);
    // Completes the purchase waiting for confirmation; nothing is charged.
    void Confirm();
    void Cancel();

    // The ads are removed ("noads" or "REMOVE_ADS" stored as 1).
    bool adsRemoved() const;
    // What the confirmation asks about a product of that title.
    static std::string question(const std::string& title);

private:
    const Product* find(const std::string& id) const;
    void grant(const Product& product);
    void showStatus(const std::string& text);
    void lockRemoveAds();
    std::optional<std::string> pending_; // id of the product being confirmed
};

template <> struct berm::RefTypeName<TestStore> {
    static const char* name() { return "TestStore"; }
};
