#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QString>

#include <memory>
#include <vector>

namespace vemi {
class CheckPoint;
class QCJobTemplate;
} // namespace vemi

// Lists what would stop or mislead an operator running a template: areas
// missing, outside the picture or taken from another picture, standards
// missing or gone, conditions that disagree, a missing configuration or
// instrument driver, duplicate names, an empty check list, couples of one.
// Reads the template only; GUI thread (the instrument manager lives there).
class TemplateCheck
{
    Q_DECLARE_TR_FUNCTIONS(TemplateCheck)

public:
    enum class Kind {
        NoArea,
        AreaOutside,
        StaleArea,
        NoStandard,
        UnknownStandard,
        ConditionMismatch,
        NoConfiguration,
        DriverMissing,
        DuplicateName,
        EmptyCheckList,
        LoneCoupleMember,
    };
    // Where the editor shows what a problem names.
    enum class Place { CheckPoint, CheckList, Standards, Tolerances, Configuration };

    struct Problem
    {
        Kind kind;
        Place place;
        int checkPoint; // index in QCJobTemplate::checkPoints(); -1 for none
        QString text;
    };

    // picture: the template's schematic decoded (as the editor shows it);
    // null when the template has none or it cannot be decoded. Areas are
    // compared with it by a grid of their pixels (AreaSamples), decoded once
    // per cut-out, so that a check costs a small part of opening the template. A picture that is stored but not given
    // is not compared.
    static std::vector<Problem> run(const vemi::QCJobTemplate& jobTemplate, const QImage& picture);

private:
    struct Context;
    static void checkArea(const Context& context, int index, const vemi::CheckPoint& checkPoint);
    static void checkStandard(const Context& context, int index, const vemi::CheckPoint& checkPoint);
    static void checkNames(const Context& context);
    static void checkCouples(const Context& context);
    static void checkConditions(const Context& context);
    static void checkConfiguration(const Context& context);
};
