// MainWindow's about command: the About box, whose "检查更新" runs the update library's check
// with its own interface.
#include "shell/window/mainwindow.h"

#include "foundation/dialogs/aboutdialog9.h"
#include "foundation/dialogs/dialogseam.h"

#include <memory>

void MainWindow::about() {
    auto dialog = std::make_unique<AboutDialog9>(this);
    connect(dialog.get(), &AboutDialog9::checkUpdateClick, this, [this] { checkUpdate(true); });
    // The box does not place itself.
    dialog->move(frameGeometry().center() - dialog->rect().center());
    DialogSeam::exec(dialog.get());
}
