/*
 * Shows the mask through DialogSeam and ends it with done(0); once the main window has deleted the
 * mask, showing, hiding and deleting it do nothing.
 */
#include "search/autofix/autofixcounter.h"

#include "foundation/dialogs/dialogseam.h"
#include "search/autofix/maskwidget.h"

AutoFixCounter::AutoFixCounter(QWidget* mainWindow) : m_mask(new MaskWidget(mainWindow)) {}

AutoFixCounter::~AutoFixCounter() { delete m_mask.data(); }

MaskWidget* AutoFixCounter::mask() const { return m_mask.data(); }

void AutoFixCounter::showMask() {
    if (!m_mask)
        return;
    m_mask->coverParent();
    DialogSeam::exec(m_mask);
}

void AutoFixCounter::hideMask() {
    if (m_mask)
        m_mask->done(0);
}
