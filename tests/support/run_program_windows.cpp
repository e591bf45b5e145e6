/*
 * Runs a program on Windows for the tests and returns its exit status and what it wrote to
 * standard output and error. Each argument is quoted so that the child's C runtime splits the
 * command line back into the same strings. Output goes to two inheritable files in a temporary
 * folder; they are read after the child exits and removed with the folder.
 */
#include <windows.h>

#include "run_program.h"
#include "temp_folder.h"
#include "wide_text.h"

namespace testing_support {

namespace {

// One argument as the C runtime splits a command line: quoted, with the backslashes before
// a quote (and before the closing quote) doubled.
std::wstring Quoted(const std::wstring& arg) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are doubled only before a quote: for a, backslash, quote, b the single
        // backslash becomes three before the quote; elsewhere they stay as written.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    // Trailing backslashes are doubled so the closing quote is not taken as escaped.
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

std::wstring Wide(const std::string& text) {
    // Text that is not valid UTF-8 becomes an empty argument.
    return platform::WideFromUtf8(text).value_or(std::wstring());
}

HANDLE Inheritable(const std::filesystem::path& path) {
    // TRUE lets the child inherit the handle.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string ReadAll(const std::filesystem::path& path) {
    std::string bytes;
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& workingFolder) {
    TempFolder capture;
    std::wstring command = Quoted(Wide(program));
    for (const auto& arg : args) command += L" " + Quoted(Wide(arg));
    const HANDLE out = Inheritable(capture.Under("out"));
    const HANDLE err = Inheritable(capture.Under("err"));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const std::wstring folder = Wide(workingFolder);
    const bool started =
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       folder.empty() ? nullptr : folder.c_str(), &startup, &process);
    // The parent's copies are closed at once; the child holds its own, and the files are read only
    // after it exits.
    CloseHandle(out);
    CloseHandle(err);
    ProgramRun run;
    // A program that could not start leaves run at its defaults.
    if (!started) return run;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    // The status is set only when the exit code could be read.
    if (GetExitCodeProcess(process.hProcess, &code)) run.status = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    run.out = ReadAll(capture.Under("out"));
    run.err = ReadAll(capture.Under("err"));
    return run;
}

}  // namespace testing_support
