/*
 * Decides whether the system print dialog has anywhere to send a page. Where it has none, asks for
 * a PDF file instead and points the printer at it. The caller prints only when the choice returns
 * true.
 */
#include "pdf_instead.h"

#include <QDir>
#include <QFileDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QString>

#include "message_box.h"

namespace windows {

bool PrintDialogLeadsSomewhere() {
#ifdef Q_OS_WIN
    // Elsewhere Qt's dialog always offers a PDF file, so it is opened even with no printer.
    return !QPrinterInfo::availablePrinterNames().isEmpty();
#else
    return true;
#endif
}

bool ChoosePdfInstead(QWidget* parent, QPrinter& printer) {
    MessageBox::Show(parent, QMessageBox::Information, QStringLiteral("NoPrinter"),
                     QStringLiteral("Принтер не настроен. Статью можно сохранить в файл PDF "
                                    "и напечатать его позже."));
    // The title as a file name: without the characters Windows does not allow in one.
    QString name = printer.docName().simplified();
    static const QString kNotInNames = QStringLiteral("\\/:*?\"<>|");
    // simplified has already folded whitespace into single spaces; this drops forbidden and
    // control characters. Example: "Клетка: A/B?" becomes "Клетка AB".
    name.removeIf([](QChar c) { return kNotInNames.contains(c) || c.unicode() < 0x20; });
    // A title made only of removed characters still yields a usable name.
    if (name.isEmpty()) name = QStringLiteral("Статья");
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);

    QFileDialog dialog(parent, QStringLiteral("Сохранить статью в файл PDF"),
                       QDir(documents).filePath(name + QStringLiteral(".pdf")),
                       QStringLiteral("Файлы PDF (*.pdf)"));
    dialog.setObjectName(QStringLiteral("PdfFile"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // On cancel, or with no file chosen, the printer keeps its format and output file, and nothing
    // is printed.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dialog.selectedFiles().constFirst());
    return true;
}

}  // namespace windows
