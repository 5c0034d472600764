/*
 * Puts the program's questions and notices to the person at the screen through Qt's own dialogs,
 * each run modally so that the call returns only with the answer. A cancelled dialog comes back as
 * an empty path, an empty optional or false. The one thing kept between calls is the depth of busy
 * requests, which setBusy counts and showMessage reads to choose the pointer. The file, font,
 * colour and print dialogs take the active window as parent; the message box has none.
 */
#include "app/qtuiservices.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

MessageAnswer QtUiServices::showMessage(const Message &message)
{
    QMessageBox box;
    box.setWindowTitle(message.title.isEmpty() ? QString::fromLatin1(AppTitle::shortTitle) : message.title);
    box.setText(message.text);
    switch (message.icon) {
    case MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MessageIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MessageIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    if (message.buttons == MessageButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    // The hourglass must not hide the pointer while the reader answers.
    const bool busy = m_busyDepth > 0;
    // Override cursors stack, so the arrow goes over the wait cursor and popping it brings the
    // wait cursor back. The depth is read once, before the box runs, so push and pop stay paired.
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int answer = box.exec();
    if (busy)
        QApplication::restoreOverrideCursor();
    // Closing the box without choosing counts as No; only a press of Yes gives Yes.
    if (message.buttons == MessageButtons::YesNo)
        return answer == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    return MessageAnswer::Ok;
}

void QtUiServices::beep()
{
    QApplication::beep();
}

void QtUiServices::setBusy(bool busy)
{
    // Calls nest: true, true, false, false takes the depth through 1, 2, 1, 0, and only the first
    // and last touch the cursor. A false too many is ignored, so it cannot pop a cursor set
    // elsewhere.
    if (busy) {
        if (m_busyDepth++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (m_busyDepth > 0) {
        if (--m_busyDepth == 0)
            QApplication::restoreOverrideCursor();
    }
}

QDate QtUiServices::today() const
{
    return QDate::currentDate();
}

// The request's fileName is not used here; only its title, folder and filter are.
QString QtUiServices::askOpenFileName(const SaveFileRequest &request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.title, request.folder, request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString QtUiServices::askSaveFileName(const SaveFileRequest &request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.title, request.folder, request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The caller asks its own overwrite question; Qt's would ask it a second time.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool QtUiServices::askPrinter(QPrinter &printer)
{
    // The dialog writes the choices into the caller's printer, ready for the printing that
    // follows.
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

std::optional<FontChoice> QtUiServices::askFont(const FontChoice &initial)
{
    QFont font(initial.name);
    font.setPointSizeF(initial.pointSize);
    font.setBold(initial.bold);
    font.setItalic(initial.italic);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, QApplication::activeWindow());
    // On cancel getFont hands back the initial font, so only this flag tells a refusal from an
    // unchanged choice.
    if (!ok)
        return std::nullopt;
    return FontChoice{chosen.family(), chosen.pointSizeF(), chosen.bold(), chosen.italic()};
}

std::optional<QColor> QtUiServices::askColor(const QColor &initial)
{
    const QColor chosen = QColorDialog::getColor(initial, QApplication::activeWindow());
    // An invalid colour is how getColor reports a cancel.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

bool QtUiServices::showPrintPreview(QPrinter &printer, const std::function<void(QPrinter &)> &paint)
{
    QPrintPreviewDialog dialog(&printer, QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("frmPrintPreview"));
    dialog.setWindowTitle(QStringLiteral("Print Preview"));
    // Qt asks for the pages anew when the preview changes and again to print, so paint must be
    // able to run more than once. Capturing it by reference holds because the dialog is gone
    // before this call returns.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&paint](QPrinter *target) { paint(*target); });
    // It opens with the sheet as wide as the window, so the text reads near its printed size; the dialog's
    // own Fit width item does it, so that its tool bar shows the zoom in force.
    if (auto *fitWidth = dialog.findChild<QAction *>(QStringLiteral("fitWidthAction")))
        fitWidth->trigger();
    else if (auto *preview = dialog.findChild<QPrintPreviewWidget *>())
        preview->fitToWidth();
    // The dialog prints from its own button, after its own printer dialog, and then closes accepted.
    return dialog.exec() == QDialog::Accepted;
}
