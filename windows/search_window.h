#pragma once
// The search over the whole knowledge base: every question, answer and article page, for
// the words typed, with the text around them.
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace windows {

class KnowledgeIndexKeeper;

class TSearch : public QWidget {
    Q_OBJECT
public:
    TSearch(KnowledgeIndexKeeper& keeper, QWidget* parent = nullptr);

    // Shows the window (where it was left, or centred at first), with text in the field
    // when text is not empty, and the focus in the field.
    void Open(const QString& text = {});

    QLineEdit* SearchEdit = nullptr;
    QLabel* SearchStatus = nullptr;
    QListWidget* SearchResults = nullptr;

signals:
    void QuestionChosen(const QString& question);
    void PageChosen(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Refresh();
    void Choose(const QListWidgetItem* item);

    KnowledgeIndexKeeper& keeper_;
    bool placed_ = false;
};

// The row's text of a result: what it leads to, then the text around the words found.
QString ResultText(const QString& title, const QString& snippet);

}  // namespace windows
