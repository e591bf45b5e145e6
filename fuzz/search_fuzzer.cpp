// The search index fed hostile text: the input's first half as a page, read for its words
// as the program reads pages, its lines as questions and answers; then hints and a search
// for each of a few of its lines. Nothing may crash, hang or grow without bound.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <QByteArray>

#include "full_text.h"
#include "page_decoding.h"
#include "page_words.h"
#include "question_index.h"
#include "word_stems.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const article::PageWords page = article::WordsOfPage(
        article::DecodePage(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(size / 2)))
            .text);
    const std::u16string text = search::FromUtf8(bytes.substr(size / 2));

    search::QuestionIndex questions;
    search::FullTextIndex full;
    full.Add(0, page.title.toStdU16String(), page.text.toStdU16String());
    std::vector<std::u16string_view> lines;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) end = text.size();
        lines.push_back(std::u16string_view(text).substr(start, end - start));
        start = end + 1;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        questions.Add(lines[i]);
        full.Add(static_cast<std::int64_t>(i + 1), lines[i], lines[lines.size() - 1 - i]);
    }
    full.Finish();
    questions.Finish();
    search::WordStemmer stemmer;
    for (std::size_t i = 0; i < lines.size() && i < 4; ++i) {
        questions.Near(lines[i], 5, stemmer);
        const search::TextMatches found = full.Search(lines[i], 10);
        for (const std::int64_t document : found.documents) full.Snippet(document, found);
    }
    return 0;
}
