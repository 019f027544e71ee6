// The options of tx32merge as one table: each row names an option, says where --help lists it
// and what it does to the command line. QCommandLineParser reads the arguments (both
// "--opt value" and "--opt=value"); the rows' handlers then fill the CommandLine, and the checks
// at the end refuse combinations that make no command. A new option is one row and its handler.

#include <QCommandLineParser>
#include <algorithm>
#include <vector>

#include "command_line.h"

namespace tx {
namespace {

// Where --help lists an option.
enum class Section { Station, Manual, HourTotals, Compare, Watch, History, Common };

// Which kind of command an option belongs to; --hour-totals, --diff, --status and --watch take
// only their own options.
enum Use : unsigned {
    // Bit flags combined per row. ParseCommandLine tests "use & ForX" to see whether an option may
    // go with command X.
    ForMerge = 1,
    ForHourTotals = 2,
    ForDiff = 4,
    ForStatus = 8,
    ForWatch = 16,
    ForHistory = 32,  // --history and --restore
    // ForAll leaves out ForWatch and ForHistory. A row marked ForAll is therefore refused with
    // --watch, --history and --restore unless it adds those bits, as --tls adds ForWatch.
    ForAll = ForMerge | ForHourTotals | ForDiff | ForStatus
};

// One occurrence of an option: its value (empty for a switch) and the day relative dates count
// from.
struct Occurrence {
    // Handlers of switches receive an empty value; only the row's handler gives the value meaning.
    QString value;
    // The "today" passed to ParseCommandLine, so relative dates can be tested against a fixed day.
    QDate today;
};

// Fills the command line from one occurrence of the option. Returns false with error set when
// the value is refused. An option that takes two values (--opt A B) gets A as its value and takes
// B from the front of cl.positional; arguments left there afterwards are refused.
using OptionHandler = bool (*)(CommandLine& cl, const Occurrence& given, QString& error);

// ParseCommandLine and HelpLines both walk these rows, so one row drives the parsing, the checks
// and the --help listing of an option.
struct OptionRow {
    const char* longName;
    char shortName;         // 0: none
    const char* valueName;  // nullptr: a switch without a value
    Section section;
    unsigned use;
    const char* help;  // a '\n' continues the description on the next line
    OptionHandler apply;
};

// Only lowercase "yes" and "no" are accepted; "Yes" or "y" is refused with the value named.
bool SetAnswer(CommandLine& cl, const Occurrence& given, QString& error) {
    const QString& value = given.value;
    if (value == QLatin1String("yes")) {
        cl.answer = MessageAnswer::Yes;
    } else if (value == QLatin1String("no")) {
        cl.answer = MessageAnswer::No;
    } else {
        error = QStringLiteral("--answer takes yes or no, not %1").arg(value);
        return false;
    }
    return true;
}

bool SetMusicSystem(CommandLine& cl, const Occurrence& given, QString& error) {
    const QString& value = given.value;
    bool ok = false;
    // The number is stored even when it is refused, but the parse then fails as a whole, so a
    // refused value is never used.
    cl.manualChoices.musicSystem = value.toInt(&ok);
    if (!ok || cl.manualChoices.musicSystem < Selector ||
        cl.manualChoices.musicSystem > Results98) {
        error = QStringLiteral("--music-system takes a number from 0 to 6, not %1").arg(value);
        return false;
    }
    // Kept apart from the number because 0 (Selector) is a valid choice and cannot mark the option
    // as left out.
    cl.musicSystemGiven = true;
    return true;
}

bool SetFormat(CommandLine& cl, const Occurrence& given, QString& error) {
    // "text" is accepted and leaves tsv false, the default. Any other word is refused.
    if (given.value == QLatin1String("tsv")) {
        cl.tsv = true;
    } else if (given.value != QLatin1String("text")) {
        error = QStringLiteral("--format takes text or tsv, not %1").arg(given.value);
        return false;
    }
    return true;
}

// A whole number from low to high for the option named.
bool ReadWhole(const Occurrence& given, const char* option, int low, int high, int& to,
               QString& error) {
    // A non-number such as "7.5" or "ten" fails toInt. For example, "--days 0" against 1..366
    // gives "--days takes a whole number from 1 to 366, not 0", and to is left unchanged on any
    // failure.
    bool ok = false;
    const int value = given.value.toInt(&ok);
    if (!ok || value < low || value > high) {
        error = QStringLiteral("--%1 takes a whole number from %2 to %3, not %4")
                    .arg(QLatin1String(option))
                    .arg(low)
                    .arg(high)
                    .arg(given.value);
        return false;
    }
    to = value;
    return true;
}

bool SetDate(CommandLine& cl, const Occurrence& given, QString& error) {
    // A single day comes back with first and last equal, so lastDate == date marks a one-day run
    // for IsBatch and the single-day checks.
    const std::optional<DateRange> days = ParseDateSpec(given.value, given.today, error);
    if (!days) {
        return false;
    }
    cl.date = days->first;
    cl.lastDate = days->last;
    return true;
}

// The handlers of options that only store their value or switch something on.
#define TX_SET(member)                                       \
    [](CommandLine& cl, const Occurrence& given, QString&) { \
        member = given.value;                                \
        return true;                                         \
    }
// Also used to switch something off: --keep-open-avails sets skipOpenAvails to false.
#define TX_FLAG(member, to)                            \
    [](CommandLine& cl, const Occurrence&, QString&) { \
        member = to;                                   \
        return true;                                   \
    }

// The table is built once on first use. Its order matters in three ways: options[i] in
// ParseCommandLine belongs to rows[i], handlers run in row order rather than argument order, and
// --help lists each section in this order.
const std::vector<OptionRow>& OptionTable() {
    static const std::vector<OptionRow> rows = {
        {"station", 0, "CALLS", Section::Station, ForMerge | ForStatus | ForWatch | ForHistory,
         "the station to merge, by its call letters; ALL or a comma\n"
         "list (CALLS,CALLS...) for many stations",
         TX_SET(cl.station)},
        {"date", 0, "DAY", Section::Station, ForMerge | ForStatus | ForWatch | ForHistory,
         "the day to merge (also of --manual); FROM..TO for every\nday of a range", SetDate},
        {"skip-merged", 0, nullptr, Section::Station, ForMerge,
         "a day whose output log is already there is not merged\n"
         "again; it counts as \"already merged\", not as a failure",
         TX_FLAG(cl.skipMerged, true)},
        {"only-stale-or-missing", 0, nullptr, Section::Station, ForMerge,
         "merge only the days whose output log is missing or older\n"
         "than its music log, traffic log or the inventory",
         TX_FLAG(cl.onlyStaleOrMissing, true)},

        {"manual", 0, nullptr, Section::Manual, ForMerge,
         "merge the files named by the options below instead of a\nconfigured station",
         TX_FLAG(cl.manual, true)},
        {"music-system", 0, "N", Section::Manual, ForMerge, "the music scheduling system (below)",
         SetMusicSystem},
        {"music", 0, "FILE", Section::Manual, ForMerge, "the music log",
         TX_SET(cl.manualChoices.musicFile)},
        {"traffic", 0, "FILE", Section::Manual, ForMerge,
         "the traffic log; without it no traffic is merged", TX_SET(cl.manualChoices.trafficFile)},
        {"inventory", 0, "FILE", Section::Manual, ForAll,
         "the audio inventory to check against; without it\n"
         "nothing is checked (with --hour-totals: the cart lengths)",
         TX_SET(cl.manualChoices.inventoryFile)},
        {"output-dir", 0, "DIR", Section::Manual, ForMerge, "where the output log is written",
         TX_SET(cl.manualChoices.outputDirectory)},
        {"target-stn", 0, "C", Section::Manual, ForMerge,
         "the target station character of the output log's name",
         TX_SET(cl.manualChoices.targetStation)},
        {"work-dir", 0, "DIR", Section::Manual, ForMerge,
         "where the report Error00.txt is written (default:\nwhere the debug copies go)",
         TX_SET(cl.manualChoices.workDirectory)},
        {"macro-convert", 0, nullptr, Section::Manual, ForMerge,
         "convert cart macros in every hour, not only in\nvoice-tracked ones",
         TX_FLAG(cl.manualChoices.macroConvert, true)},
        {"keep-log-notes", 0, nullptr, Section::Manual, ForMerge,
         "keep the log notes of voice-tracked hours", TX_FLAG(cl.manualChoices.keepLogNotes, true)},
        {"keep-open-avails", 0, nullptr, Section::Manual, ForMerge, "keep open avails",
         TX_FLAG(cl.manualChoices.skipOpenAvails, false)},
        {"keep-log-desc", 0, nullptr, Section::Manual, ForMerge,
         "keep the log's descriptions instead of the inventory's",
         TX_FLAG(cl.manualChoices.keepLogDesc, true)},

        {"hour-totals", 0, "LOG", Section::HourTotals, ForHourTotals,
         "print the 24 hour totals of a finished log; merges\nnothing",
         [](CommandLine& cl, const Occurrence& given, QString&) {
             // Only the log is set here. The inventory and the line-by-line switch are filled in
             // after every handler has run, since those options store their values elsewhere.
             cl.hourTotals.emplace().log = given.value;
             return true;
         }},

        {"explain", 0, nullptr, Section::Compare, ForMerge,
         "with a station (or manual) merge's options: a dry run that\n"
         "writes nothing and prints where each record came from",
         TX_FLAG(cl.explain, true)},
        {"format", 0, "text|tsv", Section::Compare, ForMerge,
         "how --explain prints: aligned text (default) or\ntab-separated", SetFormat},
        {"diff", 0, "OLD NEW", Section::Compare, ForDiff,
         "compare two DCS logs as a re-merge does; merges nothing",
         [](CommandLine& cl, const Occurrence& given, QString&) {
             // NEW is not taken here; ParseCommandLine takes it from the positional arguments once
             // the argument count has been checked.
             cl.diffOld = given.value;
             return true;
         }},
        {"status", 0, nullptr, Section::Compare, ForStatus,
         "print which days are ready, merged or stale (--station\n"
         "default ALL, --date default today); merges nothing",
         TX_FLAG(cl.status, true)},

        {"watch", 0, nullptr, Section::Watch, ForWatch,
         "merge each day of the coming days as soon as its sources\n"
         "are complete and settled, and again when one changes; runs\n"
         "until stopped (--station default ALL; --date: those days\n"
         "instead of the coming ones)",
         TX_FLAG(cl.watch, true)},
        {"days", 0, "N", Section::Watch, ForWatch,
         "the days watched: today and the N-1 after it (default 7)",
         [](CommandLine& cl, const Occurrence& given, QString& error) {
             // The same ceiling as a batch range, so watched days never outnumber what one call
             // may merge.
             return ReadWhole(given, "days", 1, kMaxBatchDays, cl.watchDays, error);
         }},
        {"settle", 0, "SECONDS", Section::Watch, ForWatch,
         "how long a source must keep its size and time before it\n"
         "is read (default 10)",
         [](CommandLine& cl, const Occurrence& given, QString& error) {
             // Zero is allowed here, while a poll period must be at least one second.
             return ReadWhole(given, "settle", 0, 3600, cl.watchSettleSeconds, error);
         }},
        {"poll", 0, "SECONDS", Section::Watch, ForWatch,
         "look at every folder this often, whatever the system's\n"
         "change notices say (network folders; default 30)",
         [](CommandLine& cl, const Occurrence& given, QString& error) {
             return ReadWhole(given, "poll", 1, 3600, cl.watchPollSeconds, error);
         }},

        {"history", 0, nullptr, Section::History, ForHistory,
         "list the kept (replaced) versions of a station's output\n"
         "log for one day, newest first, each against the log now",
         TX_FLAG(cl.history, true)},
        {"restore", 0, "VERSION", Section::History, ForHistory,
         "make a kept version the station's output log again; the\n"
         "log it replaces is kept, so restoring that one undoes it",
         [](CommandLine& cl, const Occurrence& given, QString&) {
             // The version text is passed on unchecked; the restore command decides whether it
             // names a kept version.
             cl.restoreVersion = given.value;
             return true;
         }},

        {"ini", 0, "FILE", Section::Common, ForMerge | ForStatus | ForWatch | ForHistory,
         "the settings file to use instead of the usual location", TX_SET(cl.iniFile)},
        {"answer", 0, "yes|no", Section::Common, ForMerge,
         "the answer to every operator question (default: ask on a\n"
         "terminal, otherwise no)",
         SetAnswer},
        {"debug", 0, nullptr, Section::Common, ForMerge | ForWatch,
         "save the debug copies OutLog01.TXT to OutLog03.TXT", TX_FLAG(cl.options.Debug, true)},
        {"tls", 0, nullptr, Section::Common, ForAll | ForWatch,
         "read the traffic log (or the --hour-totals log) line\nby line",
         TX_FLAG(cl.options.TLSpecial, true)},
        {"mls", 0, nullptr, Section::Common, ForMerge | ForWatch, "read the music log line by line",
         TX_FLAG(cl.options.MLSpecial, true)},
        {"more", 0, nullptr, Section::Common, ForMerge | ForWatch,
         "extended reporting: skipped open avails are listed in the\nerror report",
         TX_FLAG(cl.options.MoreInfo, true)},
        {"help", 'h', nullptr, Section::Common, ForAll, "print this help and exit",
         TX_FLAG(cl.help, true)},
        {"version", 'V', nullptr, Section::Common, ForAll, "print the version and exit",
         TX_FLAG(cl.version, true)},
    };
    return rows;
}

#undef TX_SET
#undef TX_FLAG

// The short name comes first, as QCommandLineOption expects a list of names. The parser then
// reports whichever name was typed, so ParseCommandLine matches both names of a row.
QStringList NamesOf(const OptionRow& row) {
    QStringList names;
    if (row.shortName != 0) {
        names << QString(QLatin1Char(row.shortName));
    }
    names << QString::fromLatin1(row.longName);
    return names;
}

// Example: "  --station CALLS" is 17 characters, and 17 + 2 <= 22, so it is padded to column 22
// with the description on the same line. "  --only-stale-or-missing" is 25 characters, so the
// description starts on the next line after 22 spaces. The +2 keeps at least two spaces before a
// description.
QString HelpLines(Section section) {
    constexpr qsizetype kDescriptionColumn = 22;
    const QString indent(kDescriptionColumn, QLatin1Char(' '));
    QString text;
    for (const OptionRow& row : OptionTable()) {
        if (row.section != section) {
            continue;
        }
        QString name = QStringLiteral("  ");
        if (row.shortName != 0) {
            name += QStringLiteral("-%1, ").arg(QLatin1Char(row.shortName));
        }
        name += QStringLiteral("--") + QLatin1String(row.longName);
        if (row.valueName != nullptr) {
            name += QLatin1Char(' ') + QLatin1String(row.valueName);
        }
        text += name.size() + 2 <= kDescriptionColumn ? name.leftJustified(kDescriptionColumn)
                                                      : name + QLatin1Char('\n') + indent;
        // Each '\n' in a row's help starts a new line indented to the description column.
        text +=
            QString::fromLatin1(row.help).replace(QLatin1String("\n"), QLatin1Char('\n') + indent);
        text += QLatin1Char('\n');
    }
    return text;
}

// Qt's parser reads "-station" as the short options s, t, a, ... and names each letter. A
// single-dash argument in an option's place is refused whole instead, unless it is made of short
// options only ("-h", "-hV"); a long option's name after one dash is suggested with two.
// Returns the problem, or an empty text when there is none.
QString SingleDashProblem(const QStringList& arguments) {
    const std::vector<OptionRow>& rows = OptionTable();
    const auto row = [&](QStringView name) -> const OptionRow* {
        for (const OptionRow& r : rows) {
            if (name == QLatin1String(r.longName)) {
                return &r;
            }
        }
        return nullptr;
    };
    const auto isShortOption = [&](QChar c) {
        return std::any_of(rows.begin(), rows.end(), [c](const OptionRow& r) {
            return r.shortName != 0 && c == QLatin1Char(r.shortName);
        });
    };
    // Set after a long option that takes a value, so its value is skipped even when it starts with
    // a dash. A "--name=value" form never sets it, because "name=value" matches no row.
    bool valueNext = false;
    for (const QString& argument : arguments) {
        if (valueNext) {
            valueNext = false;  // the value of the option before it, whatever it looks like
            continue;
        }
        // A lone "--" ends option parsing, so nothing after it is checked.
        if (argument == QLatin1String("--")) {
            break;  // the rest are not options
        }
        if (argument.startsWith(QLatin1String("--"))) {
            const OptionRow* given = row(QStringView(argument).mid(2));
            valueNext = given != nullptr && given->valueName != nullptr;
            continue;
        }
        // One- and two-character arguments such as "-h" or "-x", and arguments not starting with a
        // dash, are left to Qt's own handling.
        if (argument.size() < 3 || argument[0] != QLatin1Char('-')) {
            continue;
        }
        const QStringView letters = QStringView(argument).mid(1);
        // Arguments made only of known short letters, such as "-hV", are legitimate bundles and
        // are passed through.
        if (std::all_of(letters.begin(), letters.end(), isShortOption)) {
            continue;
        }
        // When there is no '=', indexOf gives -1 and left keeps the whole name. For example,
        // "-station=KABC" yields "Unknown option '-station'. Did you mean '--station'?".
        const QStringView name = letters.left(letters.indexOf(QLatin1Char('=')));
        QString problem =
            QStringLiteral("Unknown option '%1'.").arg(argument.section(QLatin1Char('='), 0, 0));
        if (row(name) != nullptr) {
            problem += QStringLiteral(" Did you mean '--%1'?").arg(name);
        }
        return problem;
    }
    return {};
}

}  // namespace

// The section headings follow the Section values, so a row's section decides where its option
// shows up below.
QString UsageText() {
    return QStringLiteral(
               "Usage:\n"
               "  tx32merge --station CALLS --date YYYY-MM-DD [common options]\n"
               "  tx32merge --station ALL|CALLS,CALLS... --date DAY|FROM..TO [--skip-merged]\n"
               "            [common options]\n"
               "  tx32merge --manual --date YYYY-MM-DD --music-system N --music FILE\n"
               "            --output-dir DIR --target-stn C [--traffic FILE] [--inventory FILE]\n"
               "            [--work-dir DIR] [--macro-convert] [--keep-log-notes]\n"
               "            [--keep-open-avails] [--keep-log-desc] [common options]\n"
               "  tx32merge --hour-totals LOG [--inventory FILE] [--tls]\n"
               "  tx32merge --explain [--format text|tsv] (a station or manual merge's options)\n"
               "  tx32merge --diff OLD NEW\n"
               "  tx32merge --status [--station ALL|CALLS,...] [--date DAY|FROM..TO]\n"
               "            [--ini FILE]\n"
               "  tx32merge --watch [--station ALL|CALLS,...] [--days N | --date DAY|FROM..TO]\n"
               "            [--settle SECONDS] [--poll SECONDS] [--ini FILE]\n"
               "  tx32merge --history --station CALLS --date DAY [--ini FILE]\n"
               "  tx32merge --restore VERSION --station CALLS --date DAY [--ini FILE]\n"
               "An option's value follows it as the next argument or after \"=\":\n"
               "  --date tomorrow or --date=tomorrow.\n"
               "Station merges:\n") +
           HelpLines(Section::Station) + QStringLiteral("Manual merges:\n") +
           HelpLines(Section::Manual) + QStringLiteral("Hour totals:\n") +
           HelpLines(Section::HourTotals) + QStringLiteral("Explaining and comparing:\n") +
           HelpLines(Section::Compare) + QStringLiteral("Merging on arrival:\n") +
           HelpLines(Section::Watch) + QStringLiteral("Kept logs:\n") +
           HelpLines(Section::History) + QStringLiteral("Common options:\n") +
           HelpLines(Section::Common) +
           QStringLiteral(
               "Music systems: 0 Selector, 1 Music Master Type 1, 2 Music Master Type 2,\n"
               "  3 POWERGOLD, 4 Music Pro, 5 Music 1, 6 Results 98.\n"
               "Days: YYYY-MM-DD, today, tomorrow or +N (N days from today); FROM..TO merges\n"
               "  every day of the range. Many stations or days end with a summary table.\n"
               "Environment: XDG_CONFIG_HOME holds the usual settings file, Tandemix.ini\n"
               "  (default ~/.config); XDG_DATA_HOME the per-user data directory Tandemix\n"
               "  (default ~/.local/share).\n"
               "Exit status: 0 output log written (every one; days already merged count\n"
               "  with --skip-merged); 1 merge stopped or writing failed (any); 2 bad usage\n"
               "  or settings.\n");
}

QString UsageErrorText(const QString& problem) {
    return QStringLiteral("tx32merge: %1\nTry 'tx32merge --help'.\n").arg(problem);
}

// Neither a manual merge nor one station's single day is a batch. A station selection or a range
// with lastDate after date is.
bool IsBatch(const CommandLine& commandLine) {
    return !commandLine.manual &&
           (IsStationSelection(commandLine.station) || commandLine.lastDate != commandLine.date);
}

// The steps are: build Qt options from the table, refuse single-dash misspellings, let Qt parse,
// count occurrences, refuse repeated or empty values, run the handlers, and finally check which
// options each command allows.
std::optional<CommandLine> ParseCommandLine(const QStringList& arguments, QString& error,
                                            QDate today) {
    const std::vector<OptionRow>& rows = OptionTable();
    QCommandLineParser parser;
    std::vector<QCommandLineOption> options;
    options.reserve(rows.size());
    // The options are created in row order, so later loops reach a row's option as options[i].
    for (const OptionRow& row : rows) {
        options.emplace_back(
            NamesOf(row), QString::fromLatin1(row.help),
            row.valueName != nullptr ? QString::fromLatin1(row.valueName) : QString());
        parser.addOption(options.back());
    }
    // Checked before Qt parses, so a mistyped "-station" gets one clear message instead of Qt's
    // complaint about its first letter.
    error = SingleDashProblem(arguments);
    if (!error.isEmpty()) {
        return std::nullopt;
    }
    QStringList withProgram = arguments;
    // QCommandLineParser::parse treats the first element as the program name, so one is put in
    // front.
    withProgram.prepend(QStringLiteral("tx32merge"));
    if (!parser.parse(withProgram)) {
        error = parser.errorText();
        return std::nullopt;
    }

    CommandLine cl;
    cl.positional = parser.positionalArguments();
    // optionNames lists a name once per occurrence as typed, short or long. For example, "-h
    // --help" counts 2 under "help", keyed by the long name.
    for (const QString& name : parser.optionNames()) {
        for (const OptionRow& row : rows) {
            if (NamesOf(row).contains(name)) {
                ++cl.given[QString::fromLatin1(row.longName)];
            }
        }
    }
    // An option's value is given once and is not empty: a second one would silently replace
    // the first, and an empty one would read as the option left out. (--hour-totals and --diff
    // say what they take below.)
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QString name = QString::fromLatin1(rows[i].longName);
        // --hour-totals and --diff are skipped here because their own checks below give messages
        // naming what they take.
        if (rows[i].valueName == nullptr || name == QLatin1String("hour-totals") ||
            name == QLatin1String("diff")) {
            continue;
        }
        const QStringList values = parser.values(options[i]);
        if (values.size() > 1) {
            error = QStringLiteral("--%1 is given more than once (%2); give it once")
                        .arg(name, values.join(QLatin1String(", ")));
            return std::nullopt;
        }
        if (values.size() == 1 && values.first().isEmpty()) {
            error = QStringLiteral("--%1 is given an empty value; give %2")
                        .arg(name, QLatin1String(rows[i].valueName));
            return std::nullopt;
        }
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A switch given any number of times is applied once with an empty value. A valued option
        // is applied once per value, which after the check above means more than once only for
        // --hour-totals and --diff.
        const QStringList values =
            rows[i].valueName != nullptr
                ? parser.values(options[i])
                : QStringList(cl.count(rows[i].longName) > 0 ? 1 : 0, QString());
        for (const QString& value : values) {
            if (!rows[i].apply(cl, {value, today}, error)) {
                return std::nullopt;
            }
        }
    }
    // Returned before the combination checks, so "--help --diff a" prints the help instead of
    // refusing the mix.
    if (cl.help || cl.version) {
        return cl;
    }

