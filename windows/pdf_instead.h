#pragma once
// Printing that always leads somewhere. Qt's own print dialog (on Linux) offers a PDF file
// beside the printers; Windows' own dialog lists only the printers set up, and without one
// it does not open at all. There the page is offered as a PDF file instead, after a word on why.
class QPrinter;
class QWidget;

namespace windows {

// Whether the print dialog offers anything to print to.
bool PrintDialogLeadsSomewhere();

// Says that no printer is set up and asks where to save the page as a PDF file (the
// dialog "PdfFile", in the user's documents under the page's title); sets printer up to
// write that file. False when the user cancels.
bool ChoosePdfInstead(QWidget* parent, QPrinter& printer);

}  // namespace windows
