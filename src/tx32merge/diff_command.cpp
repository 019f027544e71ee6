/*
 * Compares two DCS logs. It reads both first, stopping with status 2 at the first one that cannot
 * be read. It then prints the summary line and the full listing of differences as one block
 * written in a single call.
 */
#include "diff_command.h"

#include <QDir>
#include <limits>

#include "report/log_diff.h"

namespace tx {

int RunDiffCommand(const QString& oldLog, const QString& newLog, std::FILE* out, std::FILE* err) {
    const QString files[2] = {oldLog, newLog};
    ComparedLog logs[2];
    for (int k = 0; k < 2; ++k) {
        QString reason;
        if (!ReadComparedLog(files[k], logs[k], &reason)) {
            std::fprintf(err, "tx32merge: cannot read the log %s: %s\n",
                         qPrintable(QDir::toNativeSeparators(files[k])), qPrintable(reason));
            return 2;
        }
    }
    const LogDiff diff = DiffLogs(logs[0], logs[1]);
    std::string text = DiffSummary(diff) + "\n";
    for (const std::string& line :
         DiffListing(diff, logs[0], logs[1], std::numeric_limits<std::size_t>::max())) {
        text += line;
        text += '\n';
    }
    std::fwrite(text.data(), 1, text.size(), out);
    return diff.identical() ? 0 : 1;
}

}  // namespace tx
