/*
 * Shows, in a rich-text label, a summary of the object behind a tree entry. describe turns a
 * standard into its Lab values and condition, and a tolerance set into one line per tolerance.
 * showObject wraps that text in an HTML table, led by a colour swatch when a standard has a
 * display colour. showEntry finds the entry in the model and, when its object is not loaded, asks
 * the model to load it. m_wanted holds the serial of the entry last asked for, so a load that
 * finishes after another entry was chosen is ignored.
 */
#include "host/widgets/PickerDetails.h"

#include "host/client/ToleranceFactory.h"
#include "host/domain/ColorimetricCondition.h"
#include "host/domain/LabToleranceBase.h"
#include "host/domain/LabValue.h"
#include "host/domain/RGBValue.h"
#include "host/domain/Standard.h"
#include "host/domain/ToleranceSet.h"
#include "host/widgets/DirEntryTreeModel.h"
#include "host/widgets/UIHelper.h"

#include <QPointer>

namespace vemi {

namespace {

QString standardText(const Standard& standard)
{
    // With no Lab value, a fixed message is shown in place of the numbers.
    const auto lab = standard.labValue();
    if (!lab)
        return PickerDetails::tr("No Lab values.");
    // Each component is written fixed-point with two decimals, so 52.3 becomes "52.30"; the
    // colorimetric condition string follows after a wider gap.
    return PickerDetails::tr("L* %1   a* %2   b* %3   %4")
        .arg(lab->L(), 0, 'f', 2)
        .arg(lab->a(), 0, 'f', 2)
        .arg(lab->b(), 0, 'f', 2)
        .arg(QString::fromStdString(lab->colorimetricCondition()));
}

QString toleranceSetText(const std::shared_ptr<ToleranceSet>& set)
{
    QStringList lines;
    // The set built by the factory is listed when there is one; when the factory returns null, the
    // set's own tolerances are listed instead.
    const auto built = ToleranceFactory::toleranceFactory()->buildToleranceSet(set);
    for (const auto& tolerance : built ? built->tolerances() : set->tolerances()) {
        // Only Lab-based tolerances have a condition; for the others the third argument is empty
        // and the line ends at the limit.
        const auto lab = std::dynamic_pointer_cast<LabToleranceBase>(tolerance);
        const auto condition = lab ? lab->colorimetricCondition() : nullptr;
        lines << PickerDetails::tr("%1 ≤ %2%3")
                     .arg(QString::fromStdString(tolerance->method()))
                     .arg(tolerance->limit())
                     .arg(condition ? QStringLiteral("   ") + QString::fromStdString(condition->toString()) : QString());
    }
    // The lines are joined by newlines, which showObject turns into HTML line breaks.
    return lines.isEmpty() ? PickerDetails::tr("No tolerances.") : lines.join(QLatin1Char('\n'));
}

} // namespace

PickerDetails::PickerDetails(QWidget* parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("pickerDetails"));
    setTextFormat(Qt::RichText);
    setWordWrap(true);
}

QString PickerDetails::describe(const std::shared_ptr<NamedObject>& object)
{
    if (const auto* standard = dynamic_cast<const Standard*>(object.get()))
        return standardText(*standard);
    if (const auto set = std::dynamic_pointer_cast<ToleranceSet>(object))
        return toleranceSetText(set);
    return QString();
}

void PickerDetails::showEntry(DirEntryTreeModel* model, const QModelIndex& index)
{
    clear();
    auto* node = dynamic_cast<DirEntryTreeModel::DirEntryNode*>(model->nodeFromIndex(index));
    // A folder, an entry never stored, or a node of another type leaves the label empty; m_wanted
    // is reset to 0 so a load still pending for an earlier entry is dropped.
    if (!node || node->isFolder() || !node->isSaved()) {
        m_wanted = 0;
        return;
    }
    m_wanted = node->serial();
    if (node->object())
        return showObject(node->object());
    // The serial is copied into the callback so that it can be compared with m_wanted as it stands
    // when the load finishes.
    const quint64 serial = m_wanted;
    model->loadObject(node, [this, self = QPointer<PickerDetails>(this), model, serial](bool ok) {
        // The QPointer is tested first, because the widget may have been destroyed before the
        // callback runs, and then m_wanted must not be read.
        if (!self || !ok || serial != m_wanted)
            return;
        // The node is found again by its serial rather than through the pointer held when loading
        // began.
        if (auto* loaded = model->findBySerial(serial))
            showObject(loaded->object());
    });
}

// A swatch of the standard's display colour, then the text.
void PickerDetails::showObject(const std::shared_ptr<NamedObject>& object)
{
    const QString text = describe(object);
    // An object that describe knows nothing about leaves the label empty.
    if (text.isEmpty())
        return clear();
    QString swatch;
    const auto* standard = dynamic_cast<const Standard*>(object.get());
    if (standard && standard->displayRGB())
        swatch = QStringLiteral("<td width=\"28\" bgcolor=\"%1\">&nbsp;</td><td width=\"6\"></td>")
                     .arg(UIHelper::toColor(*standard->displayRGB()).name());
    // The text is escaped before newlines become <br>, so '<' or '&' in a name shows as typed;
    // escaping afterwards would print the <br> tags as text.
    setText(QStringLiteral("<table><tr>%1<td>%2</td></tr></table>")
                .arg(swatch, text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
}

} // namespace vemi
