#pragma once
// The knowledge base's index for hints and the search, made once on a thread of its own at
// the first need, so that no keystroke waits for it.
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <QObject>

#include "knowledge_index.h"

namespace windows {

class KnowledgeIndexKeeper : public QObject {
    Q_OBJECT
public:
    explicit KnowledgeIndexKeeper(std::u16string programDir, QObject* parent = nullptr);
    // Waits for a build under way: it reads within the index's limits, so the wait is bounded.
    ~KnowledgeIndexKeeper() override;

    // The index when it is made; null before, and when it could not be made.
    std::shared_ptr<const search::KnowledgeIndex> Index() const;
    bool Failed() const;

    // Starts making the index unless it is made or under way; Ready follows, also on failure.
    void Request();

signals:
    void Ready();

private:
    std::u16string programDir_;
    mutable std::mutex mutex_;
    std::shared_ptr<const search::KnowledgeIndex> index_;
    bool failed_ = false;
    std::thread builder_;
};

// A page's words as the search indexes them, read as the viewer reads the page.
std::optional<search::PageText> ReadPageForSearch(const std::u16string& path);

}  // namespace windows
