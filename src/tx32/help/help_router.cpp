/*
 * Turns a help context number into the manual's file URL and opens it. Opening goes through the
 * handler set by SetHelpTopicHandler or, when none is set, through the single help window.
 */
#include "help_router.h"

#include "files/program_files.h"
#include "help_window.h"

namespace tx {

namespace {

std::function<void(int)>& Handler() {
    static std::function<void(int)> handler;
    return handler;
}

}  // namespace

QUrl HelpTopicUrl(int context) {
    // Beside the program in a build tree; under share/tandemix/ when installed.
    const QString page = ProgramFile(QStringLiteral("help/tx32.html"));
    QUrl url = QUrl::fromLocalFile(page);
    // Context 42 gets the fragment ctx-42. Context 0 gets no fragment, so the page opens at its
    // top.
    if (context != 0) {
        url.setFragment(QStringLiteral("ctx-%1").arg(context));
    }
    return url;
}

void OpenHelpTopic(int context) {
    if (Handler()) {
        Handler()(context);
        return;
    }
    HelpWindow::Instance()->showPage(HelpTopicUrl(context));
}

void SetHelpTopicHandler(std::function<void(int)> handler) {
    Handler() = std::move(handler);
}

}  // namespace tx
