/*
 * Lists the problems that would stop or mislead an operator running a job template. run() builds a
 * Context holding the template, its decoded picture, whether the template stores picture bytes at
 * all, and the list that collects problems. It checks each checkpoint's area and standard in
 * check-list order, then checks names, couples, conditions and configuration for the whole
 * template. Every check only appends to that list and never changes the template. Each Problem
 * carries a kind, the place the editor should show, a checkpoint index or -1, and translated text.
 */
#include "model/TemplateCheck.h"

#include "host/domain/CheckPoint.h"
#include "host/domain/CheckPointCouple.h"
#include "host/domain/MeasurementConfiguration.h"
#include "host/domain/Position.h"
#include "host/domain/QCJobTemplate.h"
#include "host/domain/SchematicImage.h"
#include "host/domain/Size.h"
#include "host/domain/Standard.h"
#include "host/domain/ToleranceSet.h"
#include "host/instruments/InstrumentManager.h"
#include "model/AreaSamples.h"
#include "model/ConditionAgreement.h"

#include <QRect>

#include <algorithm>
#include <map>

namespace {

QString quoted(const std::string& text)
{
    return QStringLiteral("\"%1\"").arg(QString::fromStdString(text));
}

// Returns an empty QRect when the position or size is missing. A size with a zero side also gives
// an empty rect, for example 0×5 at (10, 20), so checkArea reports NoArea for it too.
QRect areaOf(const vemi::CheckPoint& checkPoint)
{
    const auto& position = checkPoint.position();
    const auto& size = checkPoint.size();
    if (!position || !size)
        return {};
    return QRect(position->x(), position->y(), size->width(), size->height());
}

} // namespace

// Bundles what every check reads so the checks share one signature. problems is a pointer so that
// add() can stay const while it appends.
struct TemplateCheck::Context
{
    const vemi::QCJobTemplate& jobTemplate;
    const QImage& picture;
    bool pictureStored;
    std::vector<Problem>* problems;

    void add(Kind kind, Place place, int checkPoint, const QString& text) const
    {
        problems->push_back({kind, place, checkPoint, text});
    }
};

std::vector<TemplateCheck::Problem> TemplateCheck::run(const vemi::QCJobTemplate& jobTemplate, const QImage& picture)
{
    std::vector<Problem> problems;
    const auto schematic = jobTemplate.schematicImage();
    // pictureStored is true only when a schematic exists and has bytes. It is separate from
    // picture.isNull(), which is also true when the caller does not pass a decoded picture or
    // cannot decode it.
    const Context context{jobTemplate, picture, schematic && !schematic->imageData().empty(), &problems};
    if (jobTemplate.checkListItems().empty())
        context.add(Kind::EmptyCheckList, Place::CheckList, -1, tr("The check list is empty."));
    // One walk of the check list: looking each checkpoint up by its index walks it again each time.
    const auto checkPoints = jobTemplate.checkPoints();
    // index is the position in checkPoints(), which is what Problem::checkPoint records.
    for (std::size_t index = 0; index < checkPoints.size(); ++index) {
        // Area is checked before standard, so a checkpoint's area problem is listed ahead of its
        // standard problem.
        checkArea(context, int(index), *checkPoints[index]);
        checkStandard(context, int(index), *checkPoints[index]);
    }
    // Problems that concern the whole template come after all per-checkpoint problems, in this
    // fixed order.
    checkNames(context);
    checkCouples(context);
    checkConditions(context);
    checkConfiguration(context);
    return problems;
}

