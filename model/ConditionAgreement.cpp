/*
 * Derives an illuminant/observer condition string from a tolerance set, a list of sets, a
 * measurement configuration or a standard, and finds the first standard whose Lab value names
 * another condition. Each accessor returns an empty QString when its input is null or lacks the
 * part it needs. ofToleranceSets is built on ofToleranceSet, and firstDisagreeing reads standards
 * the same way ofStandard does.
 */
#include "model/ConditionAgreement.h"

#include "host/client/ToleranceFactory.h"
#include "host/domain/ColorimetricCondition.h"
#include "host/domain/LabToleranceBase.h"
#include "host/domain/LabValue.h"
#include "host/domain/MeasurementConfiguration.h"
#include "host/domain/Property.h"
#include "host/domain/Standard.h"
#include "host/domain/ToleranceSet.h"

QString ConditionAgreement::ofToleranceSet(const std::shared_ptr<vemi::ToleranceSet>& set)
{
    // A set with no stored tolerances is answered without asking the factory to build it.
    if (!set || set->tolerances().empty())
        return {};
    const auto built = vemi::ToleranceFactory::toleranceFactory()->buildToleranceSet(set);
    const auto tolerances = built ? built->tolerances() : std::vector<std::shared_ptr<vemi::Tolerance>>();
    const auto lab =
        tolerances.empty() ? nullptr : std::dynamic_pointer_cast<vemi::LabToleranceBase>(tolerances.front());
    const auto condition = lab ? lab->colorimetricCondition() : nullptr;
    // A first tolerance that is not a Lab tolerance, or one without a condition, gives an empty
    // string.
    return condition ? QString::fromStdString(condition->toString()) : QString();
}

QString ConditionAgreement::ofToleranceSets(const std::vector<std::shared_ptr<vemi::ToleranceSet>>& sets,
                                            std::shared_ptr<vemi::ToleranceSet>* named)
{
    // Sets yielding an empty condition are skipped, and *named is left untouched when none has
    // one. For [S1 without tolerances, S2 with a Lab tolerance under "D65/10"], the result is
    // "D65/10" and *named becomes S2.
    for (const auto& set : sets) {
        const QString condition = ofToleranceSet(set);
        if (condition.isEmpty())
            continue;
        if (named)
            *named = set;
        return condition;
    }
    return {};
}

QString ConditionAgreement::ofConfiguration(const std::shared_ptr<vemi::MeasurementConfiguration>& configuration)
{
    if (!configuration)
        return {};
    QString illuminant, observer;
    for (const auto& property : configuration->properties()) {
        if (!property)
            continue;
        // A later property with the same key overwrites an earlier one, so the last "Illuminant"
        // and the last "Observer" win.
        if (property->key() == "Illuminant")
            illuminant = QString::fromStdString(property->value());
        else if (property->key() == "Observer")
            observer = QString::fromStdString(property->value());
    }
    // Both halves are required: Illuminant "D50" with no Observer gives empty, and adding Observer
    // "2" gives "D50/2".
    if (illuminant.isEmpty() || observer.isEmpty())
        return {};
    return illuminant + QLatin1Char('/') + observer;
}

QString ConditionAgreement::ofStandard(const std::shared_ptr<vemi::Standard>& standard)
{
    const auto lab = standard ? standard->labValue() : nullptr;
    return lab ? QString::fromStdString(lab->colorimetricCondition()) : QString();
}

std::shared_ptr<vemi::Standard> ConditionAgreement::firstDisagreeing(
    const std::vector<std::shared_ptr<vemi::Standard>>& standards, const QString& condition)
{
    if (condition.isEmpty())
        return nullptr;
    for (const auto& standard : standards) {
        // Null standards and standards without a Lab value are passed over: they neither agree nor
        // disagree.
        const auto lab = standard ? standard->labValue() : nullptr;
        if (lab && QString::fromStdString(lab->colorimetricCondition()) != condition)
            return standard;
    }
    return nullptr;
}
