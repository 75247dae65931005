/*
 * Defines the plug-in's settings keys as namespace-scope QStrings, built during static
 * initialization.
 */
#include "common/PellamSettingsKeys.h"

namespace vemi {
namespace PellamKeys {

const QString MainSplitterState = QStringLiteral("UI/Pellam/mainSplitterState");
const QString HorizontalSplitterState = QStringLiteral("UI/Pellam/horizontalSplitterState");
const QString QcJobTemplateSplitterState = QStringLiteral("UI/Pellam/qcJobTemplateSplitterState");
const QString SchematicImagePath = QStringLiteral("UI/Pellam/SchematicImagePath");
const QString DialogSplitterState = QStringLiteral("UI/Pellam/dialogSplitterState");

// Group names for the pickers' positions; ObjectPicker writes LastSelectedPath and DispatcherId
// inside one of these groups, so those two are relative keys.
const QString LibraryPathGroup = QStringLiteral("Opal QC/LibraryPath");
const QString StandardPathGroup = QStringLiteral("Opal QC/StandardPath");
const QString TolerancePathGroup = QStringLiteral("Opal QC/TolerancePath");
const QString PropertyPathGroup = QStringLiteral("Opal QC/PropertyPath");
const QString LastSelectedPath = QStringLiteral("LastSelectedPath");
const QString DispatcherId = QStringLiteral("DispatcherId");

} // namespace PellamKeys
} // namespace vemi
