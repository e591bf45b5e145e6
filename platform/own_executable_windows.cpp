/*
 * The Windows answers to own_executable.h: the executable's path is taken from the module, the
 * arguments from the wide command line in place of argv, and the console and the standard streams
 * are set up for UTF-8 bytes. The output width comes from COLUMNS, then the console window, then
 * 80.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>  // after windows.h, whose types it uses

#include "own_executable.h"
#include "utf8_path.h"
#include "wide_text.h"

namespace platform {

std::string OwnExecutableFolder() {
    std::wstring name(MAX_PATH, L'\0');
    while (true) {
        const DWORD length =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        // A length equal to the buffer's size means the name was cut short, so the buffer is
        // doubled and the call repeated: 260 characters become 520.
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        name.resize(name.size() * 2);
    }
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(std::filesystem::path(name), error);
    // When the path cannot be resolved, the module's name is used as the system gave it.
    if (error) real = std::filesystem::path(name);
    return Utf8FromPath(real.parent_path());
}

std::vector<std::string> Utf8Arguments(int, char**) {
    std::vector<std::string> args;
    int count = 0;
    // argv is ignored, being in the ANSI code page; the wide command line is split again, and
    // index 1 onward skips the program's name.
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return args;
    for (int i = 1; i < count; ++i) args.push_back(Utf8FromWide(wide[i]));
    LocalFree(wide);
    return args;
}

bool PrepareStandardStreams() {
    SetConsoleOutputCP(CP_UTF8);
    _setmode(_fileno(stdin), _O_BINARY);
    // Binary mode writes LF as LF, with no CR added before it.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return _isatty(_fileno(stderr)) != 0;
}

int StandardOutputColumns() {
    if (_isatty(_fileno(stdout)) == 0) return 0;
    if (const char* columns = std::getenv("COLUMNS")) {
        const long value = std::strtol(columns, nullptr, 10);
        if (value > 0 && value < 10000) return static_cast<int>(value);
    }
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) {
        // The width of the visible window, not of the buffer: Left 0 and Right 119 give 120
        // columns.
        const int width = info.srWindow.Right - info.srWindow.Left + 1;
        if (width > 0) return width;
    }
    return 80;
}

}  // namespace platform
