/*
 * Builds the knowledge base's paths and lookup key from fixed folder names and the text helpers.
 * Line lookup goes to the entries, and the regular-file test goes to the platform layer with the
 * path in UTF-8.
 */
#include "rules.h"

#include "phrase_entries.h"
#include "text.h"
#include "untrusted_file.h"
#include "utf8_text.h"

namespace dialogue {

std::u16string KnowledgeFolder(std::u16string_view programDir) {
    return std::u16string(programDir) + kKnowledgeFolder;
}

std::u16string ArticleRoot(std::u16string_view programDir) {
    return std::u16string(programDir) + kArticleFolder;
}

std::u16string NormalisedKey(std::u16string_view input) { return LowerCase(TrimView(input)); }

// The link's backslashes become slashes, so a link "\x\y.html" under programDir "p/" gives
// "p/bio/x/y.html".
std::u16string ArticlePath(std::u16string_view programDir, std::u16string_view link) {
    return ArticleRoot(programDir) + PortLinkSeparators(link);
}

long AnsweringLine(const PhraseEntries& entries, std::u16string_view key) {
    return entries.FirstWithFoldedQuestion(key);
}

bool IsRegularFile(std::u16string_view path) { return platform::IsRegularFile(ToUtf8(path)); }

}  // namespace dialogue
