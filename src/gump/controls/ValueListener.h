#pragma once

#include <cstdint>

// Whoever a control passes a change on to by number: the creation sliders, balancers, skill lists and
// skill fields, and the one-art buttons (with their button id).
class CValueListener
{
public:
    virtual ~CValueListener() = default;
    virtual void Notify(int32_t value) = 0;
};
