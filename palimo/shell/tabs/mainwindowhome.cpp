// MainWindow and its home tab: building it into the page stack.
#include "shell/window/mainwindow.h"

#include "home/hometab.h"

#include <QStackedWidget>

// Null while the tab is still under construction in m_homeBuilding.
HomeTab* MainWindow::homeTab() const {
    return qobject_cast<HomeTab*>(m_homePage.data());
}

void MainWindow::showHome() {
    buildHome();
    showStackPage(m_homePage, true);
}

// Finishes a half-built tab from where earlier steps left it.
void MainWindow::buildHome() {
    while (buildHomeStep()) {
    }
}

// True asks for another call: the first only creates the tab, later ones advance it, and the one
// whose buildStep returns false inserts and connects it.
bool MainWindow::buildHomeStep() {
    if (m_homePage)
        return false;
    if (!m_homeBuilding) {
        m_homeBuilding = new HomeTab(this, m_pageStack, HomeTab::InSteps);
        return true;
    }
    if (m_homeBuilding->buildStep())
        return true;
    HomeTab* home = m_homeBuilding;
    m_homeBuilding = nullptr;
    insertNotMdiPage(HomePage, home);
    connectHomeTab(home);
    return false;
}
