/*
 * Turns findings, planned repairs and totals into the checker's text, wrapped-paragraph and JSON
 * reports. Text is walked by code point, and control characters are shown as escapes, so a report
 * line never breaks or hides what the file holds. Paragraphs are wrapped by counting UTF-8 lead
 * bytes as characters. File names use the system's separator in text, but keep "/" in JSON.
 */
#include "report.h"

#include <algorithm>

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "errors.h"
#include "native_path.h"
#include "shortened_text.h"
#include "utf8_text.h"

namespace checker {

namespace {

// A line in the text report shows this much of the offending text.
constexpr std::size_t kShownUnits = 200;

// Walks text by code points, a lone surrogate half standing for U+FFFD.
template <typename Visit>
void ForEachCodePoint(std::u16string_view text, Visit visit) {
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        // U16_NEXT advances i by one or two units and yields a lone half as its own surrogate
        // value, which is replaced below.
        U16_NEXT(text.data(), i, length, c);
        visit(U_IS_SURROGATE(c) ? 0xFFFD : c);
    }
}

void AppendCodePoint(std::string& out, UChar32 c) {
    char bytes[U8_MAX_LENGTH];
    int32_t length = 0;
    // The unchecked append relies on surrogates having been replaced before it; bytes has room for
    // the longest sequence.
    U8_APPEND_UNSAFE(bytes, length, c);
    out.append(bytes, static_cast<std::size_t>(length));
}

constexpr char kHex[] = "0123456789abcdef";

// A paragraph's lines after its first are indented by this much.
constexpr std::size_t kIndent = 4;
// Narrower widths are raised to this, so that after the indent a line holds at least 16 characters
// and columns - kIndent cannot underflow.
constexpr std::size_t kNarrowest = 20;

// Continuation bytes have the form 10xxxxxx; every other byte starts a character.
bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

std::size_t Characters(std::string_view utf8) {
    std::size_t count = 0;
    for (const char byte : utf8) count += StartsCharacter(byte) ? 1 : 0;
    return count;
}

// The bytes of the first `characters` characters of utf8.
std::size_t BytesOf(std::string_view utf8, std::size_t characters) {
    // Returns the offset of the character numbered `characters` from 0, or the length when there
    // are fewer; e.g. "аб" with 1 gives 2.
    std::size_t at = 0;
    for (std::size_t seen = 0; at < utf8.size(); ++at) {
        if (StartsCharacter(utf8[at]) && seen++ == characters) break;
    }
    return at;
}

// Appends text as lines of at most `columns` characters, each after `indent` blanks.
void AppendWrapped(std::string& out, std::string_view text, std::size_t columns) {
    const std::size_t room = columns - kIndent;
    std::string line;
    std::size_t lineCharacters = 0;
    const auto flush = [&] {
        if (lineCharacters == 0) return;
        out.append(kIndent, ' ');
        out += line;
        out += '\n';
        line.clear();
        lineCharacters = 0;
    };
    while (!text.empty()) {
        // Words are split at single blanks; a run of blanks yields empty words, which the inner
        // loop skips.
        const std::size_t blank = text.find(' ');
        std::string_view word = text.substr(0, blank);
        text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
        while (!word.empty()) {
            const std::size_t wordCharacters = Characters(word);
            // A word after others needs one place more for its blank; e.g. with room 16 and 10
            // characters on the line, a 5-character word fits exactly and a 6-character one moves
            // on.
            const std::size_t needed = wordCharacters + (lineCharacters > 0 ? 1 : 0);
            if (lineCharacters + needed <= room) {
                if (lineCharacters > 0) line += ' ';
                line += word;
                lineCharacters += needed;
                break;
            }
            if (lineCharacters > 0) {
                flush();
                // After the line is written, the same word is tried again on an empty line.
                continue;
            }
            // A word wider than a whole line is cut.
            const std::size_t cut = BytesOf(word, room);
            // e.g. with room 16, a 40-character word gives lines of 16, 16 and 8, the last left
            // open for the next word.
            line.assign(word.substr(0, cut));
            lineCharacters = room;
            word.remove_prefix(cut);
            flush();
        }
    }
    // Writes the last partly filled line; flush skips an empty one, so empty text adds no lines.
    flush();
}

}  // namespace

std::string VisibleText(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    ForEachCodePoint(text, [&](UChar32 c) {
        if (c == U'\t') {
            out += "\\t";
        } else if (c == U'\r') {
            out += "\\r";
        } else if (c == U'\n') {
            out += "\\n";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        } else {
            AppendCodePoint(out, c);
        }
    });
    return out;
}

std::string JsonString(std::u16string_view text) {
    std::string out = "\"";
    out.reserve(text.size() * 2 + 2);
    ForEachCodePoint(text, [&](UChar32 c) {
        switch (c) {
        case U'"':
            out += "\\\"";
            break;
        case U'\\':
            out += "\\\\";
            break;
        case U'\b':
            out += "\\b";
            break;
        case U'\f':
            out += "\\f";
            break;
        case U'\n':
            out += "\\n";
            break;
        case U'\r':
            out += "\\r";
            break;
        case U'\t':
            out += "\\t";
            break;
        default:
            // JSON requires escaping below U+0020; DEL is escaped here as well.
            if (c < 0x20 || c == 0x7F) {
                out += "\\u00";
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 0xF]);
            } else {
                AppendCodePoint(out, c);
            }
        }
    });
    out += '"';
    return out;
}

