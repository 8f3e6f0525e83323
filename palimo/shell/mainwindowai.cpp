// MainWindow's AI assistant command.
#include "shell/mainwindow.h"

#include "document/mdichild.h"
#include "foundation/process/processstate.h"
#include "ribbon/mainactions.h"
#include "ribbon/mainwindowribbon.h"

#include <QAction>

void MainWindow::callMireloAI() {
    MdiChild* document = activeMdiChild();
    if (m_ribbon->actions().aiAssistantAct->isChecked()) {
        if (document)
            document->checkAIDocumentLength(true);
    } else if (g_loginInfo.isLogin && g_loginInfo.isValid && document) {
        document->showAIAssistant(false);
    }
}
