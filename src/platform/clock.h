// The wall clock, as the run log and the journal write it. Tests fix it, so
// that two runs of the same work write the same bytes.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace mg {

// The local date and time, "2027-01-02 01:33:37".
std::string localTimeText();

// From now on the clock says `seconds` (since 1970, UTC); 0 gives back the
// system's.
void fixWallClock(std::time_t seconds);

// Milliseconds of a clock that only goes forward (from an arbitrary start):
// for what must happen within some time of something else.
std::int64_t steadyMilliseconds();
// From now on it says `milliseconds`; a negative value gives back the
// system's.
void fixSteadyClock(std::int64_t milliseconds);

}  // namespace mg
