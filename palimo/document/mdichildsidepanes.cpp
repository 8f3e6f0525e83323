// MdiChild's side panes: the translation view and the AI pane share the space right of the
// main splitter's first pane.
#include "document/mdichild.h"

#include <QSplitter>

void MdiChild::rebalanceSidePanes() {
    QList<int> sizes = m_mainSplitter->sizes();
    const int n = sizes.size();
    if (n < 2)
        return;
    int rest = 0;
    for (int j = 1; j < n; ++j)
        rest += sizes[j];
    for (int j = 1; j < n - 1; ++j) {
        sizes[j] = rest / (n - 1);
        rest -= sizes[j];
    }
    sizes[n - 1] = rest;
    setMainSplitterSizes(sizes);
}