    if (cl.hourTotals) {
        // A second --hour-totals passed the repeat check above and is caught here through its
        // count.
        if (!cl.positional.isEmpty() || cl.count("hour-totals") != 1 || cl.count("inventory") > 1) {
            error = QStringLiteral("--hour-totals takes one LOG and at most one --inventory");
            return std::nullopt;
        }
        for (const OptionRow& row : rows) {
            if ((row.use & ForHourTotals) == 0 && cl.count(row.longName) > 0) {
                error = QStringLiteral("--%1 cannot be used with --hour-totals")
                            .arg(QLatin1String(row.longName));
                return std::nullopt;
            }
        }
        // --inventory stores into the manual choices, so its value is moved from there into the
        // request. Leaving it out keeps the request's inventory empty, meaning the lengths come
        // from the log.
        if (cl.count("inventory") > 0) {
            cl.hourTotals->inventory = cl.manualChoices.inventoryFile;
        }
        cl.hourTotals->lineByLine = cl.options.TLSpecial;
        return cl;
    }

    // A command that merges nothing takes only the options its rows allow.
    const auto onlyOptionsFor = [&](Use use, const char* command) {
        for (const OptionRow& row : rows) {
            if ((row.use & use) == 0 && cl.count(row.longName) > 0) {
                error = QStringLiteral("--%1 cannot be used with --%2")
                            .arg(QLatin1String(row.longName), QLatin1String(command));
                return false;
            }
        }
        return true;
    };
    if (cl.diffOld) {
        // The single positional argument becomes NEW, so "--diff a b c" and "--diff a" are both
        // refused.
        if (cl.count("diff") != 1 || cl.positional.size() != 1) {
            error = QStringLiteral("--diff needs two logs: --diff OLD NEW");
            return std::nullopt;
        }
        if (!onlyOptionsFor(ForDiff, "diff")) {
            return std::nullopt;
        }
        cl.diffNew = cl.positional.takeFirst();
        return cl;
    }
    // --status fills in ALL stations and today when they are left out.
    if (cl.status) {
        if (!onlyOptionsFor(ForStatus, "status")) {
            return std::nullopt;
        }
        if (!cl.positional.isEmpty()) {
            error = QStringLiteral("unknown argument: %1").arg(cl.positional.first());
            return std::nullopt;
        }
        if (cl.station.isEmpty()) {
            cl.station = QStringLiteral("ALL");
        }
        if (!cl.date.isValid()) {
            cl.date = cl.lastDate = today;
        }
        return cl;
    }
    if (cl.watch) {
        if (!onlyOptionsFor(ForWatch, "watch")) {
            return std::nullopt;
        }
        if (!cl.positional.isEmpty()) {
            error = QStringLiteral("unknown argument: %1").arg(cl.positional.first());
            return std::nullopt;
        }
        if (cl.station.isEmpty()) {
            cl.station = QStringLiteral("ALL");
        }
        // --date replaces the coming days with the range's own length. For example, FROM..TO
        // spanning three days gives watchDays 3.
        if (cl.date.isValid()) {
            // Fixed days instead of the coming ones.
            if (cl.count("days") > 0) {
                error = QStringLiteral("--watch takes --date or --days, not both");
                return std::nullopt;
            }
            cl.watchDays = static_cast<int>(cl.date.daysTo(cl.lastDate)) + 1;
        }
        return cl;
    }
    // These rows are marked ForWatch only, but a merge command has no use-mask check, so they are
    // refused by name here.
    for (const char* watchOnly : {"days", "settle", "poll"}) {
        if (cl.count(watchOnly) > 0) {
            error = QStringLiteral("--%1 works with --watch only").arg(QLatin1String(watchOnly));
            return std::nullopt;
        }
    }
    if (cl.history || cl.restoreVersion) {
        const char* command = cl.history ? "history" : "restore";
        // Both rows carry ForHistory, so the mask check below would let them pass together; this
        // explicit check stops that.
        if (cl.history && cl.restoreVersion) {
            error = QStringLiteral("--history and --restore cannot be used together");
            return std::nullopt;
        }
        if (!onlyOptionsFor(ForHistory, command)) {
            return std::nullopt;
        }
        if (!cl.positional.isEmpty()) {
            error = QStringLiteral("unknown argument: %1").arg(cl.positional.first());
            return std::nullopt;
        }
        // These commands work on one kept log, so a selection such as ALL, a comma list or a range
        // is refused.
        if (cl.station.isEmpty() || IsStationSelection(cl.station) || !cl.date.isValid() ||
            cl.lastDate != cl.date) {
            error = QStringLiteral("--%1 needs one station and one day: --station CALLS --date DAY")
                        .arg(QLatin1String(command));
            return std::nullopt;
        }
        return cl;
    }
    if (cl.count("format") > 0 && !cl.explain) {
        error = QStringLiteral("--format works with --explain only");
        return std::nullopt;
    }
    // Both switches may leave the day alone, which a dry run that must explain one day cannot do.
    if (cl.explain && (cl.onlyStaleOrMissing || cl.skipMerged)) {
        error = QStringLiteral("--explain merges one day and cannot skip it");
        return std::nullopt;
    }

