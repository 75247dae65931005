#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// The middle of several measurements, which one disturbed run cannot move far.
template <class T>
T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// "smallest-largest" of several measurements, with `decimals` places.
inline std::string rangeText(const std::vector<double>& values, int decimals)
{
    const auto [smallest, largest] = std::minmax_element(values.begin(), values.end());
    char text[64];
    std::snprintf(text, sizeof text, "%.*f-%.*f", decimals, *smallest, decimals, *largest);
    return text;
}
