#include "app/standardsimport/CgatsReader.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTextCodec>

#include <lcms2.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace vemi {

namespace {

// A word as Little CMS splits the text: a bare word or a quoted string.
struct Word
{
    int line;
    int begin;
    int end;
    bool quoted;
};

// Splits the text the way Little CMS's scanner does as far as words and lines
// go: blanks separate words, "…" and '…' are strings, # starts a comment that
// runs to the end of the line.
std::vector<Word> wordsOf(const QByteArray& text)
{
    std::vector<Word> words;
    int line = 1;
    int i = 0;
    const int size = text.size();
    while (i < size) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            while (i < size && text[i] != '\n')
                ++i;
        } else if (c == '"' || c == '\'') {
            const int begin = i++;
            while (i < size && text[i] != c && text[i] != '\n')
                ++i;
            words.push_back({line, begin, i < size ? ++i : i, true});
        } else {
            const int begin = i;
            while (i < size && !std::strchr(" \t\r\n#\"'", text[i]))
                ++i;
            words.push_back({line, begin, i, false});
        }
    }
    return words;
}

bool isWord(const QByteArray& text, const Word& word, const char* keyword)
{
    const int length = word.end - word.begin;
    return !word.quoted && length == int(std::strlen(keyword))
           && qstrnicmp(text.constData() + word.begin, keyword, uint(length)) == 0;
}

// Little CMS refuses a table of more than 32,766 rows or fields, or of a
// negative number of them, only with "AllocateDataSet: too much data".
QString problemWithCount(const std::optional<qint64>& count, const char* keyword, const char* what, int line)
{
    if (!count)
        return {};
    const QString where = QStringLiteral("line %1: %2 is %3").arg(line).arg(QLatin1String(keyword)).arg(*count);
    if (*count < 0)
        return QStringLiteral("%1, but a number of %2 cannot be negative").arg(where, QLatin1String(what));
    if (*count > CgatsReader::kMaxTableSize)
        return QStringLiteral("%1, but the import reads at most %2 %3 in a table; split the file into smaller ones")
            .arg(where, QLocale(QLocale::English).toString(CgatsReader::kMaxTableSize), QLatin1String(what));
    return {};
}

// One table of the file as the words lie: where its data format and data
// begin, what its header declares and the line of each row.
struct TableLayout
{
    size_t formatWord = 0; // BEGIN_DATA_FORMAT
    size_t dataWord = 0;   // BEGIN_DATA
    int fieldCount = 0;
    bool declaresFields = false;
    bool declaresRows = false;
    std::vector<int> rowLines;
};

// Little CMS reads the data as one stream of values and deals them out row by
// row, so a row one value short followed by one a value long would shift every
// value in between into the wrong column without complaint. Each line of a
// data block must hold one whole row, and there must be as many rows as
// NUMBER_OF_SETS says. Tools that leave out NUMBER_OF_FIELDS or NUMBER_OF_SETS
// are common; the layout notes which a table lacks, for the counts to be
// supplied from its data format and rows.
std::optional<std::vector<TableLayout>> tableLayoutsOf(const QByteArray& text, const std::vector<Word>& words,
                                                       QString* error)
{
    std::vector<TableLayout> tables;
    size_t i = 0;
    while (i < words.size()) {
        TableLayout table;
        std::optional<qint64> declaredRows;
        int rowsLine = 0;
        std::optional<qint64> declaredFields;
        int fieldsLine = 0;
        // The counts as Little CMS would read them: the word after the keyword, as a whole number.
        const auto noteCounts = [&](size_t at) {
            const bool sets = isWord(text, words[at], "NUMBER_OF_SETS");
            if (!sets && !isWord(text, words[at], "NUMBER_OF_FIELDS"))
                return;
            (sets ? table.declaresRows : table.declaresFields) = true;
            if (at + 1 >= words.size())
                return;
            bool number = false;
            const qint64 count =
                text.mid(words[at + 1].begin, words[at + 1].end - words[at + 1].begin).toLongLong(&number);
            (sets ? declaredRows : declaredFields) = number ? std::optional<qint64>(count) : std::nullopt;
            (sets ? rowsLine : fieldsLine) = words[at].line;
        };
        while (i < words.size() && !isWord(text, words[i], "BEGIN_DATA_FORMAT")) {
            noteCounts(i);
            ++i;
        }
        if (i >= words.size())
            break; // Little CMS names what is missing
        table.formatWord = i;
        for (++i; i < words.size() && !isWord(text, words[i], "END_DATA_FORMAT"); ++i)
            ++table.fieldCount;
        while (i < words.size() && !isWord(text, words[i], "BEGIN_DATA")) {
            noteCounts(i);
            ++i;
        }
        QString problem = problemWithCount(declaredFields, "NUMBER_OF_FIELDS", "fields", fieldsLine);
        if (problem.isEmpty())
            problem = problemWithCount(declaredRows, "NUMBER_OF_SETS", "rows", rowsLine);
        if (!problem.isEmpty()) {
            *error = problem;
            return std::nullopt;
        }
        if (i >= words.size() || table.fieldCount == 0)
            break; // Little CMS names what is missing
        table.dataWord = i++;
        while (i < words.size() && !isWord(text, words[i], "END_DATA")) {
            const int line = words[i].line;
            int count = 0;
            for (; i < words.size() && words[i].line == line && !isWord(text, words[i], "END_DATA"); ++i)
                ++count;
            if (count != table.fieldCount) {
                *error = QStringLiteral("line %1: the row has %2 values, but the data format names %3 fields")
                             .arg(line).arg(count).arg(table.fieldCount);
                return std::nullopt;
            }
            table.rowLines.push_back(line);
        }
        // Without it a file cut short at the end of a line would lose its last rows unnoticed.
        if (i >= words.size()) {
            *error = QStringLiteral("line %1: the data ends without END_DATA; the file may be cut short")
                         .arg(words.back().line);
            return std::nullopt;
        }
        if (declaredRows && *declaredRows != qint64(table.rowLines.size())) {
            *error = QStringLiteral("line %1: NUMBER_OF_SETS is %2, but the data holds %3 rows")
                         .arg(rowsLine).arg(*declaredRows).arg(table.rowLines.size());
            return std::nullopt;
        }
        if (qint64(table.rowLines.size()) > CgatsReader::kMaxTableSize) {
            *error = QStringLiteral("the data holds %1 rows, but the import reads at most %2 rows in a table;"
                                    " split the file into smaller ones")
                         .arg(table.rowLines.size())
                         .arg(QLocale(QLocale::English).toString(CgatsReader::kMaxTableSize));
            return std::nullopt;
        }
        tables.push_back(std::move(table));
        ++i; // END_DATA
    }
    return tables;
}

