#include "message_fit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <QStringList>
#include <QStyle>
#include <algorithm>

namespace tx {
namespace {

// Room kept free on the screen beside the box, for the window manager's borders.
constexpr int kScreenMargin = 24;
// Beside the title in the window manager's bar: the window icon and the close, minimise and
// maximise buttons.
constexpr int kTitleBarExtras = 120;

bool IsSeparator(QChar c) {
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// The widest a box may be on its screen: the box itself narrows anything wider to its own
// limit, a part of the screen on a large one.
int WidestBox(const QMessageBox& box) {
    const QWidget* anchor = box.parentWidget() != nullptr ? box.parentWidget()->window() : nullptr;
    const QScreen* screen = anchor != nullptr ? anchor->screen() : QGuiApplication::primaryScreen();
    const int width = screen != nullptr ? screen->availableGeometry().width() : 1024;
    const int limit = width <= 1024 ? width : std::min(width - 480, 1000);
    return std::min(limit, width - kScreenMargin);
}

}  // namespace

QString BreakAtSeparators(const QString& text, const QFontMetrics& metrics, int room) {
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        QString rest = line;
        while (metrics.horizontalAdvance(rest) > room) {
            // The longest start of the line that ends with a separator and fits.
            qsizetype cut = -1;
            for (qsizetype i = 0; i < rest.size() - 1; ++i) {
                if (IsSeparator(rest.at(i))) {
                    if (metrics.horizontalAdvance(rest.left(i + 1)) > room) {
                        break;
                    }
                    cut = i + 1;
                }
            }
            if (cut <= 0) {
                break;  // no separator to break at: the line stays whole
            }
            lines << rest.left(cut);
            rest = rest.mid(cut);
        }
        lines << rest;
    }
    return lines.join(QLatin1Char('\n'));
}

void FitMessageBox(QMessageBox& box, const QString& text) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (label == nullptr || grid == nullptr) {
        box.setText(text);
        return;
    }
    // Beside the text: the box's margins, the icon and the space after it.
    const QMargins margins = grid->contentsMargins();
    int around = margins.left() + margins.right() + box.contentsMargins().left() +
                 box.contentsMargins().right();
    if (auto* icon = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"))) {
        if (!icon->pixmap().isNull()) {
            const int spacing = grid->horizontalSpacing() >= 0
                                    ? grid->horizontalSpacing()
                                    : box.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
            around += icon->sizeHint().width() + std::max(spacing, 0) + 8;
        }
    }
    const QFontMetrics metrics(label->font());
    const int room = std::max(WidestBox(box) - around, 100);
    const QString shown = BreakAtSeparators(text, metrics, room);
    box.setText(shown);
    int widest = 0;
    for (const QString& line : shown.split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    // The label's own minimum keeps the box from wrapping lines that fit (the box wraps
    // anything wider than half the screen otherwise).
    label->setMinimumWidth(std::min(widest + 2, room));

    // Wide enough for the whole title in the window manager's bar (bold, with the box's icons
    // and buttons beside it), however short the text.
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int titleWidth =
        std::min(QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarExtras,
                 WidestBox(box));
    grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace tx
