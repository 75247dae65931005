#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// The middle of several measurements, which one disturbed run cannot move far.
template <class T>
T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}