    if (!cl.positional.isEmpty()) {
        error = QStringLiteral("unknown argument: %1").arg(cl.positional.first());
        return std::nullopt;
    }
    // Every merge (station, batch, manual or --explain) needs at least one day.
    if (!cl.date.isValid()) {
        error = QStringLiteral("--date YYYY-MM-DD is required");
        return std::nullopt;
    }
    if (cl.manual) {
        if (!cl.station.isEmpty()) {
            error = QStringLiteral("--station and --manual cannot be used together");
            return std::nullopt;
        }
        if (cl.skipMerged) {
            error = QStringLiteral("--skip-merged and --manual cannot be used together");
            return std::nullopt;
        }
        if (cl.onlyStaleOrMissing) {
            error = QStringLiteral("--only-stale-or-missing works with --station, not --manual");
            return std::nullopt;
        }
        if (!cl.musicSystemGiven || cl.manualChoices.musicFile.isEmpty() ||
            cl.manualChoices.outputDirectory.isEmpty() ||
            cl.manualChoices.targetStation.isEmpty()) {
            error = QStringLiteral(
                "--manual needs --music-system, --music, --output-dir and --target-stn");
            return std::nullopt;
        }
        if (cl.lastDate != cl.date) {
            error = QStringLiteral("--manual merges one day, not a range");
            return std::nullopt;
        }
        if (cl.manualChoices.targetStation.size() != 1) {
            error = QStringLiteral("--target-stn takes one character");
            return std::nullopt;
        }
        // The manual merge reads its day from its choices, so the parsed date is copied there.
        cl.manualChoices.mergeDate = cl.date;
    } else if (cl.station.isEmpty()) {
        error = QStringLiteral("either --station CALLS or --manual is required");
        return std::nullopt;
    }
    return cl;
}

}  // namespace tx
