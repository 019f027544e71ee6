#pragma once
// Opens the program's HTML manual, help/tx32.html beside the program (or in the installed data
// directory), in the program's own help window at the section of a help context number (anchor
// "ctx-<N>"); context 0 opens the contents at the top of the page.

#include <QUrl>
#include <functional>

namespace tx {

void OpenHelpTopic(int context);

// Replaces the opening of the manual, e.g. so tests can capture the requests. An empty handler
// restores the default (the help window).
void SetHelpTopicHandler(std::function<void(int)> handler);

// The address OpenHelpTopic opens for a context number.
QUrl HelpTopicUrl(int context);

}  // namespace tx
