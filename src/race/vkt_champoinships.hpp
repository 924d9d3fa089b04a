#pragma once
// The cup buttons of the level screen: an entry charges its fee when the coin
// balance covers it (and goes ahead without it otherwise), records which cup
// was entered and opens the bracket scene. The entry parsing and the fee are
// shared with the league buttons.
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/object.hpp"

namespace career_entry {

// A button argument "cup,fee" or "league,fee": two decimal integers joined by a comma.
struct Entry {
    std::string first, second; // the two parts as written, trimmed
    int number = 0;
    int fee = 0;
};

// The argument split and read; empty (with an error logged naming `owner`)
// when it is not two integers, the number is outside [0, numberCount) or the
// fee is negative.
std::optional<Entry> parse(berm::Behaviour& owner, const char* owner_name, std::string_view index,
                           int numberCount);

// The balance the entry pays from: the scene's wallet when there is one, else "TotalScore".
float balance(berm::Behaviour& owner);

// Takes `price` from the balance when it covers it; returns the balance after.
// Goes through the scene's wallet when there is one, so its copy of the
// balance stays right; otherwise writes "TotalScore" itself.
float charge(berm::Behaviour& owner, int price);

// Logs "<first> First" and "<second> Second".
void logParts(berm::Behaviour& owner, const Entry& entry);

} // namespace career_entry

class VKT_champoinships : public berm::Behaviour {
public:
    // Cups 0 to 3: the tracks, laps and finish points of the race scene.
    static constexpr int kCupCount = 4;

    // ---- editor surface ----
    berm::Ref<berm::GameObject> loading;
    float fee = 0;

    void Start() override;
    void listOperations(berm::Operations& ops) override;

    // Enters the cup of `index` ("cup,fee").
    void loadchamiopnship(const std::string& index);
    // Kept for the buttons bound to it; does nothing.
    void Enteryfee(int price);
};

template <> struct berm::RefTypeName<VKT_champoinships> {
    static const char* name() { return "VKT_champoinships"; }
};
