/*
 * Builds temporary program folders that hold generated knowledge files for the benchmarks.
 * GenerateKnowledgeFile makes a seeded file of random question|answer lines as UTF-8 bytes.
 * BenchFolder owns a temporary root with a mem/ subfolder, writes each file there under its
 * one-letter name, and removes the whole tree when destroyed. LetterFolderFor keeps one such
 * folder per line count, holding both letters' files, for every later call.
 */
#include "knowledge_base_generator.h"

#include <fstream>
#include <map>
#include <memory>
#include <random>

#include <unistd.h>

#include "utf8_text.h"

namespace bench {

namespace {

// Words drawn for questions and answers; a few are capitalized or all capitals, so lines also
// differ by case.
const char16_t* const kWords[] = {
    u"боль",   u"головная", u"горло", u"температура", u"кашель",   u"насморк", u"давление",
    u"сердце", u"ребёнка",  u"ночью", u"после",       u"еды",      u"сильная", u"слабость",
    u"утром",  u"спина",    u"живот", u"колено",      u"аллергия", u"сыпь",    u"зуд",
    u"ожог",   u"укус",     u"сон",   u"витамины",    u"Глаза",    u"УШИ",     u"нос",
    u"Кожа",   u"зубы",     u"вода",  u"диета",
};

}  // namespace

std::string GenerateKnowledgeFile(std::size_t lines, char16_t initial, unsigned seed,
                                  unsigned stressedPercent) {
    // A seeded engine gives the same bytes for the same arguments, so repeated runs work on
    // identical files.
    std::mt19937 random(seed);
    auto word = [&] { return std::u16string(kWords[random() % std::size(kWords)]); };
    std::u16string text;
    text.reserve(lines * 40);
    for (std::size_t i = 0; i < lines; ++i) {
        std::u16string line(1, initial);
        line += word() + u" " + word() + u" " + word();
        line += u' ';
        // One of the 32 code units from а to я ends the question.
        line += static_cast<char16_t>(u'а' + random() % 32);
        // The extra draw happens only when stressing is on, so a zero percent leaves the sequence
        // as it would be without stressing.
        if (stressedPercent != 0 && random() % 100 < stressedPercent) {
            // A combining acute accent goes after the line's first vowel, initial included. For
            // initial д and first word боль, it goes after the о at index 2.
            const std::size_t vowel = line.find_first_of(u"аеёиоуыэюя");
            if (vowel != std::u16string::npos)
                line = line.substr(0, vowel + 1) + u"\u0301" + line.substr(vowel + 1);
        }
        line += u"|";
        // One line in four gets a $...$ page link before its answer.
        if (random() % 4 == 0) line += u"$/статья.html$";
        line += word() + u" " + word() + u".";
        text += line + u"\r\n";
    }
    // The UTF-8 byte order mark comes first.
    std::string bytes = "\xEF\xBB\xBF";
    bytes += dialogue::ToUtf8(text);
    return bytes;
}

BenchFolder::BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tsl-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the pattern's own buffer and creates the folder.
    root_ = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(root_ / "mem");
}

BenchFolder::~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::u16string BenchFolder::Dir() const { return dialogue::FromUtf8(root_.string() + "/"); }

std::u16string BenchFolder::Write(char16_t initial, const std::string& bytes) const {
    const std::filesystem::path path = root_ / "mem" / dialogue::ToUtf8(std::u16string(1, initial));
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return dialogue::FromUtf8(path.string());
}

LetterFolder& LetterFolderFor(std::size_t lines) {
    // Building a 100,000-line pair is costly, so each size is made once and shared by every
    // benchmark asking for it.
    static std::map<std::size_t, std::unique_ptr<LetterFolder>> folders;
    // The unique_ptr keeps each LetterFolder at one address as the map grows, so returned
    // references stay valid.
    auto& slot = folders[lines];
    if (!slot) {
        slot = std::make_unique<LetterFolder>();
        slot->first =
            slot->folder.Write(kFirstLetter, GenerateKnowledgeFile(lines, kFirstLetter, 1));
        slot->second =
            slot->folder.Write(kSecondLetter, GenerateKnowledgeFile(lines, kSecondLetter, 2));
    }
    return *slot;
}

}  // namespace bench
