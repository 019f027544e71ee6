#include <QApplication>

#include "view_form.h"
#include "viewer_prompts.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("File Viewer"));
    // Ties the window to its desktop entry (icon and name in the task bar).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tandemix.Skim32"));
    tx::skim::WidgetPrompts prompts;
    QStringList parameters = QApplication::arguments();
    parameters.removeFirst();
    tx::skim::TViewForm form(parameters, &prompts);
    form.show();
    return QApplication::exec();
}
