/*
 * Pays one gift per calendar day from a repeating cycle of seven. The last claimed day and its
 * date, both in the preferences, are the whole claim state. offerFor turns them and today's date
 * into an Offer without side effects, and Refresh and Claim both act on that result. Claim works
 * the offer out again instead of relying on what the button showed, then pays the wallet, stores
 * the new day and date, and redraws.
 */
#include "progression/daily_reward.hpp"

#include <chrono>

#include <fmt/format.h>

#include "platform/runtime/checked.hpp"
#include "platform/runtime/runtime.hpp"
#include "progression/data_store.hpp"
#include "progression/menu_objects.hpp"
#include "race/pref_keys.hpp"

namespace daily_reward {

Offer offerFor(int lastDay, int lastDate, int today) {
    Offer o;
    // A day outside 1 to 7 or a date of 0 or less counts as no claim, so unusable stored values
    // restart the cycle at day 1 through the defaults of Offer.
    const bool claimedBefore = lastDay >= 1 && lastDay <= kCycleDays && lastDate > 0;
    if (!claimedBefore) {
        o.claimable = true;
        return o;
    }
    if (today > lastDate) {
        // A new day: the next gift of the cycle; after day 7 a new cycle.
        o.claimable = true;
        // A lastDay of 3 gives 3 % 7 + 1 = 4; a lastDay of 7 gives 0 + 1 = 1, the start of the
        // next cycle.
        o.day = lastDay % kCycleDays + 1;
        o.claimedDays = lastDay == kCycleDays ? 0 : lastDay;
    } else {
        // Claimed today (or the date went back): tomorrow's gift is shown.
        o.day = lastDay % kCycleDays + 1;
        // A finished cycle keeps its seven marks until the date moves on, even though the day
        // shown is already 1.
        o.claimedDays = lastDay;
    }
    return o;
}

} // namespace daily_reward

using daily_reward::kCycleDays;

int DailyReward::today() const {
    using namespace std::chrono;
    // Whole days, rounded down, so any two times on one date give the same number and offerFor can
    // compare dates with a plain greater-than.
    return static_cast<int>(floor<days>(runtime().time().now()).time_since_epoch().count());
}

void DailyReward::OnEnable() {
    Refresh();
}

std::optional<int> DailyReward::rewardOf(int day) {
    // rewards is set in the editor and may hold fewer than seven entries, so the day is checked
    // before it is used as an index.
    if (!berm::inRange(rewards, day - 1)) {
        progression::fault(*this,
                           fmt::format("day {} is outside rewards (size {})", day, rewards.size()));
        return std::nullopt;
    }
    return rewards[static_cast<std::size_t>(day - 1)];
}

void DailyReward::Refresh() {
    berm::PreferenceStore& prefs = runtime().prefs();
    const daily_reward::Offer offer = daily_reward::offerFor(
        prefs.GetInt(PrefKeys::DailyRewardDay), prefs.GetInt(PrefKeys::DailyRewardDate), today());
    // Each list is tested against its own size, so a list shorter than seven leaves the remaining
    // days undrawn without stopping the others.
    for (int day = 1; day <= kCycleDays; ++day) {
        const auto k = static_cast<std::size_t>(day - 1);
        if (k < amountTexts.size())
            if (berm::Text* t = amountTexts[k].get())
                t->text = berm::inRange(rewards, day - 1) ? fmt::format("{} COINS", rewards[k])
                                                          : std::string("-");
        if (k < claimedMarks.size())
            progression::setShown(*this, claimedMarks[k], day <= offer.claimedDays, "claimedMarks");
        if (k < todayMarks.size())
            progression::setShown(*this, todayMarks[k], day == offer.day, "todayMarks");
    }
    if (berm::Button* b = claimButton.get())
        b->interactable = offer.claimable;
    // Looked up here and not through rewardOf, which would log a fault on each redraw; a day
    // without an amount reads "A GIFT".
    const std::optional<int> coins =
        berm::inRange(rewards, offer.day - 1)
            ? std::optional<int>(rewards[static_cast<std::size_t>(offer.day - 1)])
            : std::nullopt;
    const std::string amount = coins ? fmt::format("{} COINS", *coins) : std::string("A GIFT");
    progression::setLabel(
        *this, statusText,
        offer.claimable
            ? fmt::format("DAY {} OF {}: {} TO CLAIM TODAY", offer.day, kCycleDays, amount)
            : fmt::format("CLAIMED TODAY. COME BACK TOMORROW FOR DAY {}: {}", offer.day, amount),
        "statusText");
}

void DailyReward::Claim() {
    berm::Runtime& rt = runtime();
    berm::PreferenceStore& prefs = rt.prefs();
    // Read once, so the offer and the stored claim date agree even if midnight passes during the
    // call.
    const int date = today();
    const daily_reward::Offer offer = daily_reward::offerFor(
        prefs.GetInt(PrefKeys::DailyRewardDay), prefs.GetInt(PrefKeys::DailyRewardDate), date);
    if (!offer.claimable) {
        rt.log().info("DailyReward: today's gift is already claimed");
        Refresh();
        return;
    }
    const std::optional<int> coins = rewardOf(offer.day);
    Data_Store* wallet = Data_Store::Instance.get();
    // Both checks come before any write, so a missing amount or wallet leaves the gift claimable.
    if (!coins || !wallet) {
        if (!wallet)
            progression::fault(*this, "no Data_Store in the scene to pay the gift into");
        return; // nothing is taken as claimed
    }
    wallet->PurchasCoins(static_cast<float>(*coins));
    prefs.SetInt(PrefKeys::DailyRewardDay, offer.day);
    prefs.SetInt(PrefKeys::DailyRewardDate, date);
    rt.log().info(fmt::format("DailyReward: day {} paid {} coins", offer.day, *coins));
    // Refresh also writes statusText, so it has to run before the "+ COINS" message below or it
    // would replace that message.
    Refresh();
    const int next = offer.day % kCycleDays + 1;
    const std::optional<int> nextCoins =
        berm::inRange(rewards, next - 1)
            ? std::optional<int>(rewards[static_cast<std::size_t>(next - 1)])
            : std::nullopt;
    progression::setLabel(*this, statusText,
                          fmt::format("+{} COINS FOR DAY {}! COME BACK TOMORROW FOR DAY {}{}",
                                      *coins, offer.day, next,
                                      nextCoins ? fmt::format(": {} COINS", *nextCoins) : ""),
                          "statusText");
}

void DailyReward::listOperations(berm::Operations& ops) {
    ops.add("Claim", &DailyReward::Claim);
    ops.add("Refresh", &DailyReward::Refresh);
}
