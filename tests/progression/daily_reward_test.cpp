// The daily gift: the calendar rule (one gift a local calendar day, seven in a
// cycle, a missed day keeps the cycle, a clock set back gives nothing), and the
// panel that pays it into the wallet and shows the cycle.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/ui.hpp"
#include "progression/daily_reward.hpp"
#include "progression/data_store.hpp"
#include "race/pref_keys.hpp"

using namespace berm;
using namespace std::chrono;
using daily_reward::offerFor;

namespace {

TEST(DailyRewardRule, OneGiftACalendarDaySevenInACycle) {
    struct Case {
        const char* what;
        // The stored state and the current date: the last day claimed, 1 to 7 with 0 for never,
        // and dates as whole day numbers.
        int lastDay, lastDate, today;
        // The gift on offer or, when nothing can be claimed today, the one that comes next.
        int day;
        bool claimable;
        // How many days of the cycle to show as claimed. After day 7 this stays at 7 for the rest
        // of that day and drops to 0 when the new cycle opens.
        int claimedDays;
    };
    // Only a today later than the stored date allows a claim: 20001 and 20005 both follow 20000
    // and move on by one day, while 19990 lies before it and gives nothing but leaves the cycle
    // where it was.
    const Case cases[] = {
        {"never claimed", 0, 0, 20000, 1, true, 0},
        {"claimed today", 1, 20000, 20000, 2, false, 1},
        {"the next day", 1, 20000, 20001, 2, true, 1},
        {"a missed day keeps the cycle", 3, 20000, 20005, 4, true, 3},
        {"day 7 claimed today", 7, 20000, 20000, 1, false, 7},
        {"after day 7 a new cycle", 7, 20000, 20001, 1, true, 0},
        {"the clock set back", 4, 20000, 19990, 5, false, 4},
        {"a stored day outside the cycle starts again", 9, 20000, 20001, 1, true, 0},
        {"a day without a date starts again", 3, 0, 20001, 1, true, 0},
    };
    for (const Case& c : cases) {
        const daily_reward::Offer o = offerFor(c.lastDay, c.lastDate, c.today);
        EXPECT_EQ(o.day, c.day) << c.what;
        EXPECT_EQ(o.claimable, c.claimable) << c.what;
        EXPECT_EQ(o.claimedDays, c.claimedDays) << c.what;
    }
}

// The menu's gift panel with its wallet, on a device clock that starts at
// `start` (local time).
struct Gift {
    // Declared first because the runner is built on it; members are made in this order and go in
    // reverse.
    Runtime rt;
    HeadlessRunner run{rt};
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    Data_Store* wallet = nullptr;
    DailyReward* gift = nullptr;
    Text* status = nullptr;
    Button* claim = nullptr;
    std::vector<Text*> amounts;
    std::vector<GameObject*> claimed, lit;

    explicit Gift(sys_seconds start) {
        rt.log().addSink(log);
        rt.time().setStartDate(start);
        // Holds the creation steps back until the constructor ends, when all the references below
        // are wired.
        Runtime::BuildScope build(rt);
        wallet = &rt.createObject("Data_Store").addComponent<Data_Store>();
        GameObject& panel = rt.createObject("DailyRewardPanel");
        // Kept closed so that a test can write saved days, remove the wallet or change the rewards
        // before the panel first wakes in open().
        panel.setActive(false);
        gift = &panel.addComponent<DailyReward>();
        status = &rt.createObject("Status", &panel.transform()).addComponent<Text>();
        gift->statusText = status->ref<Text>();
        claim = &rt.createObject("Claim", &panel.transform()).addComponent<Button>();
        gift->claimButton = claim->ref<Button>();
        // The lists run in parallel, with day n at index n - 1, so amounts[6] is day 7 and lit[1]
        // is day 2.
        for (int day = 1; day <= 7; ++day) {
            auto& a = rt.createObject("Amount", &panel.transform()).addComponent<Text>();
            amounts.push_back(&a);
            gift->amountTexts.push_back(a.ref<Text>());
            GameObject& c = rt.createObject("Claimed", &panel.transform());
            claimed.push_back(&c);
            gift->claimedMarks.push_back(c.ref());
            GameObject& l = rt.createObject("Lit", &panel.transform());
            lit.push_back(&l);
            gift->todayMarks.push_back(l.ref());
        }
    }
    // Takes the sink off before the members go, so it hears nothing of the runtime's teardown.
    ~Gift() { rt.log().removeSink(log); }

