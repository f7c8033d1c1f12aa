#pragma once
// Time for the job sender: the counter of the current clock, its rate in MHz, and microseconds elapsed
// since a counter value. The rate is found once per clock: the processor's "~MHz" value in the registry
// store when it is there, else measured over 200 ms.

#include <cstdint>

#include "platform/portio/Clock.h"

namespace strovex {

class TPriorityControl;

uint64_t ReadTSC();

// Microseconds since start, rounded to the nearest integer, as the low 32 bits of the rounded count
// (one measured interval must stay below 2^31 µs, about 35 minutes). Finds the rate first when needed.
int32_t ElapsedMicroseconds(uint64_t start);

// The clock rate in MHz (ticks per microsecond), found on the first call and kept; returned in 16 bits.
uint16_t GetCpuMHz();

// Ticks per microsecond over a pause of that many milliseconds.
double MeasureCpuMHz(uint32_t milliseconds);

// One pass of a polling loop that waits until ElapsedMicroseconds(start) reaches microseconds: lets
// the virtual clock jump to that moment; the real clock just keeps running.
void PollUntilElapsed(uint64_t start, int64_t microseconds);

// The clock in use: the time-stamp counter unless a test put another in its place. Changing it
// forgets the rate, so that the next query finds the rate of the new clock.
TClock& Clock();
void UseClock(TClock& clock);
void UseRealClock();

// The program's priority control, raised while the real clock's rate is measured.
void SetMeasuringPriority(TPriorityControl* control);

}  // namespace strovex