// The text as Little CMS takes it, lines and their numbers unchanged:
// - It takes only ASCII in bare words; names written in other letters (Grün,
//   赤) are put in quotes, which it reads as they stand.
// - It takes a table only with both counts in its header, which many tools
//   leave out. A missing one is put in front of the section that needs it, on
//   the same line ("NUMBER_OF_FIELDS 8 BEGIN_DATA_FORMAT"): a keyword and its
//   value, counted from the data format and the rows.
QByteArray textForLittleCms(const QByteArray& text, const std::vector<Word>& words,
                            const std::vector<TableLayout>& tables)
{
    std::map<size_t, QByteArray> counts; // before word
    for (const TableLayout& table : tables) {
        if (!table.declaresFields)
            counts[table.formatWord] = "NUMBER_OF_FIELDS " + QByteArray::number(table.fieldCount) + ' ';
        if (!table.declaresRows)
            counts[table.dataWord] = "NUMBER_OF_SETS " + QByteArray::number(qulonglong(table.rowLines.size())) + ' ';
    }
    QByteArray rewritten;
    int copied = 0;
    const auto copyTo = [&](int at) {
        if (rewritten.isNull())
            rewritten.reserve(text.size() + 256);
        rewritten.append(text.constData() + copied, at - copied);
        copied = at;
    };
    for (size_t i = 0; i < words.size(); ++i) {
        const Word& word = words[i];
        if (const auto count = counts.find(i); count != counts.end()) {
            copyTo(word.begin);
            rewritten.append(count->second);
        }
        if (word.quoted)
            continue;
        bool ascii = true;
        for (int at = word.begin; at < word.end && ascii; ++at)
            ascii = static_cast<unsigned char>(text[at]) < 0x80;
        if (ascii)
            continue;
        copyTo(word.begin);
        rewritten.append('"').append(text.constData() + word.begin, word.end - word.begin).append('"');
        copied = word.end;
    }
    if (rewritten.isNull())
        return text;
    copyTo(text.size());
    return rewritten;
}

// Little CMS reports faults through its context's log handler.
struct Messages
{
    QStringList texts;
};

void collect(cmsContext context, cmsUInt32Number, const char* text)
{
    static_cast<Messages*>(cmsGetContextUserData(context))->texts << QString::fromUtf8(text).trimmed();
}

