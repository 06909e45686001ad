// The wall clock, as the run log and the journal write it. Tests fix it, so
// that two runs of the same work write the same bytes.
#pragma once

#include <ctime>
#include <string>

namespace mg {

// The local date and time, "2027-01-02 01:33:37".
std::string localTimeText();

// From now on the clock says `seconds` (since 1970, UTC); 0 gives back the
// system's.
void fixWallClock(std::time_t seconds);

}  // namespace mg
