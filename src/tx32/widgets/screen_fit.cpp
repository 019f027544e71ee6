/*
 * Finds the screen area a top-level window may fill, and pulls a shown window back inside it,
 * shrinking it first when it is larger than that area. AvailableArea and FrameAround feed both
 * WindowRoom and KeepOnScreen.
 */
#include "screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace tx {

namespace {

constexpr QSize kAssumedFrame(8, 34);

QRect AvailableArea(const QWidget* window) {
    // A hidden window falls to the primary screen, and with no screen at all to a 1024 by 768
    // area.
    const QScreen* on = window->isVisible() ? window->screen() : nullptr;
    if (on == nullptr) {
        on = QGuiApplication::primaryScreen();
    }
    return on != nullptr ? on->availableGeometry() : QRect(0, 0, 1024, 768);
}

QSize FrameAround(const QWidget* window) {
    const QSize frame = window->frameGeometry().size() - window->size();
    // A zero difference, as before the window is framed, falls back to kAssumedFrame.
    return window->isVisible() && frame != QSize(0, 0) ? frame : kAssumedFrame;
}

}  // namespace

QSize WindowRoom(const QWidget* window) {
    return AvailableArea(window).size() - FrameAround(window);
}

void KeepOnScreen(QWidget* window) {
    if (!window->isVisible() || !window->isWindow()) {
        return;
    }
    const QRect area = AvailableArea(window);
    const QSize frame = FrameAround(window);
    const QSize room = area.size() - frame;
    const QSize size = window->size();
    if (size.width() > room.width() || size.height() > room.height()) {
        // Never below the window's minimum size, so a window whose minimum exceeds the room stays
        // larger than the area.
        window->resize(std::max(window->minimumWidth(), std::min(size.width(), room.width())),
                       std::max(window->minimumHeight(), std::min(size.height(), room.height())));
    }
    QRect outer(window->frameGeometry().topLeft(), window->size() + frame);
    // Right and bottom are clamped before left and top, so a frame wider than the area ends with
    // its left or top on the area's edge. For example, in an area 0..1919 wide, a frame at x 1800
    // that is 300 wide has right 2099 and moves to left 1620.
    outer.moveRight(std::min(outer.right(), area.right()));
    outer.moveBottom(std::min(outer.bottom(), area.bottom()));
    outer.moveLeft(std::max(outer.left(), area.left()));
    outer.moveTop(std::max(outer.top(), area.top()));
    if (outer.topLeft() != window->frameGeometry().topLeft()) {
        window->move(outer.topLeft());
    }
}

}  // namespace tx
