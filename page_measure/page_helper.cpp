#include "page_helper.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>

namespace page_measure {

namespace {

struct Program {
    QString path;
    QStringList arguments;
};

Program& ChosenProgram() {
    static Program program;
    return program;
}

int& TimeoutMs() {
    static int timeout = kPageHelperTimeoutMs;
    return timeout;
}

QPointer<PageHelper>& Instance() {
    static QPointer<PageHelper> helper;
    return helper;
}

}  // namespace

PageHelper& PageHelper::Shared() {
    QPointer<PageHelper>& helper = Instance();
    if (!helper) helper = new PageHelper(QCoreApplication::instance());
    return *helper;
}

QString PageHelper::DefaultProgram() {
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("/tsldemo-page.exe");
#else
    const QString name = QStringLiteral("/tsldemo-page");
#endif
    return QCoreApplication::applicationDirPath() + name;
}

void PageHelper::SetProgram(const QString& program, const QStringList& arguments) {
    ChosenProgram() = {program, arguments};
    if (Instance()) Instance()->Stop();
}

void PageHelper::SetTimeoutMs(int milliseconds) { TimeoutMs() = milliseconds; }

void PageHelper::Start() {
    if (process_ && process_->state() != QProcess::NotRunning) return;
    Stop();
    const Program& chosen = ChosenProgram();
    process_ = new QProcess(this);
    // What the helper says on its standard error (Qt's warnings) goes nowhere, so that it
    // never waits on a full pipe.
    process_->setStandardErrorFile(QProcess::nullDevice());
    process_->start(chosen.path.isEmpty() ? DefaultProgram() : chosen.path, chosen.arguments);
}

void PageHelper::Stop() {
    if (!process_) return;
    QProcess* process = process_;
    process_ = nullptr;
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(kPageHelperTimeoutMs);
    }
    delete process;
    received_.clear();
}

qint64 PageHelper::ProcessId() const { return process_ ? process_->processId() : 0; }

PageAnswer PageHelper::Fail(const QString& why) {
    Stop();
    // The next page gets a fresh helper, started now while the reader reads.
    Start();
    PageAnswer answer;
    answer.refusal = QStringLiteral("Страница слишком сложна для просмотра (%1)").arg(why);
    return answer;
}

PageAnswer PageHelper::Measure(const PageRequest& request) {
    // A helper that ended while idle was not this page's doing: the page gets a new one.
    // Its end may not have been noticed yet: nothing ran the event loop since.
    if (process_ && (process_->state() == QProcess::NotRunning || process_->waitForFinished(0)))
        Stop();
    Start();
    const QDeadlineTimer deadline(TimeoutMs());
    if (!process_->waitForStarted(int(deadline.remainingTime())))
        return Fail(QStringLiteral("программа проверки страниц не запускается"));
    received_.clear();
    process_->write(RequestFrame(request));
    for (;;) {
        received_ += process_->readAllStandardOutput();
        bool broken = false;
        std::optional<PageAnswer> answer = TakeAnswer(received_, broken);
        if (broken || (answer && !received_.isEmpty()))
            return Fail(QStringLiteral("непонятный ответ программы проверки"));
        if (answer) {
            // A helper that refused a page may be worn by it; the next page gets a new one.
            if (!answer->passed) {
                Stop();
                Start();
            }
            return *answer;
        }
        if (process_->state() == QProcess::NotRunning)
            return Fail(QStringLiteral("проверка страницы прервалась"));
        if (deadline.hasExpired())
            return Fail(QStringLiteral("проверка не закончилась за %1 с").arg(TimeoutMs() / 1000));
        process_->waitForReadyRead(int(deadline.remainingTime()));
    }
}

}  // namespace page_measure
