#pragma once

#include <cstdint>

// Now on the steady clock, which arrivals and sends are stamped on, in microseconds.
std::int64_t steadyNow();

// Microseconds since local midnight of the moment `steadyMicros`, on the steady clock, was:
// both clocks are read once, as it is made, so a batch of stamps is placed alike.
class WallClock
{
public:
    WallClock();

    std::int64_t at(std::int64_t steadyMicros) const;

private:
    std::int64_t m_steadyNow;
    std::int64_t m_localNow;
};
