#pragma once
// The main menu's daily gift: one gift a calendar day (the device's local
// date), seven gifts in a cycle, day 7 the largest, then day 1 again. A missed
// day does not break the cycle; the next claim is the next day of it. A date
// earlier than the last claim (the clock set back) gives nothing until the
// calendar passes that claim again.
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ui.hpp"

namespace daily_reward {

inline constexpr int kCycleDays = 7;

// What the gift panel offers on `today` (days since 1970-01-01), from the day
// claimed last (0 before any claim) and its date.
struct Offer {
    int day = 1;            // the day of the cycle on offer, 1 … 7
    bool claimable = false; // false: already claimed today (or the clock went back)
    int claimedDays = 0;    // days of the current cycle already claimed, 0 … 7
};
Offer offerFor(int lastDay, int lastDate, int today);

} // namespace daily_reward

class DailyReward : public berm::Behaviour {
public:
    // ---- editor surface ----
    std::vector<int> rewards{100, 150, 200, 250, 300, 400, 1000}; // coins, days 1 … 7
    std::vector<berm::Ref<berm::Text>> amountTexts;               // per day: its coins
    std::vector<berm::Ref<berm::GameObject>> claimedMarks;        // per day: shown once claimed
    std::vector<berm::Ref<berm::GameObject>> todayMarks; // per day: shown on the day on offer
    berm::Ref<berm::Text> statusText;
    berm::Ref<berm::Button> claimButton;

    void OnEnable() override;
    void listOperations(berm::Operations& ops) override;

    // Grants the day's gift when one is on offer today.
    void Claim();
    // Shows the cycle, today's gift and whether it can be claimed.
    void Refresh();

    // Today on the device's local calendar, in days since 1970-01-01.
    int today() const;

private:
    std::optional<int> rewardOf(int day);
};

template <> struct berm::RefTypeName<DailyReward> {
    static const char* name() { return "DailyReward"; }
};
