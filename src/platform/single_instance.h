#pragma once
// The test for a copy of the program that is already running.

#include <functional>

namespace velkor {

// True when another copy holds the program's lock. The first call takes the
// lock for this copy when it is free and keeps it until the program ends.
bool PreviousInstanceRunning();

// Tests decide the answer; an empty function restores the real test.
void SetPreviousInstanceProbe(std::function<bool()> probe);

} // namespace velkor