void TemplateCheck::checkArea(const Context& context, int index, const vemi::CheckPoint& checkPoint)
{
    // The number shown is 1-based: index 0 named A reads as Checkpoint 1 "A".
    const QString name = tr("Checkpoint %1 %2").arg(index + 1).arg(quoted(checkPoint.name()));
    const QRect rect = areaOf(checkPoint);
    const auto& cutOut = checkPoint.schematicImage();
    // Any of these counts as no area: an empty rect, no cut-out, or a cut-out without bytes.
    // Returning here keeps one area problem per checkpoint at most.
    if (rect.isEmpty() || !cutOut || cutOut->imageData().empty()) {
        context.add(Kind::NoArea, Place::CheckPoint, index, tr("%1 has no area on the picture.").arg(name));
        return;
    }
    // The checkpoint has an area but the template has no picture bytes, so the area came from a
    // picture that was cleared.
    if (!context.pictureStored) {
        context.add(Kind::StaleArea, Place::CheckPoint, index,
                    tr("%1 has an area taken from a picture that has since been cleared.").arg(name));
        return;
    }
    // No decoded picture means nothing to compare against, so no problem is raised.
    if (context.picture.isNull())
        return;
    // The whole rect must lie inside the picture. With a 100×100 picture, the rect (90, 0, 20, 10)
    // reaches x = 109 and is reported as outside.
    if (!context.picture.rect().contains(rect)) {
        context.add(Kind::AreaOutside, Place::CheckPoint, index,
                    tr("%1 has an area that lies outside the picture.").arg(name));
        return;
    }
    // The cut-out's bytes are sampled into a grid by the shared AreaSamples instance. An empty
    // grid size means no samples were taken, and then no stale area is reported.
    const AreaSamples::Grid grid = AreaSamples::instance().of(cutOut->sharedImageData(), cutOut->format());
    if (!grid.size.isEmpty() && !AreaSamples::showsPicture(grid, context.picture, rect))
        context.add(Kind::StaleArea, Place::CheckPoint, index,
                    tr("%1 has an area taken from a picture that has since been replaced.").arg(name));
}

void TemplateCheck::checkStandard(const Context& context, int index, const vemi::CheckPoint& checkPoint)
{
    // With Auto Select on, no standard needs to be set or listed.
    if (checkPoint.autoStandard())
        return;
    const QString name = tr("Checkpoint %1 %2").arg(index + 1).arg(quoted(checkPoint.name()));
    const auto standard = checkPoint.standard();
    if (!standard) {
        context.add(Kind::NoStandard, Place::CheckPoint, index,
                    tr("%1 has no standard while \"Auto Select\" is off.").arg(name));
        return;
    }
    // The editor finds a checkpoint's standard among the template's by name.
    const auto standards = context.jobTemplate.standards();
    // Matching is by name, not by object identity, and null entries in the template's standards
    // are skipped.
    const bool listed = std::any_of(standards.begin(), standards.end(),
                                    [&](const auto& s) { return s && s->name() == standard->name(); });
    if (!listed)
        context.add(Kind::UnknownStandard, Place::CheckPoint, index,
                    tr("%1 is measured against the standard %2, which is no longer among the template's standards.")
                        .arg(name, quoted(standard->name())));
}

void TemplateCheck::checkNames(const Context& context)
{
    // Maps each name to the index of the first checkpoint that has it.
    std::map<std::string, int> first;
    const auto checkPoints = context.jobTemplate.checkPoints();
    for (std::size_t index = 0; index < checkPoints.size(); ++index) {
        const auto& checkPoint = checkPoints[index];
        // emplace keeps the first entry when the name repeats, so every later duplicate is
        // reported against the first one. For names A, B, A, A the messages are "1 and 3" and "1
        // and 4".
        const auto [known, added] = first.emplace(checkPoint->name(), int(index));
        if (!added)
            context.add(Kind::DuplicateName, Place::CheckPoint, int(index),
                        tr("Checkpoints %1 and %2 are both named %3.")
                            .arg(known->second + 1)
                            .arg(index + 1)
                            .arg(quoted(checkPoint->name())));
    }
}

