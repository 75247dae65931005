#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace vemi {
class MeasurementConfiguration;
class Standard;
class ToleranceSet;
} // namespace vemi

// The illuminant/observer ("D65/10") under which standards, tolerance sets
// and measurement configurations work, and where they disagree. An empty
// condition means the object names none and agrees with everything.
class ConditionAgreement
{
public:
    // That of the set's first tolerance when it is a Lab tolerance, as the
    // host's tolerance factory builds it (with the user's default when the
    // set stores none).
    static QString ofToleranceSet(const std::shared_ptr<vemi::ToleranceSet>& set);
    // That of the first of the sets that has one, with the set in *named.
    static QString ofToleranceSets(const std::vector<std::shared_ptr<vemi::ToleranceSet>>& sets,
                                   std::shared_ptr<vemi::ToleranceSet>* named = nullptr);
    // From the configuration's "Illuminant" and "Observer" settings.
    static QString ofConfiguration(const std::shared_ptr<vemi::MeasurementConfiguration>& configuration);
    // That of the standard's Lab value.
    static QString ofStandard(const std::shared_ptr<vemi::Standard>& standard);
    // The first standard with a Lab value under another condition than
    // condition; null when every one agrees or condition is empty. The
    // comparison is exact, letter case included.
    static std::shared_ptr<vemi::Standard> firstDisagreeing(
        const std::vector<std::shared_ptr<vemi::Standard>>& standards, const QString& condition);
};