    void open() {
        gift->gameObject().setActive(true);
        run.frames(1);
    }
    // Read from the saved score and not from the wallet component, so it also works once the
    // wallet is destroyed.
    float balance() { return rt.prefs().GetFloat(PrefKeys::TotalScore); }
    int claimedShown() const {
        int n = 0;
        // activeSelf is the mark's own flag, whatever the state of the panel above it.
        for (const GameObject* c : claimed)
            n += c->activeSelf();
        return n;
    }
};

// 2027-03-10 at 23:59:30 on the device's clock.
const sys_seconds kJustBeforeMidnight = sys_days{year{2027} / 3 / 10} + 23h + 59min + 30s;

TEST(DailyReward, ClaimsOnceADayAndAgainJustAfterMidnight) {
    Gift g(kJustBeforeMidnight);
    g.open();
    EXPECT_TRUE(g.claim->interactable);
    EXPECT_EQ(g.status->text, "DAY 1 OF 7: 100 COINS TO CLAIM TODAY");
    EXPECT_EQ(g.amounts[6]->text, "1000 COINS");
    EXPECT_TRUE(g.lit[0]->activeSelf());

    g.gift->Claim();
    EXPECT_FLOAT_EQ(g.balance(), 100);
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::DailyRewardDay), 1);
    // The claim is saved as a count of days since 1970-01-01, the same number the rule compares
    // with today.
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::DailyRewardDate),
              sys_days{year{2027} / 3 / 10}.time_since_epoch().count());
    EXPECT_FALSE(g.claim->interactable);
    EXPECT_EQ(g.status->text, "+100 COINS FOR DAY 1! COME BACK TOMORROW FOR DAY 2: 150 COINS");
    EXPECT_EQ(g.claimedShown(), 1);
    EXPECT_TRUE(g.lit[1]->activeSelf()) << "tomorrow's gift is the one lit";

    // The stored date now equals today's, so the gift is refused and the 100 stays as it is.
    g.gift->Claim(); // a second claim the same day
    EXPECT_FLOAT_EQ(g.balance(), 100);

    g.run.seconds(20); // 23:59:50, still the same day
    // Refreshing replaces the message about the payment with the plain one for a day already
    // claimed.
    g.gift->Refresh();
    EXPECT_FALSE(g.claim->interactable);
    EXPECT_EQ(g.status->text, "CLAIMED TODAY. COME BACK TOMORROW FOR DAY 2: 150 COINS");

    // Only 40 seconds after the first claim: what counts is the change of date, not 24 hours gone
    // by. Day 2 adds 150 to the 100, which makes 250.
    g.run.seconds(20); // 00:00:10, the next calendar day
    g.gift->Refresh();
    EXPECT_TRUE(g.claim->interactable);
    g.gift->Claim();
    EXPECT_FLOAT_EQ(g.balance(), 250);
    EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::DailyRewardDay), 2);
    EXPECT_EQ(g.claimedShown(), 2);
}

TEST(DailyReward, TheCycleSurvivesARestartAndDaySevenLeadsBackToDayOne) {
    const sys_seconds noon = sys_days{year{2027} / 3 / 17} + 12h;
    Gift g(noon);
    // Saved values written before the panel opens stand in for an earlier session. Day 6 was
    // claimed on the 14th and today is the 17th, so the gap of three days must still lead to day
    // 7.
    g.rt.prefs().SetInt(PrefKeys::DailyRewardDay, 6);
    g.rt.prefs().SetInt(PrefKeys::DailyRewardDate,
                        sys_days{year{2027} / 3 / 14}.time_since_epoch().count());
    g.open();
    EXPECT_EQ(g.status->text, "DAY 7 OF 7: 1000 COINS TO CLAIM TODAY");
    EXPECT_EQ(g.claimedShown(), 6);
    g.gift->Claim();
    EXPECT_FLOAT_EQ(g.balance(), 1000);
    // All seven marks stay lit after the claim, although the message already speaks of day 1.
    EXPECT_EQ(g.claimedShown(), 7);
    EXPECT_EQ(g.status->text, "+1000 COINS FOR DAY 7! COME BACK TOMORROW FOR DAY 1: 100 COINS");
}

TEST(DailyReward, AClockSetBackOrAMissingWalletGivesNothing) {
    const sys_seconds noon = sys_days{year{2027} / 3 / 17} + 12h;
    {
        Gift g(noon);
        g.rt.prefs().SetInt(PrefKeys::DailyRewardDay, 2);
        // The last claim lies three days ahead of the device's date, as after turning the clock
        // back from the 20th to the 17th.
        g.rt.prefs().SetInt(PrefKeys::DailyRewardDate,
                            sys_days{year{2027} / 3 / 20}.time_since_epoch().count());
        g.open();
        EXPECT_FALSE(g.claim->interactable);
        g.gift->Claim();
        EXPECT_FLOAT_EQ(g.balance(), 0);
        EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::DailyRewardDay), 2);
    }
    {
        Gift g(noon);
        // The wallet is gone before the panel first opens; the frame lets the destruction
        // complete.
        g.wallet->gameObject().destroy();
        g.run.frames(1);
        g.open();
        g.gift->Claim();
        // The day is saved only if the gift can be paid, so a failed payment does not cost the
        // player the day.
        EXPECT_EQ(g.rt.prefs().GetInt(PrefKeys::DailyRewardDay), 0) << "not taken as claimed";
        EXPECT_TRUE(g.log->contains("no Data_Store in the scene to pay the gift into"));
    }
    {
        Gift g(noon);
        g.gift->rewards = {100, 200}; // the editor left days 3 to 7 out
        g.rt.prefs().SetInt(PrefKeys::DailyRewardDay, 2);
        // Any past date will do to make day 3 claimable, but not 0, which would count as no date
        // and start again at day 1.
        g.rt.prefs().SetInt(PrefKeys::DailyRewardDate, 1);
        g.open();
        // A day without a reward shows a dash, and claiming it logs the fault and pays nothing
        // instead of reading past the end of the list.
        EXPECT_EQ(g.amounts[2]->text, "-");
        g.gift->Claim();
        EXPECT_FLOAT_EQ(g.balance(), 0);
        EXPECT_TRUE(g.log->contains("day 3 is outside rewards (size 2)"));
    }
}

} // namespace
