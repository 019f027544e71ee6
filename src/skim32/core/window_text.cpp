#include "window_text.h"

#include <QFileInfo>

namespace tx::skim {

namespace {

// A command line typed on Windows quotes a path with blanks as /M"C:\a b\x.txt" (or the whole
// parameter); an argument list passes the path as it is. Only one enclosing pair is taken off, so
// quotes that belong to a file name arrive whole.
QString WithoutEnclosingQuotes(const QString& text) {
    const QChar quote = QLatin1Char('"');
    if (text.size() >= 2 && text.front() == quote && text.back() == quote) {
        return text.mid(1, text.size() - 2);
    }
    return text;
}

}  // namespace

std::vector<ViewerSwitch> ParseViewerArguments(const QStringList& parameters) {
    std::vector<ViewerSwitch> switches;
    for (QString p : parameters) {
        p = WithoutEnclosingQuotes(p);
        if (p.size() < 2 || p[0] != QLatin1Char('/')) {
            continue;
        }
        const QChar c = p[1].toUpper();
        ViewerSwitch s{ViewerSwitch::Kind::Title, WithoutEnclosingQuotes(p.mid(2))};
        if (c == QLatin1Char('N')) {
            s.kind = ViewerSwitch::Kind::Title;
        } else if (c == QLatin1Char('M')) {
            s.kind = ViewerSwitch::Kind::LeftFile;
        } else if (c == QLatin1Char('T')) {
            s.kind = ViewerSwitch::Kind::RightFile;
        } else if (c == QLatin1Char('1')) {
            s.kind = ViewerSwitch::Kind::LeftPaneOnly;
        } else {
            continue;
        }
        // A file switch without a path names no file: the desktop's menu entry passes a bare
        // "/M" when it starts the viewer without one, and that opens an empty viewer.
        const bool fileSwitch =
            s.kind == ViewerSwitch::Kind::LeftFile || s.kind == ViewerSwitch::Kind::RightFile;
        if (fileSwitch && s.value.isEmpty()) {
            continue;
        }
        switches.push_back(s);
    }
    return switches;
}

QStringList SplitCommandLine(const QString& commandLine) {
    QStringList out;
    QString current;
    bool inQuotes = false;
    bool any = false;
    for (QChar c : commandLine) {
        if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
            any = true;
        } else if ((c == QLatin1Char(' ') || c == QLatin1Char('\t')) && !inQuotes) {
            if (any) {
                out.append(current);
                current.clear();
                any = false;
            }
        } else {
            current.append(c);
            any = true;
        }
    }
    if (any) {
        out.append(current);
    }
    return out;
}

QString CaptionFileName(const QString& path) {
    return QFileInfo(path).fileName().left(12);
}

QString FileNotFoundMessage(const QString& path) {
    return QStringLiteral("File: ") + path.toUpper() + QStringLiteral(" not found!");
}

QString SearchNotFoundMessage(const QString& text) {
    return QStringLiteral("Search string '") + text + QStringLiteral("' not found");
}

QString GoToLinePrompt(LineNo lineCount) {
    return QStringLiteral("Enter Line Number (1 to %1)").arg(lineCount);
}

std::optional<qint64> ParseInteger(const QString& text) {
    bool ok = false;
    qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return v;
}

std::array<QString, 4> PaneStatusTexts(const PaneStatus& s) {
    auto number = [](const std::optional<LineNo>& n, qint64 add) {
        return n ? QString::number(*n + add) : QStringLiteral("?");
    };
    std::array<QString, 4> t;
    const QString name = s.note.isEmpty()
                             ? s.fileName
                             : s.fileName + QStringLiteral(" (") + s.note + QLatin1Char(')');
    t[0] = (name + QLatin1Char(' ') + number(s.caretLine, 1) + QLatin1Char(':') +
            QString::number(s.caretColumn + 1))
               .leftJustified(6);
    t[1] = QStringLiteral("Tot: ") + number(s.lineCount, 0);
    t[2] = QStringLiteral("Top: ") + number(s.topLine, 1).leftJustified(4);
    t[3] = QStringLiteral("Bytes: ") + QString::number(s.fileSize);
    return t;
}

}  // namespace tx::skim
