#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "byte_view.h"

namespace tx::skim {

// One switch of the viewer's command line.
struct ViewerSwitch {
    enum class Kind { Title, LeftFile, RightFile, LeftPaneOnly };
    Kind kind;
    QString value;  // the parameter from its third character on
};

// Examines the parameters in order; the first two characters, compared case-insensitively,
// select the switch ("/N", "/M", "/T", "/1"); other parameters are ignored. One pair of double
// quotes enclosing the whole parameter or the value after the switch is removed (the Windows way
// of quoting a path with blanks); any other quote is part of the value. "/M" and "/T" without a
// path name no file and are left out.
std::vector<ViewerSwitch> ParseViewerArguments(const QStringList& parameters);

// Splits one command-line string: blanks separate parameters, text inside double quotes keeps
// its blanks, the quotes themselves are removed.
QStringList SplitCommandLine(const QString& commandLine);

// The name and extension of a path without its directory, cut to 12 characters (the form kept
// for window captions).
QString CaptionFileName(const QString& path);

QString FileNotFoundMessage(const QString& path);
QString SearchNotFoundMessage(const QString& text);
QString GoToLinePrompt(LineNo lineCount);

// Strict integer entry of the tab-size and go-to-line boxes: optional blanks around an optional
// sign and digits; anything else is not an integer.
std::optional<qint64> ParseInteger(const QString& text);

// What the status bar shows for one pane.
struct PaneStatus {
    QString fileName;  // without directory; empty for an empty pane
    std::optional<LineNo> caretLine;
    qint64 caretColumn = 0;
    std::optional<LineNo> lineCount;  // empty while not counted
    std::optional<LineNo> topLine;
    Offset fileSize = 0;
    QString note;  // "deleted" when the file shown is gone, and the like
};

// The four status sections of a pane: position, "Tot: ", "Top: ", "Bytes: ".
std::array<QString, 4> PaneStatusTexts(const PaneStatus& status);

}  // namespace tx::skim
