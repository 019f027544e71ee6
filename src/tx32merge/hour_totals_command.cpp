#include "hour_totals_command.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include "command_line.h"
#include "inventory.h"
#include "log_table.h"

namespace tx {

namespace {

constexpr char kOption[] = "hour-totals";

}  // namespace

bool IsHourTotalsCommand(const QStringList& arguments) {
    for (const QString& arg : arguments) {
        if (arg == QLatin1String("--hour-totals") ||
            arg.startsWith(QLatin1String("--hour-totals="))) {
            return true;
        }
    }
    return false;
}

int RunHourTotalsCommand(const QStringList& arguments, std::FILE* out, std::FILE* err) {
    QCommandLineParser parser;
    const QCommandLineOption logOption(QString::fromLatin1(kOption),
                                       QStringLiteral("the finished log"), QStringLiteral("LOG"));
    const QCommandLineOption inventoryOption(
        QStringLiteral("inventory"), QStringLiteral("take cart lengths from this inventory"),
        QStringLiteral("FILE"));
    const QCommandLineOption tlsOption(QStringLiteral("tls"),
                                       QStringLiteral("read the log line by line"));
    parser.addOption(logOption);
    parser.addOption(inventoryOption);
    parser.addOption(tlsOption);
    QStringList withProgram = arguments;
    withProgram.prepend(QStringLiteral("tx32merge"));
    if (!parser.parse(withProgram)) {
        std::fprintf(err, "tx32merge: %s\n%s", qPrintable(parser.errorText()),
                     qPrintable(UsageText()));
        return ExitUsage;
    }
    if (!parser.positionalArguments().isEmpty() || parser.values(logOption).size() != 1 ||
        parser.values(inventoryOption).size() > 1) {
        std::fprintf(err, "tx32merge: --hour-totals takes one LOG and at most one --inventory\n%s",
                     qPrintable(UsageText()));
        return ExitUsage;
    }

    const QString logPath = parser.value(logOption);
    InventoryArray inventory;
    const bool useInventory = parser.isSet(inventoryOption);
    if (useInventory) {
        const QString inventoryPath = parser.value(inventoryOption);
        if (LoadInventory(inventoryPath, inventory) != LoadResult::Loaded) {
            std::fprintf(err, "Error: Unable to load the inventory %s\n",
                         qPrintable(QDir::toNativeSeparators(inventoryPath)));
            return ExitUsage;
        }
        SortInventory(inventory);
    }

    LogTableData data;
    QString error;
    const InventoryArray* lengths = useInventory ? &inventory : nullptr;
    if (!data.load(logPath, parser.isSet(tlsOption), lengths, error)) {
        std::fprintf(err, "Error: %s\n", qPrintable(error));
        return ExitUsage;
    }
    // The load sums the hours with the same lengths while it reads the log.
    const HourTotals& totals = data.hourTotals;
    for (int hour = 0; hour < kHoursPerDay; ++hour) {
        std::fprintf(out, "%s\n", totals.line(hour).c_str());
    }
    for (const RecordProblem& problem : totals.invalidDurations) {
        std::fprintf(err, "%s\n", InvalidDurationText(problem).c_str());
    }
    for (const RecordProblem& problem : totals.skippedRecords) {
        std::fprintf(err, "%s\n", SkippedRecordText(problem).c_str());
    }
    return ExitWritten;
}

}  // namespace tx
