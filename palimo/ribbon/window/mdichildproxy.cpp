/*
 * Enables every non-null action it is given; lists go through the virtual updateAction, so
 * overriding that one covers both.
 */
#include "ribbon/window/mdichildproxy.h"

#include <QAction>

void MdiChildProxy::updateAction(QAction* action) {
    if (action)
        action->setEnabled(true);
}

void MdiChildProxy::updateActions(const QList<QAction*>& actions) {
    for (QAction* action : actions)
        updateAction(action);
}
