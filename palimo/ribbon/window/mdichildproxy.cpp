#include "ribbon/window/mdichildproxy.h"

#include <QAction>

void MdiChildProxy::updateAction(QAction* action) {
    if (action)
        action->setEnabled(true);
}
