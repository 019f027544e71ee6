/*
 * Implements the command-line merge display. Engine texts pass through TerminalText, which turns
 * every kind of line break into LF and decodes the text. showMessage writes "<Kind>: text" to err
 * with the optional line prefix, then takes its answer from the buttons, the fixed answer or the
 * terminal, in that order. addMemoLine writes to out. Both flush after writing, so their lines
 * keep their order among other output.
 */
#include "terminal_display.h"

#include <string>

#include "records/ansi_text.h"

namespace tx {

TerminalDisplay::TerminalDisplay(std::FILE* out, std::FILE* err, std::FILE* in,
                                 std::optional<MessageAnswer> fixedAnswer, bool inputIsTerminal)
    : out_(out), err_(err), in_(in), fixedAnswer_(fixedAnswer), inputIsTerminal_(inputIsTerminal) {}

const char* TerminalDisplay::KindName(MessageKind kind) {
    switch (kind) {
        case MessageKind::Information:
            return "Information";
        case MessageKind::Warning:
            return "Warning";
        case MessageKind::Error:
            return "Error";
        case MessageKind::Plain:
            return "Message";
        case MessageKind::Confirmation:
            return "Question";
    }
    // Fallback for a kind value outside the listed cases.
    return "Message";
}

std::string TerminalText(std::string_view text) {
    std::string flat;
    flat.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            // CR LF and LF CR pairs are one break; a lone CR is one too.
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            flat += '\n';
        } else if (c == '\n') {
            if (i + 1 < text.size() && text[i + 1] == '\r') {
                ++i;
            }
            flat += '\n';
        } else {
            flat += c;
        }
    }
    return fromAnsi(flat).toStdString();
}

MessageAnswer TerminalDisplay::showMessage(MessageKind kind, std::string_view text,
                                           MessageButtons buttons) {
    std::string shown = std::string(KindName(kind)) + ": " + TerminalText(text) + '\n';
    if (!linePrefix_.empty()) {
        // The prefix goes at the start and after every LF. Because shown always ends in LF, the
        // last find lands on that LF, which sets at to shown.size() and ends the loop, so nothing
        // is added after the final break.
        for (std::size_t at = 0; at < shown.size(); at = shown.find('\n', at) + 1) {
            shown.insert(at, linePrefix_);
            at += linePrefix_.size();
        }
    }
    std::fputs(shown.c_str(), err_);
    std::fflush(err_);
    // An Ok-only message needs no answer; a fixed answer wins over asking; with no terminal or no
    // input stream, the answer is No.
    if (buttons == MessageButtons::Ok) {
        return MessageAnswer::Ok;
    }
    if (fixedAnswer_) {
        return *fixedAnswer_;
    }
    if (!inputIsTerminal_ || in_ == nullptr) {
        return MessageAnswer::No;
    }
    // The question repeats until a line starts with a known letter; only the first character
    // counts, so "yes" is Yes. 'c' is accepted only when Cancel is offered. End of input or a read
    // error gives No.
    for (;;) {
        std::fprintf(err_, buttons == MessageButtons::YesNoCancel ? "[y]es, [n]o or [c]ancel? "
                                                                  : "[y]es or [n]o? ");
        std::fflush(err_);
        // A reply longer than 63 characters is read in pieces, and each piece is judged as a reply
        // of its own.
        char buffer[64];
        if (std::fgets(buffer, sizeof buffer, in_) == nullptr) {
            return MessageAnswer::No;
        }
        switch (buffer[0]) {
            case 'y':
            case 'Y':
                return MessageAnswer::Yes;
            case 'n':
            case 'N':
                return MessageAnswer::No;
            case 'c':
            case 'C':
                if (buttons == MessageButtons::YesNoCancel) {
                    return MessageAnswer::Cancel;
                }
                break;
            default:
                break;
        }
    }
}

void TerminalDisplay::addMemoLine(std::string_view text) {
    // As in the window's memo, a line that ends in CR LF is followed by an empty line.
    std::string shown = TerminalText(text);
    // TerminalText adds no final break, so exactly one LF ends each memo line.
    shown += '\n';
    std::fputs(shown.c_str(), out_);
    std::fflush(out_);
}

}  // namespace tx
