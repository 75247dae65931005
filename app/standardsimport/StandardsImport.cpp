/*
 * Turns a CGATS file of colour measurements into colour standards. readFile and readBytes parse
 * the file with CgatsReader and pick the first table with Lab, spectral or XYZ columns. They work
 * out the illuminant and observer from its keywords and collect one Sample per row, with cleaned
 * names and raw values. build then converts each sample to Lab under the chosen condition and to a
 * screen colour. It packs the standards and a library listing them into an AddObjectSet under the
 * given folder path. The StandardsImport object carries the samples, wavelengths, XYZ flag,
 * condition and user notes from the first step to the second.
 */
#include "app/standardsimport/StandardsImport.h"

#include "app/standardsimport/CgatsReader.h"
#include "app/standardsimport/UntrustedText.h"
#include "colour/CieTables.h"
#include "colour/LabToScreen.h"
#include "colour/SpectralToLab.h"
#include "host/domain/ColorimetricCondition.h"
#include "host/domain/ColorStandardsLibrary.h"
#include "host/domain/ObjectId.h"
#include "host/domain/Standard.h"
#include "host/domain/StandardEncoding.h"
#include "host/store/AddObjectSet.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <lcms2.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>

namespace vemi {

namespace {

// Looked up with CgatsTable::column, so the file may spell these in any case and with or without
// underscores. The order here is the order in which the values are stored.
const char* const kLabFields[3] = {"LAB_L", "LAB_A", "LAB_B"};
const char* const kXyzFields[3] = {"XYZ_X", "XYZ_Y", "XYZ_Z"};

// Trailing full stops are stripped so the message ends with exactly one; a cause of "Permission
// denied." gives Cannot import "x.txt": Permission denied.
QString failure(const QString& fileName, QString cause)
{
    while (cause.endsWith(QLatin1Char('.')))
        cause.chop(1);
    return QStringLiteral("Cannot import \"%1\": %2.").arg(fileName, cause);
}

// Numbers as CGATS writes them, whatever the user's locale: "-12.5", "1e-3".
std::optional<double> numberOf(const std::string& text)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    // std::from_chars does not accept a leading '+', so a single one is skipped first. Like
    // from_chars itself, this works the same in every locale.
    if (begin != end && *begin == '+')
        ++begin;
    double value = 0.0;
    const auto [stop, fault] = std::from_chars(begin, end, value);
    // Rejects trailing text ("1.5x" or "50,5"), an empty text or a lone "+", values out of range,
    // and the inf and nan spellings that from_chars would otherwise accept.
    if (fault != std::errc() || stop != end || begin == end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool knowsIlluminant(const std::string& name)
{
    const auto& names = CieTables::illuminantNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

QString knownIlluminants()
{
    QStringList names;
    for (const std::string& name : CieTables::illuminantNames())
        names << QString::fromStdString(name);
    return names.join(QStringLiteral(", "));
}

// What one keyword says of a part of the condition.
struct Naming
{
    std::string keyword;
    std::string name; // "D50", "2"; empty for an illuminant without tables
    QString text;     // as the file writes it
};

// The condition the file's keywords give, part by part, each part as every
// keyword that names it says, the one used first.
struct FileCondition
{
    std::vector<Naming> illuminants;
    std::vector<Naming> observers;

    // The first naming wins because conditionOf adds them in order of precedence:
    // MEASUREMENT_CONDITION first, then the single-purpose keywords, then MEASUREMENT_SOURCE.
    std::optional<std::string> illuminant() const
    {
        return illuminants.empty() ? std::nullopt : std::optional<std::string>(illuminants.front().name);
    }
    std::optional<std::string> observer() const
    {
        return observers.empty() ? std::nullopt : std::optional<std::string>(observers.front().name);
    }
    // A named illuminant without tables, when it is the one used.
    QString fault() const
    {
        // Only the first illuminant can make the import fail. A later keyword naming an illuminant
        // without tables only shows up in disagreements(), because its empty name differs from the
        // first one's.
        if (illuminants.empty() || !illuminants.front().name.empty())
            return {};
        return QStringLiteral("the keyword %1 names the illuminant %2, for which the import has no tables (%3)")
            .arg(QString::fromStdString(illuminants.front().keyword), illuminants.front().text, knownIlluminants());
    }
    // "The keywords disagree on the illuminant: ILLUMINATION_NAME names D65, …; D65 was used."
    QStringList disagreements() const
    {
        QStringList notes;
        const auto check = [&](const std::vector<Naming>& namings, const QString& part) {
            QStringList said;
            bool differ = false;
            for (const Naming& naming : namings) {
                said << QStringLiteral("%1 names %2").arg(QString::fromStdString(naming.keyword), naming.text);
                // Names are compared, not texts, so "1931" and "2" agree. An illuminant without
                // tables has an empty name and so differs from any known one.
                differ = differ || naming.name != namings.front().name;
            }
            if (differ)
                notes << QStringLiteral("The file's keywords disagree on the %1: %2; the import took %3 from %4.")
                             .arg(part, said.join(QStringLiteral(", ")), namings.front().text,
                                  QString::fromStdString(namings.front().keyword));
        };
        check(illuminants, QStringLiteral("illuminant"));
        check(observers, QStringLiteral("observer"));
        return notes;
    }
};

void takeIlluminant(const std::string& keyword, const QString& value, FileCondition& found)
{
    // The lookarounds keep a letter from matching inside a longer word. In "CIE D50" the C and E
    // of CIE are skipped and D50 is taken; in "FLUORESCENT F11" only F11 matches. Values arrive
    // upper-cased from conditionOf, and only the first match in a value is used.
    static const QRegularExpression illuminant(QStringLiteral("(?<![A-Z0-9])(A|B|C|E|D\\d{2}|F\\d{1,2})(?![A-Z0-9])"));
    const QRegularExpressionMatch match = illuminant.match(value);
    if (!match.hasMatch())
        return;
    const std::string name = match.captured(1).toStdString();
    // An illuminant without tables is kept with an empty name but with its text, so fault() can
    // quote it as the file writes it.
    found.illuminants.push_back({keyword, knowsIlluminant(name) ? name : std::string(), match.captured(1)});
}

void takeObserver(const std::string& keyword, const QString& value, FileCondition& found)
{
    // The lookarounds keep "102" or "2.5" from matching, while "2°" does. 1931 and 1964 are taken
    // as the CIE 2° and 10° observers of those years.
    static const QRegularExpression observer(QStringLiteral("(?<![0-9.])(2|10|1931|1964)(?![0-9.])"));
    const QRegularExpressionMatch match = observer.match(value);
    if (!match.hasMatch())
        return;
    const QString angle = match.captured(1);
    const std::string name =
        angle == QLatin1String("1931") ? "2" : angle == QLatin1String("1964") ? "10" : angle.toStdString();
    found.observers.push_back({keyword, name, angle});
}

FileCondition conditionOf(const std::map<std::string, std::string>& keywords)
{
    FileCondition found;
    // Upper-cases the value because the patterns below are case-sensitive.
    const auto value = [&](const char* keyword) -> std::optional<QString> {
        const auto it = keywords.find(keyword);
        if (it == keywords.end())
            return std::nullopt;
        return QString::fromStdString(it->second).toUpper();
    };
    // "D50/2" and the like; other measurement conditions (M0 … M3) name neither.
    if (const auto text = value("MEASUREMENT_CONDITION")) {
        // A letter with up to two digits, a slash, then digits: "D50/2" gives D50 and 2. "M1" has
        // no slash and adds nothing. Each part is still checked by takeIlluminant or takeObserver,
        // so "Z/2" adds only the observer.
        static const QRegularExpression pair(QStringLiteral("^\\s*([A-Z]\\d{0,2})\\s*/\\s*(\\d+)"));
        const QRegularExpressionMatch match = pair.match(*text);
        if (match.hasMatch()) {
            takeIlluminant("MEASUREMENT_CONDITION", match.captured(1), found);
            takeObserver("MEASUREMENT_CONDITION", match.captured(2), found);
        }
    }
    // The order of these keywords is their precedence after MEASUREMENT_CONDITION.
    for (const char* keyword : {"ILLUMINANT", "ILLUMINATION_NAME", "ILLUMINATION", "WEIGHTING_FUNCTION ILLUMINANT"}) {
        if (const auto text = value(keyword))
            takeIlluminant(keyword, *text, found);
    }
    for (const char* keyword : {"OBSERVER", "OBSERVER_ANGLE", "WEIGHTING_FUNCTION OBSERVER"}) {
        if (const auto text = value(keyword))
            takeObserver(keyword, *text, found);
    }
    // Instruments' software sums up its settings in one text:
    // "Illumination=D50 ObserverAngle=2° WhiteBase=Abs Filter=No", in any order,
    // separated by blanks or tabs.
    if (const auto text = value("MEASUREMENT_SOURCE")) {
        // A key is letters and underscores, and a value runs to the next blank, so
        // "ObserverAngle=2°" gives OBSERVERANGLE and "2°". Settings with other keys are passed
        // over.
        static const QRegularExpression setting(QStringLiteral("([A-Z_]+)\\s*=\\s*(\\S+)"));
        for (auto it = setting.globalMatch(*text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const QString key = match.captured(1);
            if (key == QLatin1String("ILLUMINATION") || key == QLatin1String("ILLUMINANT"))
                takeIlluminant("MEASUREMENT_SOURCE", match.captured(2), found);
            else if (key == QLatin1String("OBSERVERANGLE") || key == QLatin1String("OBSERVER"))
                takeObserver("MEASUREMENT_SOURCE", match.captured(2), found);
        }
    }
    return found;
}

// The spectral columns: wavelength and column, ascending by wavelength.
struct SpectralColumns
{
    // Pairs of wavelength in nm and column index. Sorting the pairs orders them by wavelength,
    // then by column.
    std::vector<std::pair<double, int>> columns;
    bool percent = false;
    bool decimal = false;
};

SpectralColumns spectralColumnsOf(const CgatsTable& table)
{
    // Takes names such as SPECTRAL_NM380, spectral_pct_400, SPEC380, SPEC_380 or NM700, with
    // exactly three digits giving the wavelength. Any other field is not spectral.
    static const QRegularExpression spectral(
        QStringLiteral("^(SPECTRAL_NM|SPECTRAL_PCT|SPECTRAL_DEC|SPECTRAL|SPEC_NM|SPEC_?|NM)_?(\\d{3})$"),
                                             QRegularExpression::CaseInsensitiveOption);
    SpectralColumns found;
    for (size_t i = 0; i < table.fields.size(); ++i) {
        const QRegularExpressionMatch match = spectral.match(QString::fromStdString(table.fields[i]));
        if (!match.hasMatch())
            continue;
        found.columns.emplace_back(match.captured(2).toDouble(), int(i));
        const QString kind = match.captured(1).toUpper();
        // One column marked as percent or as factors is enough to mark the whole set.
        found.percent = found.percent || kind == QLatin1String("SPECTRAL_PCT");
        found.decimal = found.decimal || kind == QLatin1String("SPECTRAL_DEC");
    }
    // Puts values in ascending wavelength whatever the column order in the file. Columns naming
    // the same wavelength end up next to each other, which readBytes relies on to spot them.
    std::sort(found.columns.begin(), found.columns.end());
    return found;
}

// The condition XYZ values are taken under when the file names none; see readBytes.
const StandardsImport::Condition kConnectionSpace{"D50", "2"};

// The columns a table's colour values come from: Lab where it has it, else
// spectra, else XYZ.
struct ColourColumns
{
    enum Kind { None, Lab, Spectral, Xyz } kind = None;
    std::vector<int> values; // L, a, b; X, Y, Z; or one per wavelength, ascending
    SpectralColumns spectral;
};

ColourColumns colourColumnsOf(const CgatsTable& table)
{
    ColourColumns found;
    // Returns the three columns in the order of fields, or nothing when any one is missing. A
    // partial Lab set therefore falls through to spectra and then XYZ.
    const auto all = [&](const char* const (&fields)[3]) {
        std::vector<int> columns;
        for (const char* field : fields) {
            if (const int column = table.column(field); column >= 0)
                columns.push_back(column);
        }
        return columns.size() == 3 ? columns : std::vector<int>();
    };
    // Lab has precedence. A table with both Lab and spectra is read from its Lab columns and no
    // conversion is needed.
    if ((found.values = all(kLabFields)).size() == 3) {
        found.kind = ColourColumns::Lab;
        return found;
    }
    found.spectral = spectralColumnsOf(table);
    // At least two wavelengths are needed, so a single spectral-looking column is not taken as a
    // spectrum.
    if (found.spectral.columns.size() >= 2) {
        found.kind = ColourColumns::Spectral;
        for (const auto& [nm, column] : found.spectral.columns)
            found.values.push_back(column);
        return found;
    }
    if ((found.values = all(kXyzFields)).size() == 3)
        found.kind = ColourColumns::Xyz;
    return found;
}

// Why no table will do, with what the first one has instead.
QString missingColourData(const std::vector<CgatsTable>& tables)
{
    // A table naming some but not all of the Lab or XYZ fields is reported first, checking Lab
    // before XYZ.
    for (const CgatsTable& table : tables) {
        for (const auto& fields : {kLabFields, kXyzFields}) {
            const int named = int(table.column(fields[0]) >= 0) + int(table.column(fields[1]) >= 0)
                              + int(table.column(fields[2]) >= 0);
            if (named > 0)
                return QStringLiteral("the data format names some of %1, %2 and %3 but not all")
                    .arg(QLatin1String(fields[0]), QLatin1String(fields[1]), QLatin1String(fields[2]));
        }
    }
    // tables is never empty here, because CgatsReader::read fails when no table holds data. The
    // field list comes from the file, so it is cleaned and escaped before it is shown.
    QStringList fields;
    for (const std::string& field : tables.front().fields)
        fields << QString::fromStdString(field);
    return QStringLiteral("it has no Lab data (LAB_L, LAB_A, LAB_B), no spectral data (SPECTRAL_NM380 …) and no"
                          " XYZ data (XYZ_X, XYZ_Y, XYZ_Z)%1; its fields are %2")
        .arg(tables.size() > 1 ? QStringLiteral(" in any of its %1 tables").arg(tables.size()) : QString(),
             UntrustedText::escaped(UntrustedText::clean(fields.join(QStringLiteral(", ")))));
}

// The word at column of a line of the text, quotes left out. Little CMS
// hands on a value it cannot read as a number mixed with an earlier word
// ("50,5" as "BEGIN_DATA50,5"); a message shows the value as the file has it.
std::optional<std::string> wordOf(const QByteArray& text, int line, int column)
{
    int at = 0;
    for (int current = 1; current < line && at >= 0; ++current)
        at = text.indexOf('\n', at) < 0 ? -1 : text.indexOf('\n', at) + 1;
    if (line <= 0 || at < 0)
        return std::nullopt;
    const int end = text.indexOf('\n', at) < 0 ? text.size() : text.indexOf('\n', at);
    // Splits the line the way CgatsReader's wordsOf does, but drops the quotes, and a # that
    // starts a word ends the line.
    for (int word = 0; at < end && text[at] != '#';) {
        const char c = text[at];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++at;
            continue;
        }
        const bool quoted = c == '"' || c == '\'';
        const int begin = quoted ? at + 1 : at;
        int stop = begin;
        while (stop < end && (quoted ? text[stop] != c : !std::strchr(" \t\r#\"'", text[stop])))
            ++stop;
        // column counts words from 0. That matches the data column, because CgatsReader makes each
        // row stand alone on its line; for "A1 50,5 3", column 1 gives "50,5".
        if (word++ == column)
            return text.mid(begin, stop - begin).toStdString();
        at = quoted && stop < end ? stop + 1 : stop;
    }
    return std::nullopt;
}

// Later samples that repeat an earlier name get the lowest free number.
void numberRepeatedNames(std::vector<StandardsImport::Sample>& samples)
{
    // taken holds every original name, so a generated name never clashes with a later sample's own
    // name. For Red, Red, Red 2 the result is Red, Red 3, Red 2.
    QSet<QString> taken;
    taken.reserve(int(samples.size()));
    for (const auto& sample : samples)
        taken.insert(sample.name);
    // With all names distinct, nothing is renamed.
    if (size_t(taken.size()) == samples.size())
        return; // no name repeats
    QSet<QString> used;
    for (auto& sample : samples) {
        if (!used.contains(sample.name)) {
            used.insert(sample.name);
            continue;
        }
        int number = 2;
        QString candidate;
        do
            candidate = QStringLiteral("%1 %2").arg(sample.name).arg(number++);
        while (taken.contains(candidate) || used.contains(candidate));
        sample.name = candidate;
        used.insert(candidate);
    }
}

// Both with Y = 100 for the perfect white.
std::array<double, 3> labOfXyz(const std::array<double, 3>& xyz, const std::array<double, 3>& white)
{
    // cmsXYZ2Lab takes XYZ on the scale of Y = 1, so both values are divided by 100.
    const cmsCIEXYZ whitePoint = {white[0] / 100.0, white[1] / 100.0, white[2] / 100.0};
    const cmsCIEXYZ colour = {xyz[0] / 100.0, xyz[1] / 100.0, xyz[2] / 100.0};
    cmsCIELab lab;
    cmsXYZ2Lab(&whitePoint, &lab, &colour);
    return {lab.L, lab.a, lab.b};
}

} // namespace

const char* const StandardsImport::kDefaultFolder = "Imported";

StandardsImport::Condition StandardsImport::defaultCondition()
{
    return {"D65", "10"};
}

std::optional<StandardsImport::Condition> StandardsImport::parseCondition(const QString& text)
{
    // "d65 / 10" gives D65 and 10. The observer is not upper-cased. Anything other than exactly
    // one slash, or either part unknown to CieTables, gives nothing.
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 2)
        return std::nullopt;
    const std::string illuminant = parts[0].trimmed().toUpper().toStdString();
    const std::string observer = parts[1].trimmed().toStdString();
    if (!knowsIlluminant(illuminant) || !CieTables::observer(observer))
        return std::nullopt;
    return Condition{illuminant, observer};
}

QStringList StandardsImport::conditionChoices()
{
    // The default comes first, then every illuminant under the 10° observer, then under 2°, each
    // only once.
    QStringList choices{QString::fromStdString(defaultCondition().toString())};
    for (const char* observer : {"10", "2"}) {
        for (const std::string& illuminant : CieTables::illuminantNames()) {
            const QString choice = QString::fromStdString(Condition{illuminant, observer}.toString());
            if (!choices.contains(choice))
                choices << choice;
        }
    }
    return choices;
}

QString StandardsImport::missingConditionParts() const
{
    // Empty when the file names both parts. Otherwise it names the missing part for messages such
    // as "names no observer".
    if (m_namesIlluminant)
        return m_namesObserver ? QString() : QStringLiteral("observer");
    return m_namesObserver ? QStringLiteral("illuminant") : QStringLiteral("illuminant and observer");
}

std::unique_ptr<StandardsImport> StandardsImport::readFile(const QString& path, QString* error)
{
    const QString fileName = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = failure(fileName, file.errorString());
        return nullptr;
    }
    // Checked before readAll, so an oversize file is never loaded into memory.
    if (file.size() > CgatsReader::kMaxFileBytes) {
        *error = failure(fileName, QStringLiteral("the file is larger than %1 MB").arg(CgatsReader::kMaxFileBytes >> 20));
        return nullptr;
    }
    const QByteArray bytes = file.readAll();
    // readAll can stop part way on a read error, so the device's error state is checked before the
    // bytes are used.
    if (file.error() != QFileDevice::NoError) {
        *error = failure(fileName, file.errorString());
        return nullptr;
    }
    return readBytes(bytes, fileName, error);
}

std::unique_ptr<StandardsImport> StandardsImport::readBytes(const QByteArray& bytes, const QString& fileName,
                                                            QString* error)
{
    QString cause;
    const std::optional<std::vector<CgatsTable>> tables = CgatsReader::read(bytes, &cause);
    if (!tables) {
        *error = failure(fileName, cause);
        return nullptr;
    }
    // The first table with colour data; files of several tables often begin
    // with one of device values or of settings.
    size_t chosen = 0;
    ColourColumns columns;
    for (; chosen < tables->size(); ++chosen) {
        columns = colourColumnsOf((*tables)[chosen]);
        if (columns.kind != ColourColumns::None)
            break;
    }
    if (chosen == tables->size()) {
        *error = failure(fileName, missingColourData(*tables));
        return nullptr;
    }
    const CgatsTable& table = (*tables)[chosen];
    // A later table's header may leave to the first what they share.
    std::map<std::string, std::string> keywords = table.keywords;
    // insert keeps keys already present, so the chosen table's own keywords win and the first
    // table's only fill the gaps. When the chosen table is the first, nothing changes.
    keywords.insert(tables->front().keywords.begin(), tables->front().keywords.end());

    const auto text = [&](const std::string& value) {
        // Texts are decoded as UTF-8 only when the whole file is valid UTF-8; otherwise they are
        // read as Latin-1.
        return table.utf8 ? QString::fromStdString(value) : QString::fromLatin1(value.data(), int(value.size()));
    };
    // Names and texts that are kept lose what would act when shown.
    const auto name = [&](const std::string& value) { return UntrustedText::clean(text(value)).trimmed(); };
    // Gives an empty text for a keyword the tables lack.
    const auto keyword = [&](const char* key) {
        const auto it = keywords.find(key);
        return it == keywords.end() ? QString() : name(it->second);
    };

    std::unique_ptr<StandardsImport> import(new StandardsImport);
    import->m_fileName = fileName;
    import->m_libraryName = keyword("DESCRIPTOR");
    // Falls back from DESCRIPTOR to the file name without its last suffix ("ref.v2.txt" gives
    // "ref.v2"), then to a fixed name.
    if (import->m_libraryName.isEmpty())
        import->m_libraryName = QFileInfo(fileName).completeBaseName();
    if (import->m_libraryName.isEmpty())
        import->m_libraryName = QStringLiteral("Imported standards");
    import->m_originator = keyword("ORIGINATOR");
    // chosen counts from 0, and the note counts tables from 1.
    if (tables->size() > 1)
        import->m_notes << QStringLiteral("The file holds %1 tables; table %2, the first with colour data, was"
                                          " imported.")
                               .arg(tables->size())
                               .arg(chosen + 1);

    const FileCondition found = conditionOf(keywords);
    if (const QString fault = found.fault(); !fault.isEmpty()) {
        *error = failure(fileName, fault);
        return nullptr;
    }
    import->m_notes << found.disagreements();
    import->m_namesIlluminant = found.illuminant().has_value();
    import->m_namesObserver = found.observer().has_value();
    import->m_condition = Condition{found.illuminant().value_or(defaultCondition().illuminant),
                                    found.observer().value_or(defaultCondition().observer)};
    import->m_fromXyz = columns.kind == ColourColumns::Xyz;
    // For XYZ, missing parts come from D50/2 instead, and both parts then count as named.
    // CommandLineImport then treats this as the file's own condition and ignores --condition.
    // missingConditionParts() is read before the flags change so the note names what was missing.
    if (import->m_fromXyz && !import->namesCondition()) {
        // XYZ without a condition is that of colour management's connection space.
        const QString missing = import->missingConditionParts();
        import->m_condition = Condition{found.illuminant().value_or(kConnectionSpace.illuminant),
                                        found.observer().value_or(kConnectionSpace.observer)};
        import->m_namesIlluminant = import->m_namesObserver = true;
        import->m_notes << QStringLiteral("The file names no %1 for its XYZ values; they were taken as %2, the"
                                          " condition of colour management's connection space.")
                               .arg(missing, QString::fromStdString(import->m_condition.toString()));
    }

    if (columns.kind == ColourColumns::Spectral) {
        for (const auto& [nm, column] : columns.spectral.columns) {
            // The columns are sorted, so a repeated wavelength sits next to its twin.
            // SPECTRAL_NM400 and NM400 both give 400 and fail here.
            if (!import->m_wavelengths.empty() && import->m_wavelengths.back() == nm) {
                *error = failure(fileName, QStringLiteral("the data format names the wavelength %1 nm twice").arg(nm));
                return nullptr;
            }
            import->m_wavelengths.push_back(nm);
        }
    }

    // Each lookup gives -1 when the column is absent, and cell() then gives an empty text.
    const int nameColumn = table.column("SAMPLE_NAME");
    const int locationColumn = table.column("SAMPLE_LOC");
    const int idColumn = table.column("SAMPLE_ID");
    const auto cell = [&](const std::vector<std::string>& cells, int column) {
        return column >= 0 ? name(cells[size_t(column)]) : QString();
    };
    double largest = 0.0;
    import->m_samples.reserve(table.rows.size());
    for (size_t row = 0; row < table.rows.size(); ++row) {
        const std::vector<std::string>& cells = table.rows[row];
        Sample sample;
        sample.id = cell(cells, idColumn);
        sample.name = cell(cells, nameColumn);
        // The name falls back from SAMPLE_NAME to SAMPLE_LOC, then SAMPLE_ID, then "Sample n" with
        // n counted from 1.
        if (sample.name.isEmpty())
            sample.name = cell(cells, locationColumn);
        if (sample.name.isEmpty())
            sample.name = sample.id.isEmpty() ? QStringLiteral("Sample %1").arg(row + 1) : sample.id;
        std::vector<double> values;
        values.reserve(columns.values.size());
        for (int column : columns.values) {
            // The index is in range, because each row holds one cell per field of the data format.
            const std::optional<double> value = numberOf(cells[size_t(column)]);
            if (!value) {
                // The line is 0 when unknown. The message then leaves it out, and wordOf gives
                // nothing, so the cell as Little CMS handed it is shown.
                const int line = table.rowLines[row];
                *error = failure(fileName, QStringLiteral("sample %1 (\"%2\"%3): %4 is \"%5\", not a number")
                                               .arg(row + 1)
                                               .arg(sample.name, line > 0 ? QStringLiteral(", line %1").arg(line) : QString(),
                                                    QString::fromStdString(table.fields[size_t(column)]),
                                                    UntrustedText::escaped(text(wordOf(bytes, line, column)
                                                                                    .value_or(cells[size_t(column)])))));
                return nullptr;
            }
            values.push_back(*value);
            // The largest value over all samples decides the scale below. It starts at 0, so
            // all-negative values count as small.
            largest = std::max(largest, *value);
        }
        if (columns.kind == ColourColumns::Spectral)
            sample.reflectance = std::move(values);
        else
            sample.lab = {values[0], values[1], values[2]}; // XYZ until build() converts it
        import->m_samples.push_back(std::move(sample));
    }
    // Runs after the name fallbacks, so repeated ids and generated names are numbered as well.
    numberRepeatedNames(import->m_samples);

    // Reflectance comes as factors (0–1) or in percent; fields that do not say
    // which are taken as percent when a value is larger than any factor can be.
    if (import->isSpectral()) {
        // SPECTRAL_PCT in any column forces percent, even alongside SPECTRAL_DEC. Without either,
        // a largest value of 85.3 gives percent, divided by 100, and 0.92 gives factors.
        const bool percent = columns.spectral.percent || (!columns.spectral.decimal && largest > 2.0);
        if (percent) {
            for (Sample& sample : import->m_samples) {
                for (double& value : sample.reflectance)
                    value /= 100.0;
            }
        }
        import->m_notes << QStringLiteral("Lab was computed from the spectra (%1–%2 nm, read as %3).")
                               .arg(import->m_wavelengths.front())
                               .arg(import->m_wavelengths.back())
                               .arg(percent ? QStringLiteral("percent") : QStringLiteral("factors"));
    } else if (import->m_fromXyz) {
        // XYZ comes on the scale of Y = 100 for the perfect white, from some
        // tools on that of 1: values no larger than any of a white can be on
        // the latter are taken as such.
        const bool unit = largest <= 2.0;
        // For example, Y = 0.95 becomes 95, the scale labOfXyz expects.
        if (unit) {
            for (Sample& sample : import->m_samples) {
                for (double& value : sample.lab)
                    value *= 100.0;
            }
        }
        import->m_notes << QStringLiteral("Lab was computed from XYZ (read with Y = %1 for the perfect white).")
                               .arg(unit ? 1 : 100);
    }
    return import;
}

std::shared_ptr<AddObjectSet> StandardsImport::build(const Condition& condition, const QStringList& folderPath,
                                                     QString* error, std::atomic<int>* done,
                                                     const std::atomic<bool>* cancelled) const
{
    const std::string conditionText = condition.toString();
    // Screen colours are always worked out under the 2° observer with the chosen illuminant,
    // whatever observer the Lab values are for.
    const auto toScreen = LabToScreen::create(ColorimetricCondition(condition.illuminant, "2"));
    std::unique_ptr<SpectralToLab> fromSpectrum;
    // For XYZ, the converter over 380 and 780 nm is made only for white(), the white point
    // labOfXyz needs.
    if (isSpectral() || m_fromXyz)
        fromSpectrum = SpectralToLab::create(ColorimetricCondition(condition.illuminant, condition.observer),
                                             isSpectral() ? m_wavelengths : std::vector<double>{380.0, 780.0});
    // Fails when CieTables lacks the condition, for example an illuminant named in the file that
    // parseCondition would not take.
    if (!toScreen || ((isSpectral() || m_fromXyz) && !fromSpectrum)) {
        *error = failure(m_fileName, QStringLiteral("the import has no tables for the condition %1")
                                         .arg(QString::fromStdString(conditionText)));
        return nullptr;
    }

    const std::string origin = "Imported from " + m_fileName.toStdString();
    auto set = std::make_shared<AddObjectSet>("import \"" + m_fileName.toStdString() + "\"");
    AddObjectSet::FolderKey libraryFolder = AddObjectSet::kTopLevel;
    AddObjectSet::FolderKey standardsFolder = AddObjectSet::kTopLevel;
    // Each name in folderPath adds one folder level in two trees, one for libraries and one for
    // standards. The standards then get a further folder named after the library.
    for (const QString& name : folderPath) {
        libraryFolder = set->addFolder(ColorStandardsLibrary::typeId(), libraryFolder, name.toStdString());
        standardsFolder = set->addFolder(Standard::typeId(), standardsFolder, name.toStdString());
    }
    standardsFolder = set->addFolder(Standard::typeId(), standardsFolder, m_libraryName.toStdString());

    // Each standard goes straight into its stored encoding; the library refers
    // to the standards by their ids only.
    std::vector<std::shared_ptr<Standard>> members;
    members.reserve(m_samples.size());
    std::string description;
    QByteArray name;
    for (const Sample& sample : m_samples) {
        // Checked before each sample. A cancelled build gives nothing and leaves *error unset.
        if (cancelled && cancelled->load())
            return nullptr;
        // Spectra and XYZ are converted under the chosen condition. Lab from the file is taken as
        // it stands.
        const std::array<double, 3> lab = isSpectral() ? fromSpectrum->lab(sample.reflectance.data())
                                          : m_fromXyz  ? labOfXyz(sample.lab, fromSpectrum->white())
                                                       : sample.lab;
        const QColor colour = toScreen->convert(lab[0], lab[1], lab[2]);
        description.assign(origin);
        if (!sample.id.isEmpty())
            description.append(", sample ").append(sample.id.toStdString());
        name = sample.name.toUtf8();
        auto member = std::make_shared<Standard>(); // its id is the standard's
        // ids[0] is the member's own id, so the encoded record and the library's list of standards
        // share it. The other three are fresh ids for the parts of the encoding.
        const std::string ids[4] = {member->id(), ObjectId::create(), ObjectId::create(), ObjectId::create()};
        StandardEncoding::Values values;
        values.id = ids[0];
        // values.name views the bytes of name. name is reassigned only in the next pass, after
        // encode below has used the view.
        values.name = std::string_view(name.constData(), size_t(name.size()));
        values.description = description;
        values.displayRGBId = ids[1];
        values.red = colour.red();
        values.green = colour.green();
        values.blue = colour.blue();
        values.appearanceValuesId = ids[2];
        values.labValueId = ids[3];
        values.L = lab[0];
        values.a = lab[1];
        values.b = lab[2];
        values.colorimetricCondition = conditionText;
        set->addEncoded(ids[0], Standard::typeId(), name.toStdString(), StandardEncoding::encode(values),
                        standardsFolder);
        members.push_back(std::move(member));
        // done counts the standards encoded so far, for progress while the build runs.
        if (done)
            ++*done;
    }

    auto library = std::make_shared<ColorStandardsLibrary>();
    library->setName(m_libraryName.toStdString());
    std::string libraryDescription = origin;
    if (!m_originator.isEmpty())
        libraryDescription += " (" + m_originator.toStdString() + ")";
    // The description joins the origin, the originator when the file names one, the number of
    // standards and the condition.
    library->setDescription(libraryDescription + ": " + std::to_string(members.size()) + " standards under "
                            + conditionText + ".");
    library->setStandards(members);
    // The library is added last, after every standard it lists, into the innermost folder of
    // folderPath.
    set->addObject(*library, libraryFolder);
    return set;
}

} // namespace vemi
