// The machine's local date and time as the runtime's date: the calendar the
// player sees, whatever the time zone, so that date checks (the ads' release
// date) turn over at local midnight.
#include "platform/runtime/local_date.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

using namespace std::chrono;

// Sets the process's time zone for one test and puts the old one back.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> old_;
};

// 2026-01-01 02:30:15 UTC.
constexpr std::time_t kInstant = 1767234615;

struct ZoneCase {
    const char* zone; // POSIX form, so no time-zone database is needed
    year_month_day date;
    hh_mm_ss<seconds> clock;
};

} // namespace

TEST(LocalDate, TheDateAndTimeAreTheLocalCalendarsInEveryZone) {
    const ZoneCase cases[] = {
        {"UTC0", 2026y / January / 1, hh_mm_ss<seconds>(2h + 30min + 15s)},
        {"EST5", 2025y / December / 31, hh_mm_ss<seconds>(21h + 30min + 15s)},
        {"JST-9", 2026y / January / 1, hh_mm_ss<seconds>(11h + 30min + 15s)},
        {"<+0530>-5:30", 2026y / January / 1, hh_mm_ss<seconds>(8h + 15s)},
    };
    for (const ZoneCase& c : cases) {
        SCOPED_TRACE(c.zone);
        TimeZone zone(c.zone);
        const berm::Time::Clock::time_point local = berm::localDateTime(kInstant);
        const auto day = floor<days>(local);
        EXPECT_EQ(year_month_day(day), c.date);
        EXPECT_EQ(floor<seconds>(local - day), c.clock.to_duration());
    }
}

TEST(LocalDate, NowIsTheLocalDateOfTheSystemClock) {
    TimeZone zone("JST-9");
    const std::time_t before = std::time(nullptr);
    const berm::Time::Clock::time_point now = berm::localDateTimeNow();
    const std::time_t after = std::time(nullptr);
    EXPECT_GE(now, berm::localDateTime(before));
    EXPECT_LE(now, berm::localDateTime(after) + seconds(1));
}
