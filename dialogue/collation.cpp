/*
 * Wraps an ICU collator that is opened on first use, not when the object is built. The locale is
 * the user's default, or "ru" under C or POSIX, and strength is set to secondary so that case is
 * ignored. Each public method reaches the collator through Opened. Sort keys are made either whole
 * (AppendSortKey) or in resumable pieces (NextSortKeyPiece). The table of single-character weights
 * is built from the same collator at most once. DefaultCollator hands out the one shared instance.
 */
#include "collation.h"

#include "collation_weights.h"

#include <cstring>
#include <stdexcept>

#include <unicode/locid.h>
#include <unicode/ucol.h>
#include <unicode/uiter.h>
#include <unicode/uloc.h>

namespace dialogue {

namespace {

// An empty name, a null one or a C/POSIX one gives "ru"; any other default locale name is returned
// unchanged.
std::string ChooseLocale() {
    const char* name = uloc_getDefault();
    // ICU reports "en_US_POSIX" for the C and POSIX environments.
    if (name == nullptr || *name == '\0' || std::strcmp(name, "en_US_POSIX") == 0 ||
        std::strcmp(name, "c") == 0 || std::strcmp(name, "C") == 0) {
        return "ru";
    }
    return name;
}

}  // namespace

PhraseCollator::PhraseCollator() = default;

// Caches the collator in collator_, so only the first call opens it. If the user's locale fails to
// open, "ru" is tried. If that also fails, runtime_error is thrown, carrying ICU's error name.
UCollator* PhraseCollator::Opened() const {
    if (collator_ != nullptr) return collator_;
    UErrorCode status = U_ZERO_ERROR;
    collator_ = ucol_open(ChooseLocale().c_str(), &status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        collator_ = ucol_open("ru", &status);
    }
    if (U_FAILURE(status) || collator_ == nullptr) {
        throw std::runtime_error(std::string("ICU collator unavailable: ") + u_errorName(status));
    }
    ucol_setStrength(collator_, UCOL_SECONDARY);
    return collator_;
}

PhraseCollator::~PhraseCollator() {
    weights_.reset();
    if (collator_ != nullptr) ucol_close(collator_);
}

const CollationWeights* PhraseCollator::Weights() const {
    // call_once builds the table a single time even when callers race. The result stays null when
    // CollationWeights::For rejects the collator's settings.
    std::call_once(weightsMade_, [this] { weights_ = CollationWeights::For(Opened()); });
    return weights_.get();
}

int PhraseCollator::Compare(std::u16string_view a, std::u16string_view b) const {
    return ucol_strcoll(Opened(), a.data(), static_cast<int32_t>(a.size()), b.data(),
                        static_cast<int32_t>(b.size()));
}

void PhraseCollator::AppendSortKey(std::u16string_view s,
                                   UnfilledScratchVector<std::uint8_t>& keys) const {
    const std::size_t start = keys.size();
    // Starts with 3 bytes per unit plus 16. ICU's returned size counts the terminating zero.
    // Example: 10 units give room 46; if 60 is needed, the loop resizes to 60 and the retry fits,
    // keeping 59 bytes. A non-positive result doubles the room.
    std::size_t room = s.size() * 3 + 16;
    for (;;) {
        keys.resize(start + room);
        const int32_t needed = ucol_getSortKey(Opened(), s.data(), static_cast<int32_t>(s.size()),
                                               keys.data() + start, static_cast<int32_t>(room));
        if (needed > 0 && static_cast<std::size_t>(needed) <= room) {
            keys.resize(start + static_cast<std::size_t>(needed) - 1);  // drop the trailing zero
            return;
        }
        room = static_cast<std::size_t>(needed > 0 ? needed : 2 * room);
    }
}

// Each call builds a fresh iterator over s, so all progress lives in state. The caller must
// therefore pass the same s and state for every piece. Throws on ICU failure.
std::size_t PhraseCollator::NextSortKeyPiece(std::u16string_view s, KeyPieceState& state,
                                             std::uint8_t* to, std::size_t count) const {
    UCharIterator text;
    uiter_setString(&text, s.data(), static_cast<int32_t>(s.size()));
    UErrorCode status = U_ZERO_ERROR;
    const int32_t written =
        ucol_nextSortKeyPart(Opened(), &text, state, to, static_cast<int32_t>(count), &status);
    if (U_FAILURE(status) || written < 0)
        throw std::runtime_error(std::string("ICU sort key failed: ") + u_errorName(status));
    return static_cast<std::size_t>(written);
}

std::string PhraseCollator::LocaleName() const {
    UErrorCode status = U_ZERO_ERROR;
    // Yields an empty string when ICU cannot report a valid locale.
    const char* name = ucol_getLocaleByType(Opened(), ULOC_VALID_LOCALE, &status);
    return U_SUCCESS(status) && name != nullptr ? name : "";
}

const PhraseCollator& DefaultCollator() {
    // A function-local static, built on first call. Its collator is opened only at the first
    // comparison.
    static const PhraseCollator collator;
    return collator;
}

}  // namespace dialogue
