#pragma once
// Asking the page helper, as the viewer does before it shows a page and the checker does for
// every page of a base: a process of our own beside the program that measures each page. It
// is started ahead of need and kept for the next page until it refuses one or fails; a
// helper that is missing, dies, runs out of time or answers what cannot be read refuses the
// page.
#include <QByteArray>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "page_protocol.h"

namespace page_measure {

// The narrowest the view of a page may be, and the width of text the helper measures a
// page at: less the view's frame and scroll bar.
inline constexpr int kMinPageViewWidth = 320;
inline constexpr int kMeasuredPageWidth = kMinPageViewWidth - 40;

// How long the viewer waits for the helper's verdict on one page, in milliseconds.
inline constexpr int kPageHelperTimeoutMs = 2000;

class PageHelper : public QObject {
    Q_OBJECT
public:
    // The one helper of the program, kept until the application ends.
    static PageHelper& Shared();
    ~PageHelper() override { Stop(); }

    // The helper's executable: by default tsldemo-page beside the program's own file. The
    // tests name the one they built, or one that fails as they need.
    static void SetProgram(const QString& program, const QStringList& arguments = {});
    static QString DefaultProgram();
    // How long to wait for a verdict: kPageHelperTimeoutMs unless a test judges pages by the
    // helper's own CPU limit alone, on a machine whose cores are busy with other work.
    static void SetTimeoutMs(int milliseconds);

    // Starts the helper if none runs, without waiting for it.
    void Start();
    // The helper's verdict on the page, or a refusal saying why there is none.
    PageAnswer Measure(const PageRequest& request);
    // The running helper's process id, 0 when none runs.
    qint64 ProcessId() const;

private:
    explicit PageHelper(QObject* parent) : QObject(parent) {}
    PageAnswer Fail(const QString& why);
    void Stop();

    QPointer<QProcess> process_;
    QByteArray received_;
};

}  // namespace page_measure
