#pragma once
// The merge display of the command line: memo lines on stdout, message boxes on stderr as
// "<Kind>: <text>", questions answered from a fixed answer or asked on the terminal.

#include <cstdio>
#include <optional>
#include <string>

#include "report/merge_display.h"

namespace tx {

class TerminalDisplay : public SilentDisplay {
  public:
    // fixedAnswer: the answer to every question; without one, questions are asked on the
    // terminal when input is a terminal, and answered No otherwise.
    TerminalDisplay(std::FILE* out, std::FILE* err, std::FILE* in,
                    std::optional<MessageAnswer> fixedAnswer, bool inputIsTerminal);

    // Only messages and memo lines reach the terminal; the window-only parts stay silent.
    MessageAnswer showMessage(MessageKind kind, std::string_view text,
                              MessageButtons buttons) override;
    void addMemoLine(std::string_view text) override;

    // Put before every line of the messages that follow (empty: nothing), so that in a run of
    // many merges each line says which merge it belongs to.
    void setLinePrefix(std::string prefix) { linePrefix_ = std::move(prefix); }

    static const char* KindName(MessageKind kind);

  private:
    std::FILE* out_;
    std::FILE* err_;
    std::FILE* in_;
    std::optional<MessageAnswer> fixedAnswer_;
    bool inputIsTerminal_;
    std::string linePrefix_;
};

// CR LF, lone CR and LF all become one line break; the text is decoded for the terminal.
std::string TerminalText(std::string_view text);

}  // namespace tx
