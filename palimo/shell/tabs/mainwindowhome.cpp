// MainWindow and its home tab: building it into the page stack.
#include "shell/window/mainwindow.h"

#include "home/hometab.h"

#include <QStackedWidget>

HomeTab* MainWindow::homeTab() const {
    return qobject_cast<HomeTab*>(m_homePage.data());
}

void MainWindow::showHome() {
    buildHome();
    showStackPage(m_homePage, true);
}

void MainWindow::buildHome() {
    if (m_homePage)
        return;
    auto* home = new HomeTab(this, m_pageStack);
    insertNotMdiPage(HomePage, home);
    connectHomeTab(home);
}
