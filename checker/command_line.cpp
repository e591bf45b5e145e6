/*
 * Runs the checker from the command line: parses the options and the folder, rejects bad calls
 * with exit code 2, optionally repairs the folder through FixFolder, then checks it with
 * CheckFolder and prints each finding, followed by a summary. Findings arrive through a sink that
 * formats them as JSON Lines, terminal paragraphs or single lines, and collects the text in a
 * buffer that is flushed in 64 KiB pieces. Progress writes the running count to the error stream
 * and must be erased before each buffered write. On a dry run, the planned repairs are used to
 * hide the findings they would remove.
 */
#include "command_line.h"

#include <chrono>
#include <filesystem>
#include <optional>

#include "checker.h"
#include "fixer.h"
#include "knowledge_files.h"
#include "native_path.h"
#include "own_executable.h"
#include "planned_repairs.h"
#include "report.h"
#include "utf8_path.h"
#include "utf8_text.h"

namespace checker {

namespace {

constexpr char kProgram[] = "tsldemo-check";

// Every call error goes through here, so each one prints a hint about --help and ends with the
// same exit code.
int UsageError(std::ostream& err, const std::string& message) {
    err << kProgram << ": " << message << "\nПодробнее: " << kProgram << " --help\n";
    return kExitUsage;
}

// On Windows a quoted name that ends in "\" reaches the program with a quote at its end
// instead: the backslash escapes the closing quote, so "Моя база\" arrives as Моя база".
std::string FolderNotFound(const std::string& shown) {
    std::string message = "папка «" + shown + "» не найдена";
    // The hint is added only where the native separator is a backslash, and only when the name is
    // longer than just the quote. For «Моя база"» it suggests "Моя база" or "Моя база\\".
    if constexpr (std::filesystem::path::preferred_separator == L'\\') {
        if (shown.size() > 1 && shown.back() == '"') {
            const std::string meant = shown.substr(0, shown.size() - 1);
            message +=
                ": похоже, имя было в кавычках и кончалось на «\\», а «\\» перед кавычкой "
                "командная строка читает как саму кавычку; напишите \"" +
                meant + "\" или \"" + meant + "\\\\\"";
        }
    }
    return message;
}

bool IsDirectory(const std::string& path) {
    // The error_code overload turns a missing or unreadable path into false instead of an
    // exception.
    std::error_code error;
    return std::filesystem::is_directory(platform::PathFromUtf8(path), error);
}

// Shows "Проверено файлов: k из n" once the run has lasted a second.
class Progress {
public:
    Progress(std::ostream& err, bool terminal)
        : err_(err), terminal_(terminal), start_(std::chrono::steady_clock::now()) {}

    void operator()(std::size_t done, std::size_t total) {
        const auto now = std::chrono::steady_clock::now();
        // Nothing is shown during the first second, so short runs print no progress at all.
        if (now - start_ < std::chrono::seconds(1)) return;
        const std::string text =
            "Проверено файлов: " + std::to_string(done) + " из " + std::to_string(total);
        // On a terminal, every call redraws the same line: "\r" returns to its start and "\x1b[K"
        // clears what is left of a longer earlier text. Other streams get a new line at most once
        // a second, plus the first line and the final "n из n".
        if (terminal_) {
            err_ << "\r" << text << "\x1b[K" << std::flush;
            shown_ = visible_ = true;
        } else if (!shown_ || now - last_ >= std::chrono::seconds(1) || done == total) {
            err_ << text << "\n" << std::flush;
            shown_ = true;
            last_ = now;
        }
    }

    // Clears the line drawn in place before other output may land on the same terminal.
    void Erase() {
        // Only in-place terminal lines set visible_, so output to a file or pipe is never given
        // escape codes here.
        if (visible_) err_ << "\r\x1b[K" << std::flush;
        visible_ = false;
    }

