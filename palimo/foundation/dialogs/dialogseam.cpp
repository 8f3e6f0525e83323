/*
 * Sends modal steps either to an installed answerer or to Qt's own dialogs. A modal call first
 * closes the registered covers, then looks for an answerer: with one, it packs its arguments into
 * a ModalRequest and converts the returned QVariant to its own result type; without one, the Qt
 * dialog runs in a nested event loop. The answerer and the cover list are process-wide statics
 * without a lock, so all calls belong on the GUI thread. The real file choosers also install one
 * application-wide event filter that sets column widths.
 */
#include "foundation/dialogs/dialogseam.h"

#include "foundation/dialogs/dialogplacement.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QHeaderView>
#include <QPointer>
#include <QTreeView>

#include <utility>

namespace {

// Built on first use, so code that runs during static initialisation can already install an
// answerer.
ModalAnswerer& answerer() {
    static ModalAnswerer a;
    return a;
}

QList<QPointer<QWidget>>& covers() {
    static QList<QPointer<QWidget>> list;
    return list;
}

// Every modal step starts here.
void closeCovers() {
    // The list is swapped for an empty one before the loop, so a close() that leads back here or
    // registers another cover cannot disturb the iteration. A QPointer turns null when its widget
    // is destroyed, which the test in the loop skips.
    for (const QPointer<QWidget>& cover : std::exchange(covers(), {}))
        if (cover)
            cover->close();
}

// Callers check hasAnswerer() first: calling an empty std::function throws std::bad_function_call.
QVariant ask(ModalRequest request) {
    return answerer()(request);
}

// Fills what the file and folder choosers share; the other fields keep their defaults. The
// chooser's options and selectedFilter are not part of the request.
ModalRequest chooser(ModalRequest::Kind kind, QWidget* parent, const QString& caption,
                     const QString& folder, const QString& filter) {
    ModalRequest r;
    r.kind = kind;
    r.parent = parent;
    r.title = caption;
    r.folder = folder;
    r.filter = filter;
    return r;
}

// Gives every Qt file dialog shown its columns after the name the width of their contents, and
// the name what is left of the view, so the last (the date with its time) stays inside it.
class FileDialogColumns : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter sits on the application and sees the events of all its GUI-thread objects, so
        // the cheap type test comes first. A dialog without a tree of this name is left alone.
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QFileDialog*>(watched))
                if (auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
                    QHeaderView* header = tree->header();
                    // A stretched last section overrides its own resize mode, so this must be off
                    // for ResizeToContents to work on the last column.
                    header->setStretchLastSection(false);
                    header->setSectionResizeMode(0, QHeaderView::Stretch);
                    for (int column = 1; column < header->count(); ++column)
                        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
                }
        // The filter only watches; returning true would swallow the Show event.
        return false;
    }
};

} // namespace

namespace DialogSeam {

void fitFileDialogColumns() {
    // While the filter lives, further calls do nothing. It is a child of qApp and dies with it,
    // which clears this pointer, so a later application object gets a new one. A call before the
    // application exists installs nothing and can be repeated.
    static QPointer<FileDialogColumns> filter;
    if (filter || !qApp)
        return;
    filter = new FileDialogColumns(qApp);
    qApp->installEventFilter(filter);
}

// A registration lasts for one modal step, because closeCovers() empties the list.
void closeBeforeModalStep(QWidget* cover) {
    if (cover)
        covers().append(cover);
}

void setAnswerer(ModalAnswerer a) {
    answerer() = std::move(a);
}

bool hasAnswerer() {
    return static_cast<bool>(answerer());
}

int exec(QDialog* dialog) {
    closeCovers();
    if (!dialog)
        return QDialog::Rejected;
    // Placed before the answerer is asked, so an answered dialog has the same position as a real
    // one.
    dialogplacement::placeOverShownWindow(dialog);
    if (!hasAnswerer())
        return dialog->exec();
    ModalRequest r;
    r.kind = ModalRequest::Dialog;
    r.dialog = dialog;
    r.parent = dialog->parentWidget();
    r.title = dialog->windowTitle();
    const QVariant a = ask(r);
    if (!a.isValid())
        return dialog->result();
    // done() gives the dialog the same finished()/accepted() signals a real run would.
    dialog->done(a.toInt());
    // A valid answer that cannot be read as a number becomes 0, which is QDialog::Rejected.
    return a.toInt();
}

QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton) {
    closeCovers();
    // The text often holds names from outside (an attachment's, a link's): shown as it stands,
    // never read as markup that could draw links the box would hand to the desktop.
    QMessageBox box(QMessageBox::Question, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    dialogplacement::placeOverShownWindow(&box);
    if (hasAnswerer()) {
        ModalRequest r;
        r.kind = ModalRequest::Question;
        r.parent = parent;
        r.dialog = &box;
        r.title = title;
        r.text = text;
        // The box is built for the answerer to inspect but is not run. An invalid answer becomes
        // 0, QMessageBox::NoButton, so a caller that compares with Yes takes it as a no.
        return static_cast<QMessageBox::StandardButton>(ask(r).toInt());
    }
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                        const QString& filter, QString* selectedFilter,
                        QFileDialog::Options options) {
    closeCovers();
    if (hasAnswerer())
        return ask(chooser(ModalRequest::OpenFile, parent, caption, folder, filter)).toString();
    // Must come before the static call, which creates, shows and closes the dialog before it
    // returns.
    fitFileDialogColumns();
    return QFileDialog::getOpenFileName(parent, caption, folder, filter, selectedFilter, options);
}

QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& folder,
                             const QString& filter, QString* selectedFilter,
                             QFileDialog::Options options) {
    closeCovers();
    if (hasAnswerer())
        return ask(chooser(ModalRequest::OpenFiles, parent, caption, folder, filter))
            .toStringList();
    fitFileDialogColumns();
    return QFileDialog::getOpenFileNames(parent, caption, folder, filter, selectedFilter, options);
}

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                        const QString& filter, QString* selectedFilter,
                        QFileDialog::Options options) {
    closeCovers();
    if (hasAnswerer()) {
        const QVariant answer =
            ask(chooser(ModalRequest::SaveFile, parent, caption, folder, filter));
        // A list answers the name and the filter the user picked.
        if (answer.type() == QVariant::StringList) {
            // The list {"a.txt", "Text (*.txt)"} returns a.txt and stores the second entry in
            // selectedFilter. A list of one leaves selectedFilter as it was, and an empty list
            // returns an empty name, as a cancel does.
            const QStringList parts = answer.toStringList();
            if (selectedFilter && parts.size() > 1)
                *selectedFilter = parts.at(1);
            return parts.value(0);
        }
        return answer.toString();
    }
    fitFileDialogColumns();
    return QFileDialog::getSaveFileName(parent, caption, folder, filter, selectedFilter, options);
}

QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& folder,
                             QFileDialog::Options options) {
    closeCovers();
    if (hasAnswerer())
        return ask(chooser(ModalRequest::Directory, parent, caption, folder, QString())).toString();
    fitFileDialogColumns();
    return QFileDialog::getExistingDirectory(parent, caption, folder, options);
}

QColor getColor(const QColor& initial, QWidget* parent, const QString& title,
                QColorDialog::ColorDialogOptions options) {
    closeCovers();
    if (hasAnswerer()) {
        ModalRequest r;
        r.kind = ModalRequest::Color;
        r.parent = parent;
        r.title = title;
        r.color = initial;
        // An answer that holds no colour gives an invalid QColor, the same as a cancelled dialog.
        return ask(r).value<QColor>();
    }
    return QColorDialog::getColor(initial, parent, title, options);
}

} // namespace DialogSeam
