/*
 * Writes one line per call to the given stream after escaping it with UntrustedText; fail adds the
 * program tag and returns kFailed.
 */
#include "app/CommandLineOutput.h"

#include "app/standardsimport/UntrustedText.h"

namespace vemi {

void CommandLineOutput::print(std::FILE* stream, const QString& line)
{
    std::fprintf(stream, "%s\n", qPrintable(UntrustedText::escaped(line)));
}

int CommandLineOutput::fail(std::FILE* err, const QString& message)
{
    print(err, QStringLiteral("qchost: ") + message);
    return kFailed;
}

} // namespace vemi
