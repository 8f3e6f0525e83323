#include "search/autofix/autofixcounter.h"

#include "foundation/dialogs/dialogseam.h"
#include "search/autofix/maskwidget.h"

AutoFixCounter::AutoFixCounter(QWidget* mainWindow) : m_mask(new MaskWidget(mainWindow)) {}

AutoFixCounter::~AutoFixCounter() { delete m_mask; }

void AutoFixCounter::showMask() {
    m_mask->coverParent();
    DialogSeam::exec(m_mask);
}

void AutoFixCounter::hideMask() { m_mask->done(0); }
