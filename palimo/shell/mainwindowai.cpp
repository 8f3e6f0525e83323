// MainWindow's AI assistant command.
#include "shell/mainwindow.h"

#include "document/mdichild.h"
#include "ribbon/mainactions.h"
#include "ribbon/mainwindowribbon.h"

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