// "<file>: Line 12, Unrecognized character" → "line 12: Unrecognized character"
QString plainMessage(const QString& message)
{
    static const QRegularExpression located(QStringLiteral("Line (\\d+), (.*)$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = located.match(message);
    if (!match.hasMatch())
        return message;
    return QStringLiteral("line %1: %2").arg(match.captured(1), match.captured(2).simplified());
}

struct ContextCloser
{
    void operator()(void* context) const { cmsDeleteContext(static_cast<cmsContext>(context)); }
};
struct TableCloser
{
    void operator()(void* handle) const { cmsIT8Free(static_cast<cmsHANDLE>(handle)); }
};

// dataRows: the rows the data section holds; NUMBER_OF_SETS may claim any number.
void readTable(cmsHANDLE handle, cmsUInt32Number index, CgatsTable& table, size_t dataRows)
{
    cmsIT8SetTable(handle, index);
    char** names = nullptr;
    const cmsUInt32Number keywordCount = cmsIT8EnumProperties(handle, &names);
    for (cmsUInt32Number i = 0; i < keywordCount; ++i) {
        const char* value = cmsIT8GetProperty(handle, names[i]);
        table.keywords[QByteArray(names[i]).toUpper().toStdString()] = value ? value : "";
    }
    // WEIGHTING_FUNCTION "ILLUMINANT, D50" and "OBSERVER, 2" are pairs that
    // Little CMS keeps under the keyword; each is kept as "WEIGHTING_FUNCTION ILLUMINANT".
    for (const char* part : {"ILLUMINANT", "OBSERVER"}) {
        if (const char* value = cmsIT8GetPropertyMulti(handle, "WEIGHTING_FUNCTION", part))
            table.keywords[std::string("WEIGHTING_FUNCTION ") + part] = value;
    }
    char** fields = nullptr;
    const int fieldCount = cmsIT8EnumDataFormat(handle, &fields);
    for (int i = 0; i < fieldCount; ++i)
        table.fields.emplace_back(fields[i] ? fields[i] : "");
    const double declaredRows = cmsIT8GetPropertyDbl(handle, "NUMBER_OF_SETS");
    const int rowCount = declaredRows > 0 ? int(std::min(declaredRows, double(dataRows))) : 0;
    table.rows.reserve(size_t(rowCount));
    for (int row = 0; row < rowCount; ++row) {
        std::vector<std::string> cells;
        cells.reserve(size_t(fieldCount));
        for (int column = 0; column < fieldCount; ++column) {
            const char* cell = cmsIT8GetDataRowCol(handle, row, column);
            cells.emplace_back(cell ? cell : "");
        }
        table.rows.push_back(std::move(cells));
    }
}

bool isUtf8(const QByteArray& bytes)
{
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0;
}

} // namespace

std::optional<std::vector<CgatsTable>> CgatsReader::read(QByteArray bytes, QString* error)
{
    // Little CMS asserts on an empty buffer, which ends the program.
    if (bytes.isEmpty()) {
        *error = QStringLiteral("the file is empty, so not a CGATS file");
        return std::nullopt;
    }
    if (bytes.contains('\0')) {
        *error = QStringLiteral("it is not a text file, so not a CGATS file");
        return std::nullopt;
    }
    // Editors and tools on Windows start UTF-8 text with a byte order mark,
    // which Little CMS would take as part of the first word.
    if (bytes.startsWith("\xef\xbb\xbf"))
        bytes.remove(0, 3);
    const std::vector<Word> words = wordsOf(bytes);
    const auto layouts = tableLayoutsOf(bytes, words, error);
    if (!layouts)
        return std::nullopt;
    const QByteArray text = textForLittleCms(bytes, words, *layouts);

    Messages messages;
    std::unique_ptr<void, ContextCloser> context(cmsCreateContext(nullptr, &messages));
    if (!context) {
        *error = QStringLiteral("Little CMS could not start");
        return std::nullopt;
    }
    const auto lcms = static_cast<cmsContext>(context.get());
    cmsSetLogErrorHandlerTHR(lcms, collect);
    std::unique_ptr<void, TableCloser> handle(
        text.isEmpty() ? nullptr : cmsIT8LoadFromMem(lcms, text.constData(), cmsUInt32Number(text.size())));
    // Little CMS may hand back a half-read table after a fault; any message is a failure.
    if (!messages.texts.isEmpty()) {
        *error = plainMessage(messages.texts.first());
        return std::nullopt;
    }
    if (!handle) {
        *error = QStringLiteral("it is not a CGATS file");
        return std::nullopt;
    }

    const bool utf8 = isUtf8(bytes);
    std::vector<CgatsTable> tables(std::min<size_t>(cmsIT8TableCount(handle.get()), layouts->size()));
    for (size_t i = 0; i < tables.size(); ++i) {
        CgatsTable& table = tables[i];
        readTable(handle.get(), cmsUInt32Number(i), table, (*layouts)[i].rowLines.size());
        if (!messages.texts.isEmpty()) {
            *error = plainMessage(messages.texts.first());
            return std::nullopt;
        }
        table.rowLines = (*layouts)[i].rowLines;
        table.rowLines.resize(table.rows.size(), 0);
        table.utf8 = utf8;
    }
    const auto holdsData = [](const CgatsTable& table) { return !table.fields.empty() && !table.rows.empty(); };
    if (std::none_of(tables.begin(), tables.end(), holdsData)) {
        *error = QStringLiteral("it holds no data table (BEGIN_DATA_FORMAT … END_DATA), so it is not a CGATS file"
                                " of measurements");
        return std::nullopt;
    }
    return tables;
}

} // namespace vemi
