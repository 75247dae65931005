/*
 * Finds characters that could change how a shown text reads: C0 and C1 control codes, DEL, and the
 * Unicode bidirectional embedding, override and isolate marks. clean() drops them, and escaped()
 * spells them out.
 */
#include "app/standardsimport/UntrustedText.h"

#include <algorithm>

namespace vemi {

bool UntrustedText::acts(QChar c)
{
    const ushort u = c.unicode();
    return u < 0x20 || (u >= 0x7f && u <= 0x9f) || (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069);
}

QString UntrustedText::clean(const QString& text)
{
    // The usual case, with nothing to leave out, copies nothing.
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return c != QLatin1Char('\t') && acts(c); }))
        return text;
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\t') || !acts(c))
            kept.append(c);
    }
    return kept;
}

QString UntrustedText::escaped(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || !acts(c))
            shown.append(c);
        else if (c.unicode() <= 0xff)
            shown.append(QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0')));
        else
            shown.append(QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')));
    }
    return shown;
}

} // namespace vemi
