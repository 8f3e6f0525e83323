// MainWindow and its home tab: building it into the page stack.
#include "shell/mainwindow.h"

#include "home/hometab.h"

#include <QStackedWidget>

HomeTab* MainWindow::homeTab() const {
    return qobject_cast<HomeTab*>(m_homePage.data());
}

void MainWindow::showHome() {
    if (!m_homePage)
        insertNotMdiPage(HomePage, new HomeTab(this, m_pageStack));
    showStackPage(m_homePage, true);
}
