#pragma once
// The one road for every modal step of the program: running a dialog, asking a question,
// choosing files, folders or a colour. Production code calls these instead of exec() and the
// static QFileDialog/QMessageBox/QColorDialog helpers, so a test can install an answerer and
// nothing ever blocks in a nested event loop.
//
// Everything here runs on the GUI thread and never throws. The dialog passed to exec() stays
// the caller's.
#include <QColor>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QString>
#include <QVariant>
#include <functional>

class QDialog;
class QWidget;

struct ModalRequest {
    enum Kind { Dialog, Question, OpenFile, OpenFiles, SaveFile, Directory, Color };
    Kind kind = Dialog;
    QWidget* parent = nullptr;
    QDialog* dialog = nullptr; // Dialog, and Question's box (valid while the answerer runs)
    QString title;             // window title or chooser caption
    QString text;              // the question's text
    QString folder;            // start folder or file of a chooser
    QString filter;            // file-name filter of a file chooser
    QColor color;              // initial colour
};

// The answer a test gives. Dialog/Question: an int result code (for Dialog an invalid answer
// means "the answerer acted on the dialog itself; return its result()"). OpenFile, SaveFile and
// Directory: a QString (empty = cancelled); SaveFile also takes a QStringList of the name and
// the filter the user picked. OpenFiles: a QStringList. Color: a QColor.
using ModalAnswerer = std::function<QVariant(const ModalRequest&)>;

namespace DialogSeam {

// A window that stands over the program's windows for a moment (the dark start's splash
// picture) is closed before the next modal step shows, answered or real, so no box opens under
// or behind it. Held weakly: one already gone is skipped. The window stays the caller's.
void closeBeforeModalStep(QWidget* cover);

// Installs the answerer for every later modal step; an empty function restores real dialogs.
void setAnswerer(ModalAnswerer answerer);
bool hasAnswerer();

// Runs the dialog modally and returns its result code (QDialog::exec semantics). A dialog whose
// parent's window is hidden opens over the nearest shown one (dialogplacement.h), as does
// question()'s box.
int exec(QDialog* dialog);

// A question box whose text is plain text (never rich text with links); the button pressed.
QMessageBox::StandardButton
question(QWidget* parent, const QString& title, const QString& text,
         QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
         QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& folder = QString(),
                        const QString& filter = QString(), QString* selectedFilter = nullptr,
                        QFileDialog::Options options = QFileDialog::Options());
QStringList getOpenFileNames(QWidget* parent, const QString& caption,
                             const QString& folder = QString(), const QString& filter = QString(),
                             QString* selectedFilter = nullptr,
                             QFileDialog::Options options = QFileDialog::Options());
QString getSaveFileName(QWidget* parent, const QString& caption, const QString& folder = QString(),
                        const QString& filter = QString(), QString* selectedFilter = nullptr,
                        QFileDialog::Options options = QFileDialog::Options());
QString getExistingDirectory(QWidget* parent, const QString& caption,
                             const QString& folder = QString(),
                             QFileDialog::Options options = QFileDialog::ShowDirsOnly);
// From the first call on, Qt's own file dialogs show their size, type and date columns whole
// (their default widths cut "1,0 MiB" and the dates). The choosers above call it; process-wide,
// GUI thread.
void fitFileDialogColumns();

// Qt's standard colour dialog; an invalid colour when cancelled.
QColor getColor(const QColor& initial, QWidget* parent, const QString& title,
                QColorDialog::ColorDialogOptions options = QColorDialog::ColorDialogOptions());

} // namespace DialogSeam
