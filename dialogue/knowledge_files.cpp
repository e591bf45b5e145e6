/*
 * Chooses and reads the knowledge file for a key. The file named by the key's first unit in the
 * knowledge folder is used if it is a regular file; otherwise the fallback file is used. Reading
 * is bounded by kMaxKnowledgeFileBytes and by the memory a load may take. Any failure becomes a
 * FileOpenError that names the normalised path and the system's reason.
 */
#include "knowledge_files.h"

#include <filesystem>

#include "errors.h"
#include "memory_budget.h"
#include "untrusted_file.h"
#include "utf8_path.h"
#include "utf8_text.h"

namespace dialogue {

namespace {

bool CanNameFile(char16_t unit) {
    const bool surrogateHalf = unit >= 0xD800 && unit <= 0xDFFF;
    // A single unit names a file on its own only if it is not a surrogate half, NUL or a
    // separator.
    return !surrogateHalf && unit != u'\0' && unit != u'/';
}

}  // namespace

std::u16string KnowledgeFilePath(std::u16string_view programDir, char16_t first) {
    std::u16string path = KnowledgeFolder(programDir);
    path.push_back(first);
    return path;
}

std::u16string FallbackFilePath(std::u16string_view programDir) {
    return KnowledgeFolder(programDir) + kFallbackName;
}

std::u16string SelectKnowledgeFile(std::u16string_view programDir, std::u16string_view key) {
    // An empty key or an unusable first unit goes straight to the fallback file.
    if (!key.empty() && CanNameFile(key.front())) {
        std::u16string path = KnowledgeFilePath(programDir, key.front());
        if (IsRegularFile(path)) return path;
    }
    return FallbackFilePath(programDir);
}

FileOpenError OpenErrorFor(std::u16string_view path, int error) {
    return FileOpenError(u"Cannot open file \"" + NormalisedPath(path) + u"\". " +
                         ReasonText(error));
}

std::u16string NormalisedPath(std::u16string_view path) {
    std::error_code error;
    const std::filesystem::path native = platform::PathFromUtf8(ToUtf8(path));
    std::filesystem::path absolute = std::filesystem::absolute(native, error);
    // If no absolute form can be had, the path is normalised as given.
    if (error) absolute = native;
    return FromUtf8(platform::Utf8FromPath(absolute.lexically_normal()));
}

std::string ReadKnowledgeFile(std::u16string_view path) {
    platform::FileContents read =
        platform::ReadWholeFile(ToUtf8(path), kMaxKnowledgeFileBytes, AvailableMemory());
    // Any status but Read throws, with read.error taken as an errno value.
    if (read.status != platform::FileStatus::Read) throw OpenErrorFor(path, read.error);
    return std::move(read.bytes);
}

}  // namespace dialogue
