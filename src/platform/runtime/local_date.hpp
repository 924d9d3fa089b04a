#pragma once
// The machine's local date and time in the form the runtime's clock keeps its
// date (Time::now): the local calendar date and time of day, counted as if
// the time zone were UTC, so that whole days of it are local days.
#include <ctime>

#include "platform/runtime/time.hpp"

namespace berm {

// The local date and time at the instant `t` (seconds since the epoch).
Time::Clock::time_point localDateTime(std::time_t t);

// The local date and time now; a host sets its runtime's start date with it.
Time::Clock::time_point localDateTimeNow();

} // namespace berm