    // Erasing in the destructor also clears the line when RunChecker returns early.
    ~Progress() { Erase(); }

private:
    std::ostream& err_;
    bool terminal_;
    // shown_ records that any count was written; visible_ records that a terminal line is still
    // drawn in place.
    bool shown_ = false;
    bool visible_ = false;
    std::chrono::steady_clock::time_point start_;
    // Time of the last non-terminal line, used for the one-second spacing.
    std::chrono::steady_clock::time_point last_;
};

}  // namespace

std::string HelpText() {
    std::string text =
        "Использование: tsldemo-check [--json] [--fix [--dry-run]] [ПАПКА]\n"
        "\n"
        "Проверяет базу знаний «Целитора» — файлы ПАПКА/mem и статьи ПАПКА/bio — так же,\n"
        "как её читает сама программа, и находит строки, на которые программа никогда\n"
        "не ответит или ответит не так, как задумано. Без ПАПКИ проверяется папка, где\n"
        "лежит сама tsldemo-check, то есть папка установленной программы.\n"
        "\n"
        "Каждое замечание выводится одной строкой\n"
        "  файл:строка: вид: сообщение: «текст строки»\n"
        "по порядку файлов и строк; у замечаний о файле целиком номера строки нет.\n"
        "На терминале замечание выводится абзацем по ширине терминала (COLUMNS,\n"
        "иначе ширина окна, иначе 80): первой строкой «файл:строка: вид», ниже\n"
        "с отступом сообщение и текст строки.\n"
        "Строки нумеруются так, как их делит программа. В конце выводится итог.\n"
        "\n"
        "Параметры:\n"
        "  --json      выводить замечания в формате JSON Lines: по объекту на строку с\n"
        "              полями file, line (0 — файл целиком), kind, severity (\"error\"\n"
        "              или \"warning\"), message, text; итог тогда пишется в поток ошибок\n"
        "  --fix       исправить механические ошибки, отмеченные ниже «(--fix)», и\n"
        "              затем проверить то, что получилось: добавить метку UTF-8 файлу\n"
        "              в UTF-8 без метки; убрать пробелы перед «|»; перенести строку\n"
        "              в конец файла, где программа ищет её вопрос (запасной файл\n"
        "              создаётся в кодировке файла, откуда строка пришла). Правка,\n"
        "              которая изменила бы ответ программы на какой-нибудь вопрос,\n"
        "              не делается; строка, которую нельзя записать в кодировке\n"
        "              нужного файла, остаётся на месте. Символические ссылки,\n"
        "              особые файлы и файлы с несколькими именами не изменяются.\n"
        "              Каждое изменение выводится строкой; файл записывается целиком\n"
        "              через временный файл в той же папке, права сохраняются.\n"
        "              Повторный --fix ничего не меняет\n"
        "  --dry-run   вместе с --fix: только показать изменения, ничего не записывая,\n"
        "              и затем замечания, которые останутся после них\n"
        "  -h, --help  показать эту справку и выйти\n"
        "  --          дальше только ПАПКА (для имён, которые начинаются с «-»)\n"
        "\n";
    // Errors are listed before warnings, and each kind from kAllKinds goes under its own severity.
    for (const Severity severity : {Severity::Error, Severity::Warning}) {
        text += severity == Severity::Error
                    ? "Ошибки (на вопрос никогда не будет ответа, или файл не читается):\n"
                    : "Предупреждения (ответ будет, но не такой, как задуман, или файл лишний):\n";
        for (const Kind kind : kAllKinds) {
            if (KindSeverity(kind) != severity) continue;
            std::string id = KindId(kind);
            // resize sets the id to exactly 23 characters, so all descriptions start in the same
            // column.
            id.resize(23, ' ');
            text += "  " + id + dialogue::ToUtf8(KindDescription(kind)) +
                    (KindFixable(kind) ? " (--fix)" : "") + "\n";
        }
    }
    text +=
        "\n"
        "Ход проверки, если она идёт дольше секунды, показывается в потоке ошибок.\n"
        "\n"
        "Файл, для проверки которого не хватает памяти, даёт замечание unreadable,\n"
        "и проверка идёт дальше.\n"
        "\n"
        "Код завершения:\n"
        "  0  ошибок нет (предупреждения возможны)\n"
        "  1  найдены ошибки\n"
        "  2  неверный вызов: неизвестный параметр, --dry-run без --fix, больше\n"
        "     одной папки, нет папки или в ней нет папки mem\n"
        "  3  проверка прервана (например, не удалось вывести отчёт) или --fix\n"
        "     не смог записать файл\n"
        "С --fix коды 0 и 1 говорят о том, что осталось после исправлений (с --dry-run —\n"
        "о папке, как она есть).\n";
    return text;
}

std::string OwnExecutableFolder() { return platform::OwnExecutableFolder(); }

// Returns kExitClean, kExitErrors, kExitUsage or kExitFailed. All output goes to out and err, and
// the environment supplies the program's folder, the terminal facts and the page measure.
int RunChecker(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const RunEnvironment& environment) {
    bool json = false;
    bool fix = false;
    bool dryRun = false;
    bool optionsEnded = false;
    std::vector<std::string> folders;
    // Arguments are handled in order, so an unknown option that comes before --help still gives a
    // usage error. After "--" everything counts as a folder, and a lone "-" is always a folder.
    for (const std::string& arg : args) {
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            out << HelpText();
            return kExitClean;
        } else if (!optionsEnded && arg == "--json") {
            json = true;
        } else if (!optionsEnded && arg == "--fix") {
            fix = true;
        } else if (!optionsEnded && arg == "--dry-run") {
            dryRun = true;
        } else if (!optionsEnded && arg.size() > 1 && arg.front() == '-') {
            return UsageError(err, "неизвестный параметр «" + arg + "»");
        } else {
            folders.push_back(arg);
        }
    }
    // These checks run only after the whole list is parsed, so --dry-run may come before --fix.
    if (folders.size() > 1) return UsageError(err, "можно указать только одну папку");
    if (dryRun && !fix) return UsageError(err, "--dry-run действует только вместе с --fix");

