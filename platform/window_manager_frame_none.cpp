#include "window_manager_frame.h"

namespace platform {

// Where the platform draws the frame itself, Qt knows it once the native window exists.
std::optional<QMargins> AskWindowManager(QWidget*) { return std::nullopt; }

}  // namespace platform
