#pragma once

#include <QKeyCombination>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace tx::skim {

// What a key press asks a viewer pane to do.
enum class ViewCommand {
    Left,
    Right,
    Up,
    Down,
    WordLeft,
    WordRight,
    LineStart,
    LineEnd,
    PageUp,
    PageDown,
    TopOfFile,
    EndOfFile,
    TopOfPage,
    BottomOfPage,
    ScrollUp,
    ScrollDown,
    ScrollLeft,
    ScrollRight,
    Copy,
    SelectAll,
};

struct KeyAction {
    ViewCommand command;
    bool extendSelection = false;

    bool operator==(const KeyAction&) const = default;
};

// A command table: key sequences of one or two keys and the action each one asks for.
class KeyCommandTable {
  public:
    explicit KeyCommandTable(QString name) : name_(std::move(name)) {}

    const QString& name() const { return name_; }
    void add(std::vector<QKeyCombination> keys, KeyAction action);
    // The action of a complete sequence, if the table has one.
    std::optional<KeyAction> find(const std::vector<QKeyCombination>& keys) const;
    // Whether the sequence is the first key of a longer sequence of the table.
    bool isPrefix(const std::vector<QKeyCombination>& keys) const;

    static KeyCommandTable Default();
    static KeyCommandTable WordStar();

  private:
    QString name_;
    std::map<std::vector<int>, KeyAction> entries_;
};

// The key-command controller shared by the panes: the "Default" table is always active, the
// "WordStar" table only when switched on, and it is consulted first so its keys win.
class KeyController {
  public:
    KeyController();

    void setWordStarActive(bool on) { wordStarActive_ = on; }
    bool wordStarActive() const { return wordStarActive_; }
    const KeyCommandTable& defaultTable() const { return default_; }
    const KeyCommandTable& wordStarTable() const { return wordStar_; }

    enum class Outcome { Action, Pending, Unhandled };
    // Translates a key press. `pending` holds the keys of an unfinished two-key sequence of the
    // pane; it is updated (extended on a prefix, cleared otherwise).
    Outcome translate(QKeyCombination key, std::vector<QKeyCombination>* pending,
                      KeyAction* action) const;

  private:
    KeyCommandTable default_;
    KeyCommandTable wordStar_;
    bool wordStarActive_ = false;
};

}  // namespace tx::skim