    std::string folder = folders.empty() ? environment.ownFolder : folders.front();
    // An empty ownFolder means the program's own folder could not be found; otherwise an empty
    // argument was given.
    if (folder.empty()) {
        return UsageError(
            err, folders.empty() ? "не удалось определить папку программы" : "пустое имя папки");
    }
    // Taken before the slash is appended, so messages show the name as the user gave it.
    const std::string shown = NativeSeparators(folder);
    // CheckFolder and FixFolder expect programDir to end with "/".
    if (folder.back() != '/') folder += '/';
    const std::u16string programDir = dialogue::FromUtf8(folder);
    if (!IsDirectory(folder)) return UsageError(err, FolderNotFound(shown));
    if (!IsDirectory(dialogue::ToUtf8(dialogue::KnowledgeFolder(programDir)))) {
        std::string message = "в папке «" + shown + "» нет папки mem с файлами базы знаний";
        // The knowledge files' own folder given for the folder that holds it.
        const std::filesystem::path given = platform::PathFromUtf8(folder).parent_path();
        if (given.filename() == "mem") {
            std::string parent = platform::Utf8FromPath(given.parent_path());
            if (parent.empty()) parent = ".";
            message += ";\nпохоже, это сама папка mem: укажите папку, в которой она лежит, «" +
                       parent + "»";
        }
        return UsageError(err, message);
    }

    bool fixFailed = false;
    // A dry run lists the findings that its repairs would leave.
    std::optional<PlannedRepairs> planned;
    if (fix) {
        // The repairs are listed before the check of what they leave; beside JSON Lines
        // they go to the error stream, as the summary does. They are listed before anything
        // is written, and nothing is when the list cannot be: the user would not learn what
        // changed.
        std::ostream& listing = json ? err : out;
        std::size_t listed = 0;
        FixOptions options;
        options.dryRun = dryRun;
        // The callback returns whether the listing stream is still usable after the planned
        // changes are printed and flushed. It also records how many it printed.
        options.beforeWriting = [&](const FixResult& planned) {
            for (const FixChange& change : planned.changes) listing << FormatChange(change) << "\n";
            listed = planned.changes.size();
            return static_cast<bool>(listing.flush());
        };
        const FixResult fixed = FixFolder(programDir, options);
        // A failed listing ends the run with exit code 3 before any check.
        if (!listing) {
            err << kProgram
                << ": проверка прервана: не удалось вывести отчёт, исправления не записаны\n";
            return kExitFailed;
        }
        // Prints only the changes the callback did not. If it never ran, listed stays 0 and every
        // change is printed here.
        for (std::size_t i = listed; i < fixed.changes.size(); ++i)
            listing << FormatChange(fixed.changes[i]) << "\n";
        listing << FormatFixSummary(fixed, dryRun) << "\n" << std::flush;
        fixFailed = fixed.writeFailed;
        // Only a dry run keeps the plan: after a real fix, the check already sees the repaired
        // files.
        if (dryRun) planned.emplace(fixed.changes);
    }

    std::string text;
    Progress progress(err, environment.stderrIsTerminal);
    // The progress line is erased first, so finding text never continues a half-drawn count.
    const auto write = [&] {
        progress.Erase();
        out << text << std::flush;
        text.clear();
    };
    CheckTotals repaired;
    const FindingSink sink = [&](const Finding& finding) {
        // A finding that a planned repair would remove is counted under its severity, not printed.
        if (planned && planned->Repairs(finding)) {
            ++(KindSeverity(finding.kind) == Severity::Error ? repaired.errors : repaired.warnings);
            return;
        }
        if (json) {
            text += FormatJson(finding);
        } else if (environment.stdoutColumns > 0) {
            text += FormatParagraph(finding, environment.stdoutColumns);
        } else {
            text += FormatText(finding);
        }
        text += '\n';
        // 1 << 16 is 65536 bytes, which bounds the buffer no matter how many findings there are.
        if (text.size() >= (std::size_t{1} << 16)) write();
    };
    const CheckTotals result =
        CheckFolder(programDir, sink, std::ref(progress), std::nullopt, environment.measurePage);
    // Writes whatever the last flush at 64 KiB did not.
    write();
    if (planned) {
        // Only errors and warnings drop by the planned repairs; the file and line totals stay as
        // checked.
        CheckTotals left = result;
        left.errors -= repaired.errors;
        left.warnings -= repaired.warnings;
        (json ? err : out) << "После исправлений: " << FormatSummary(left) << "\n";
    } else {
        (json ? err : out) << FormatSummary(result) << "\n";
    }
    out.flush();
    // A stream failure from any earlier write remains set, so this single test covers the whole
    // report.
    if (!out) {
        err << kProgram << ": проверка прервана: не удалось вывести отчёт\n";
        return kExitFailed;
    }
    // Repair write failures are reported only after the report, and they override the findings'
    // exit code.
    if (fixFailed) {
        err << kProgram << ": исправления записаны не все: см. строки «не записан»\n";
        return kExitFailed;
    }
    // On a dry run this uses the unfiltered totals, so the code describes the folder as it is.
    // Warnings alone still give kExitClean.
    return result.errors > 0 ? kExitErrors : kExitClean;
}

}  // namespace checker
