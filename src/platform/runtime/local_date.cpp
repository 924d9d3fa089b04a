#include "platform/runtime/local_date.hpp"

#include <chrono>

namespace berm {

Time::Clock::time_point localDateTime(std::time_t t) {
    using namespace std::chrono;
    std::tm local{};
    if (!localtime_r(&t, &local))
        return Time::Clock::from_time_t(t); // no local time to be had: the UTC one
    const year_month_day date{year{local.tm_year + 1900},
                              month{static_cast<unsigned>(local.tm_mon + 1)},
                              day{static_cast<unsigned>(local.tm_mday)}};
    const seconds clock = hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
    return Time::Clock::time_point(sys_days(date).time_since_epoch() + clock);
}

Time::Clock::time_point localDateTimeNow() {
    using namespace std::chrono;
    const Time::Clock::time_point now = Time::Clock::now();
    const std::time_t whole = Time::Clock::to_time_t(now);
    // Keep the fraction of the second the calendar fields leave out.
    return localDateTime(whole) + (now - Time::Clock::from_time_t(whole));
}

} // namespace berm
