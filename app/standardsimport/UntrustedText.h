#pragma once

#include <QString>

namespace vemi {

// Text that comes from a file the user picked, and so may carry characters
// that act instead of showing: terminal escape sequences (ESC, CSI and the
// rest of C0 and C1), a carriage return that writes over a line, and the
// bidirectional overrides that show a name reversed.
class UntrustedText
{
public:
    // For names and texts that are kept: without C0 and C1 control characters
    // (tab aside), DEL and bidirectional embeddings, overrides and isolates.
    static QString clean(const QString& text);
    // For messages shown or printed: those characters written out as \x1b or
    // \u202e, so that they show and do nothing; line feed and tab stay.
    static QString escaped(const QString& text);

private:
    static bool acts(QChar c);
};

} // namespace vemi