// Goes through UTF-16 so that both overloads escape text in one way.
std::string JsonString(std::string_view utf8) { return JsonString(dialogue::FromUtf8(utf8)); }

namespace {

// "mem\г:4" on Windows, "mem/г:4" elsewhere: the file and line as the user's system writes them.
std::string Place(const Finding& finding) {
    std::string out = VisibleText(dialogue::FromUtf8(NativeSeparators(finding.file)));
    if (finding.line > 0) out += ':' + std::to_string(finding.line);
    return out;
}

}  // namespace

std::string FormatText(const Finding& finding) {
    std::string out = Place(finding);
    out += ": ";
    out += KindId(finding.kind);
    out += ": ";
    out += VisibleText(finding.message);
    if (!finding.text.empty()) {
        out += ": «";
        out += VisibleText(Shortened(finding.text, kShownUnits));
        out += "»";
    }
    return out;
}

std::string FormatParagraph(const Finding& finding, std::size_t columns) {
    // Any narrower width, 0 included, is raised to kNarrowest.
    columns = std::max(columns, kNarrowest);
    std::string out = Place(finding);
    out += ": ";
    out += KindId(finding.kind);
    out += '\n';
    AppendWrapped(out, VisibleText(finding.message), columns);
    if (!finding.text.empty())
        AppendWrapped(out, "«" + VisibleText(Shortened(finding.text, kShownUnits)) + "»", columns);
    return out;
}

std::string FormatJson(const Finding& finding) {
    // The file keeps "/" as stored, unlike the text formats.
    std::string out = "{\"file\":" + JsonString(std::string_view(finding.file));
    out += ",\"line\":" + std::to_string(finding.line);
    out += ",\"kind\":\"" + std::string(KindId(finding.kind)) + "\"";
    out += ",\"severity\":\"" + std::string(SeverityId(KindSeverity(finding.kind))) + "\"";
    out += ",\"message\":" + JsonString(finding.message);
    out += ",\"text\":" + JsonString(finding.text);
    out += "}";
    return out;
}

std::string FormatChange(const FixChange& change) {
    std::string out = VisibleText(dialogue::FromUtf8(NativeSeparators(change.file)));
    if (change.line > 0) out += ':' + std::to_string(change.line);
    out += ": ";
    using Action = FixChange::Action;
    switch (change.action) {
    case Action::RemoveTemporary:
        out += "удалён временный файл, оставленный прерванным --fix";
        break;
    case Action::AddMark:
        out += "добавлена метка UTF-8";
        break;
    case Action::RemoveBlanks:
        out += "убраны пробелы перед «|»";
        break;
    case Action::Move:
        out += "перенесена в " + VisibleText(dialogue::FromUtf8(NativeSeparators(change.target))) +
               ':' + std::to_string(change.targetLine);
        // Both notes can follow one move, in this order.
        if (change.alreadyThere) out += ", где такая же строка уже стоит";
        if (change.blanksRemoved) out += ", пробелы перед «|» убраны";
        break;
    case Action::Kept:
        out += "оставлена как есть: " + VisibleText(change.reason);
        break;
    case Action::FileKept:
        out += "не изменён: " + VisibleText(change.reason);
        break;
    case Action::WriteFailed:
        out += "не записан: " + VisibleText(change.reason);
        break;
    case Action::GroupChanged:
        out += "записан с группой " + VisibleText(change.reason) +
               ": прежнюю группу файлу может дать только её участник";
        break;
    }
    if (!change.text.empty()) out += ": «" + VisibleText(Shortened(change.text, kShownUnits)) + "»";
    return out;
}

std::string FormatFixSummary(const FixResult& result, bool dryRun) {
    std::string out =
        dryRun ? "Пробный запуск, файлы не изменены. Исправлений было бы: " : "Исправлений: ";
    out += std::to_string(result.made);
    out += ", оставлено как есть: " + std::to_string(result.kept) + ".";
    // Appears only when a failed write left planned repairs undone.
    if (result.unwritten > 0)
        out += " Не записано исправлений: " + std::to_string(result.unwritten) + ".";
    // A dry run writes nothing, so its file count is left out.
    if (!dryRun) out += " Записано файлов: " + std::to_string(result.filesWritten) + ".";
    return out;
}

std::string FormatSummary(const CheckTotals& result) {
    std::string out;
    // Checked files and lines are reported whether or not there were findings.
    if (result.errors + result.warnings == 0) {
        out = "Замечаний нет.";
    } else {
        out = "Ошибок: " + std::to_string(result.errors) +
              ", предупреждений: " + std::to_string(result.warnings) + ".";
    }
    out += " Проверено файлов: " + std::to_string(result.files) +
           ", строк: " + std::to_string(result.lines) + ".";
    return out;
}

}  // namespace checker
