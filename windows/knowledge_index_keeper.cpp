/*
 * Builds the search index at most once per keeper, on one background thread started by Request.
 * The thread stores its result or its failure under the mutex, then queues Ready to this object's
 * own thread, so listeners run there and read Index or Failed. The destructor joins the thread, so
 * the keeper never dies while the lambda still uses its members.
 */
#include "knowledge_index_keeper.h"

#include <QMetaObject>
#include <QString>

#include "page_words.h"

namespace windows {

KnowledgeIndexKeeper::KnowledgeIndexKeeper(std::u16string programDir, QObject* parent)
    : QObject(parent), programDir_(std::move(programDir)) {}

KnowledgeIndexKeeper::~KnowledgeIndexKeeper() {
    if (builder_.joinable()) builder_.join();
}

std::shared_ptr<const search::KnowledgeIndex> KnowledgeIndexKeeper::Index() const {
    const std::lock_guard lock(mutex_);
    return index_;
}

bool KnowledgeIndexKeeper::Failed() const {
    const std::lock_guard lock(mutex_);
    return failed_;
}

void KnowledgeIndexKeeper::Request() {
    // The thread stays joinable after it ends, since only the destructor joins it; so a later
    // Request never rebuilds, even after a failure.
    if (builder_.joinable()) return;
    builder_ = std::thread([this] {
        std::shared_ptr<const search::KnowledgeIndex> made;
        try {
            made = search::KnowledgeIndex::Build(programDir_, ReadPageForSearch);
        } catch (const std::exception&) {
            // Without an index a miss offers no hints and the search finds nothing; the
            // program goes on answering as before.
        }
        {
            const std::lock_guard lock(mutex_);
            index_ = made;
            // Failed is true exactly when there is no index, whether Build threw or returned null.
            failed_ = !made;
        }
        QMetaObject::invokeMethod(this, &KnowledgeIndexKeeper::Ready, Qt::QueuedConnection);
    });
}

std::optional<search::PageText> ReadPageForSearch(const std::u16string& path) {
    article::PageWords words;
    if (!article::ReadPageWords(QString::fromStdU16String(path), words)) return std::nullopt;
    return search::PageText{words.title.toStdU16String(), words.text.toStdU16String()};
}

}  // namespace windows
