/*
 * Maps key presses to viewer actions through tables keyed by whole key sequences. Each table keeps
 * a sequence as the vector of its combined key codes in an ordered map, so sequences that share a
 * first key sort next to each other. KeyController::translate adds the pressed key to the pane's
 * pending keys. It asks the WordStar table (when active) and then the Default table for an exact
 * match or a prefix, and rewrites the pending keys by the answer.
 */
#include "key_commands.h"

namespace tx::skim {

namespace {

// Each combination becomes its combined int, which gives the map a totally ordered key; two
// sequences are equal only when every key and modifier matches.
std::vector<int> Codes(const std::vector<QKeyCombination>& keys) {
    std::vector<int> codes;
    codes.reserve(keys.size());
    for (QKeyCombination k : keys) {
        codes.push_back(k.toCombined());
    }
    return codes;
}

// Keypad modifier bits never change the meaning of a key here.
QKeyCombination Normalize(QKeyCombination k) {
    // Only incoming presses are normalized, and the table entries carry no keypad bit, so a keypad
    // arrow finds the same entry as the main arrow.
    return QKeyCombination(k.keyboardModifiers() & ~Qt::KeypadModifier, k.key());
}

}  // namespace

void KeyCommandTable::add(std::vector<QKeyCombination> keys, KeyAction action) {
    // A sequence added twice keeps the last action.
    entries_[Codes(keys)] = action;
}

std::optional<KeyAction> KeyCommandTable::find(const std::vector<QKeyCombination>& keys) const {
    auto it = entries_.find(Codes(keys));
    if (it == entries_.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool KeyCommandTable::isPrefix(const std::vector<QKeyCombination>& keys) const {
    std::vector<int> codes = Codes(keys);
    // Every longer sequence that starts with codes sorts right after codes itself, so only the
    // first entry at or after it is checked, and the loop returns there. An exact match answers
    // false; translate calls find first.
    for (auto it = entries_.lower_bound(codes); it != entries_.end(); ++it) {
        const std::vector<int>& k = it->first;
        if (k.size() <= codes.size() || !std::equal(codes.begin(), codes.end(), k.begin())) {
            return false;
        }
        return true;
    }
    return false;
}

KeyCommandTable KeyCommandTable::Default() {
    KeyCommandTable t(QStringLiteral("Default"));
    struct Row {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        ViewCommand command;
    };
    const Row moves[] = {
        {Qt::Key_Left, Qt::NoModifier, ViewCommand::Left},
        {Qt::Key_Right, Qt::NoModifier, ViewCommand::Right},
        {Qt::Key_Up, Qt::NoModifier, ViewCommand::Up},
        {Qt::Key_Down, Qt::NoModifier, ViewCommand::Down},
        {Qt::Key_Left, Qt::ControlModifier, ViewCommand::WordLeft},
        {Qt::Key_Right, Qt::ControlModifier, ViewCommand::WordRight},
        {Qt::Key_Home, Qt::NoModifier, ViewCommand::LineStart},
        {Qt::Key_End, Qt::NoModifier, ViewCommand::LineEnd},
        {Qt::Key_PageUp, Qt::NoModifier, ViewCommand::PageUp},
        {Qt::Key_PageDown, Qt::NoModifier, ViewCommand::PageDown},
        {Qt::Key_Home, Qt::ControlModifier, ViewCommand::TopOfFile},
        {Qt::Key_End, Qt::ControlModifier, ViewCommand::EndOfFile},
        {Qt::Key_PageUp, Qt::ControlModifier, ViewCommand::TopOfPage},
        {Qt::Key_PageDown, Qt::ControlModifier, ViewCommand::BottomOfPage},
    };
    for (const Row& r : moves) {
        // Each move goes in twice, plain and with Shift added to its modifiers, which sets
        // extendSelection; for example, Ctrl+Shift+Left is WordLeft extending the selection.
        t.add({QKeyCombination(r.mods, r.key)}, {r.command, false});
        t.add({QKeyCombination(r.mods | Qt::ShiftModifier, r.key)}, {r.command, true});
    }
    t.add({QKeyCombination(Qt::ControlModifier, Qt::Key_Up)}, {ViewCommand::ScrollUp});
    t.add({QKeyCombination(Qt::ControlModifier, Qt::Key_Down)}, {ViewCommand::ScrollDown});
    t.add({QKeyCombination(Qt::ControlModifier, Qt::Key_C)}, {ViewCommand::Copy});
    t.add({QKeyCombination(Qt::ControlModifier, Qt::Key_Insert)}, {ViewCommand::Copy});
    t.add({QKeyCombination(Qt::ControlModifier, Qt::Key_A)}, {ViewCommand::SelectAll});
    return t;
}

KeyCommandTable KeyCommandTable::WordStar() {
    KeyCommandTable t(QStringLiteral("WordStar"));
    auto ctrl = [](Qt::Key k) { return QKeyCombination(Qt::ControlModifier, k); };
    const std::pair<Qt::Key, ViewCommand> single[] = {
        {Qt::Key_S, ViewCommand::Left},     {Qt::Key_D, ViewCommand::Right},
        {Qt::Key_E, ViewCommand::Up},       {Qt::Key_X, ViewCommand::Down},
        {Qt::Key_A, ViewCommand::WordLeft}, {Qt::Key_F, ViewCommand::WordRight},
        {Qt::Key_R, ViewCommand::PageUp},   {Qt::Key_C, ViewCommand::PageDown},
        {Qt::Key_W, ViewCommand::ScrollUp}, {Qt::Key_Z, ViewCommand::ScrollDown},
    };
    for (const auto& [key, command] : single) {
        t.add({ctrl(key)}, {command});
    }
    // Ctrl+Q prefixed "quick" movements; the second key counts with or without Ctrl.
    const std::pair<Qt::Key, ViewCommand> quick[] = {
        {Qt::Key_S, ViewCommand::LineStart}, {Qt::Key_D, ViewCommand::LineEnd},
        {Qt::Key_R, ViewCommand::TopOfFile}, {Qt::Key_C, ViewCommand::EndOfFile},
        {Qt::Key_E, ViewCommand::TopOfPage}, {Qt::Key_X, ViewCommand::BottomOfPage},
    };
    for (const auto& [key, command] : quick) {
        // Both Ctrl+Q,S and Ctrl+Q,Ctrl+S reach LineStart; a second key with Shift or another
        // modifier matches neither.
        t.add({ctrl(Qt::Key_Q), QKeyCombination(Qt::NoModifier, key)}, {command});
        t.add({ctrl(Qt::Key_Q), ctrl(key)}, {command});
    }
    return t;
}

KeyController::KeyController()
    : default_(KeyCommandTable::Default()), wordStar_(KeyCommandTable::WordStar()) {}

KeyController::Outcome KeyController::translate(QKeyCombination key,
                                                std::vector<QKeyCombination>* pending,
                                                KeyAction* action) const {
    std::vector<QKeyCombination> keys = *pending;
    keys.push_back(Normalize(key));
    // WordStar is asked first, so while it is active its Ctrl+C (PageDown) shadows Default's Copy;
    // a null slot is skipped.
    const KeyCommandTable* tables[2] = {wordStarActive_ ? &wordStar_ : nullptr, &default_};
    for (const KeyCommandTable* table : tables) {
        if (table == nullptr) {
            continue;
        }
        if (auto found = table->find(keys)) {
            pending->clear();
            *action = *found;
            return Outcome::Action;
        }
        // A sequence that is a prefix in WordStar stays pending before Default is asked, even if
        // Default holds it as a complete sequence.
        if (table->isPrefix(keys)) {
            *pending = keys;
            return Outcome::Pending;
        }
    }
    // A key that breaks a pending sequence is dropped with it and not retried alone: after Ctrl+Q,
    // pressing Left gives Unhandled.
    pending->clear();
    return Outcome::Unhandled;
}

}  // namespace tx::skim
