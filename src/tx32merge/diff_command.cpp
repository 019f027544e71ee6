#include "diff_command.h"

#include <QDir>
#include <limits>

#include "log_diff.h"

namespace tx {

bool IsDiffCommand(const QStringList& arguments) {
    return arguments.contains(QStringLiteral("--diff"));
}

int RunDiffCommand(const QStringList& arguments, std::FILE* out, std::FILE* err) {
    QStringList files;
    for (const QString& arg : arguments) {
        if (arg == QLatin1String("--diff")) {
            continue;
        }
        if (arg.startsWith(QLatin1String("--"))) {
            std::fprintf(err, "tx32merge: --diff takes two logs and no option, not %s\n",
                         qPrintable(arg));
            return 2;
        }
        files << arg;
    }
    if (files.size() != 2) {
        std::fputs("tx32merge: --diff needs two logs: --diff OLD NEW\n", err);
        return 2;
    }
    ComparedLog logs[2];
    for (int k = 0; k < 2; ++k) {
        if (!ReadComparedLog(files.at(k), logs[k])) {
            std::fprintf(err, "tx32merge: cannot read the log %s\n",
                         qPrintable(QDir::toNativeSeparators(files.at(k))));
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
