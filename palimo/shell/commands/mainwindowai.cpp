// MainWindow's AI assistant command.
#include "shell/window/mainwindow.h"

#include "document/mdichild.h"
#include "ribbon/actions/mainactions.h"
#include "ribbon/bar/mainwindowribbon.h"

#include <QAction>

void MainWindow::callMireloAI() {
    MdiChild* document = activeMdiChild();
    if (m_ribbon->actions().aiAssistantAct->isChecked()) {
        if (document)
            document->checkAIDocumentLength(true);
    } else if (document) {
        // Closing never waits for the account: a pane opened before a sign-out closes too.
        document->showAIAssistant(false);
    }
}
