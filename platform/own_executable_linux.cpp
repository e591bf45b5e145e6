/*
 * The Linux answers to own_executable.h: the executable's folder read from /proc, arguments passed
 * through as bytes, and the output width taken from COLUMNS, the terminal, or 80.
 */
#include <cstdlib>
#include <filesystem>

#include <sys/ioctl.h>
#include <unistd.h>

#include "own_executable.h"
#include "utf8_path.h"

namespace platform {

std::string OwnExecutableFolder() {
    std::error_code error;
    // The link names the running executable's own file; when it cannot be read, the folder is
    // empty.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return Utf8FromPath(self.parent_path());
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

bool PrepareStandardStreams() { return ::isatty(STDERR_FILENO) == 1; }

int StandardOutputColumns() {
    if (::isatty(STDOUT_FILENO) != 1) return 0;
    if (const char* columns = std::getenv("COLUMNS")) {
        const long value = std::strtol(columns, nullptr, 10);
        // Values outside 1 to 9999, or text that does not parse (strtol gives 0), fall through to
        // the terminal's width.
        if (value > 0 && value < 10000) return static_cast<int>(value);
    }
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

}  // namespace platform