void TemplateCheck::checkCouples(const Context& context)
{
    // Plain checkpoints advance the count by one, couples by their member count, and any other
    // item type by zero. This gives the index of a lone member in checkPoints().
    int index = 0; // of the item's first checkpoint
    for (const auto& item : context.jobTemplate.checkListItems()) {
        const auto couple = std::dynamic_pointer_cast<vemi::CheckPointCouple>(item);
        if (!couple) {
            index += std::dynamic_pointer_cast<vemi::CheckPoint>(item) ? 1 : 0;
            continue;
        }
        const auto& members = couple->checkPoints();
        // A couple with no members is shown on the check list with index -1. A couple with one
        // member is shown at that member's checkpoint.
        if (members.size() < 2)
            context.add(Kind::LoneCoupleMember, members.empty() ? Place::CheckList : Place::CheckPoint,
                        members.empty() ? -1 : index,
                        members.empty() ? tr("Couple %1 in the check list has no members.").arg(quoted(couple->name()))
                                        : tr("Couple %1 in the check list has only one member, %2.")
                                              .arg(quoted(couple->name()), quoted(members.front()->name())));
        index += int(members.size());
    }
}

void TemplateCheck::checkConditions(const Context& context)
{
    const vemi::QCJobTemplate& jobTemplate = context.jobTemplate;
    auto sets = jobTemplate.sharedToleranceSets();
    const auto privateSets = jobTemplate.privateToleranceSets();
    // Shared sets come first and private ones follow in the combined list that ofToleranceSets
    // reads. set is read only when the returned text is non-empty.
    sets.insert(sets.end(), privateSets.begin(), privateSets.end());
    std::shared_ptr<vemi::ToleranceSet> set;
    const QString tolerance = ConditionAgreement::ofToleranceSets(sets, &set);
    const auto configuration = jobTemplate.measurementConfiguration();
    const QString configured = ConditionAgreement::ofConfiguration(configuration);
    // An empty condition text adds no side, so the message names only the sides that were found.
    QStringList sides;
    if (!tolerance.isEmpty())
        sides << tr("the default tolerance %1 uses %2").arg(quoted(set->name()), tolerance);
    if (!configured.isEmpty())
        sides << tr("the measurement configuration %1 uses %2").arg(quoted(configuration->name()), configured);
    const auto standards = jobTemplate.standards();
    // Standards are compared with the tolerance first, and with the configuration only if none
    // disagrees. At most one ConditionMismatch is added per run.
    auto standard = ConditionAgreement::firstDisagreeing(standards, tolerance);
    if (!standard)
        standard = ConditionAgreement::firstDisagreeing(standards, configured);
    if (standard) {
        context.add(Kind::ConditionMismatch, Place::Standards, -1,
                    tr("The standard %1 uses %2, while %3.")
                        .arg(quoted(standard->name()), ConditionAgreement::ofStandard(standard),
                             sides.join(tr(" and "))));
    } else if (!tolerance.isEmpty() && !configured.isEmpty() && tolerance != configured) {
        // With no disagreeing standard, the tolerance and the configuration are compared directly,
        // and only when both have a condition.
        context.add(Kind::ConditionMismatch, Place::Tolerances, -1,
                    tr("The default tolerance %1 uses %2, while the measurement configuration %3 uses %4.")
                        .arg(quoted(set->name()), tolerance, quoted(configuration->name()), configured));
    }
}

void TemplateCheck::checkConfiguration(const Context& context)
{
    const auto configuration = context.jobTemplate.measurementConfiguration();
    // Without a configuration there is no instrument to look up, so the check stops here.
    if (!configuration) {
        context.add(Kind::NoConfiguration, Place::Configuration, -1,
                    tr("The template has no measurement configuration."));
        return;
    }
    const QString model = QString::fromStdString(configuration->instrumentModel());
    const auto* manager = vemi::InstrumentManager::instance();
    // When the manager has no instrument for the model, an empty model gets the message that no
    // instrument is named. Otherwise the message uses the manager's display name for the model.
    if (!manager->instrument(model))
        context.add(Kind::DriverMissing, Place::Configuration, -1,
                    model.isEmpty()
                        ? tr("The measurement configuration %1 names no instrument.").arg(quoted(configuration->name()))
                        : tr("The driver of the instrument \"%1\" in the measurement configuration %2 is not "
                             "installed.")
                              .arg(manager->displayName(model), quoted(configuration->name())));
}
