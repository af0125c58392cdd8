#pragma once

#include "platform/colorschemesource.h"

#include <cstdint>

// Answers what the test sets and counts how often it was asked.
class FakeColorSchemeSource : public ColorSchemeSource
{
public:
    Scheme answer = Scheme::Light;
    int reads = 0;

    Scheme read() override
    {
        ++reads;
        return answer;
    }
};

// A clock the test moves by hand.
struct FakeClock
{
    std::int64_t now = 0;
};
