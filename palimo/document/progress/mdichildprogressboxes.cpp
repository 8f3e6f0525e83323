// MdiChild's two progress boxes (a document translation's and a whole-document OCR's): small
// modeless boxes at the bottom-right corner of the main window, one of each per window.
#include "document/mdichild.h"

#include "foundation/dialogs/ownmessagebox.h"
#include "pageview/view/pagerender.h"

#include <QFileInfo>

void MdiChild::showProgressBox(int kind, OwnMessageBox** box) {
    if (!*box) {
        std::unique_ptr<OwnMessageBoxLayout>& layout =
            kind == 1 ? m_translateProgressLayout : m_ocrProgressLayout;
        // The record outlives every box made from it: a closed OCR box is replaced by a new one.
        if (!layout)
            layout = std::make_unique<OwnMessageBoxLayout>();
        layout->progressTitle = QFileInfo(m_pageRender->filePath()).fileName();
        layout->percentageRect = QRect(267, 55, 50, 15);
        if (kind == 2)
            layout->statusText = QStringLiteral("全文OCR中..");
        auto* created = new OwnMessageBox(2, layout.get(), this);
        *box = created;
        if (kind == 1) {
            connect(this, &MdiChild::translateSigToProgressBox, created,
                    &OwnMessageBox::updateProgressValue);
            connect(created, &OwnMessageBox::ownBoxFinished, this,
                    &MdiChild::onTranslateProgressBoxClicked);
        } else {
            connect(this, &MdiChild::ocrFullFileSigToProgressBox, created,
                    &OwnMessageBox::updateProgressValue);
            connect(created, &OwnMessageBox::ownBoxClicked, this,
                    &MdiChild::onOcrProgressBoxClicked);
        }
    }
    placeProgressBox(*box);
    (*box)->show();
    if (kind == 1)
        m_translationBoxWasVisible = 1;
}

// The boxes are top-level windows placed from the main window's size alone, so moving the main
// window leaves them where they are.
void MdiChild::placeProgressBox(QWidget* box) {
    const QWidget* main = m_mainWindow ? m_mainWindow : window();
    box->move(main->width() - box->width() - 30, main->height() - box->height() - 40);
}

void MdiChild::moveProgressBoxes() {
    if (m_translateProgressBox && m_translateProgressBox->isVisible())
        placeProgressBox(m_translateProgressBox);
    else if (m_ocrProgressBox && m_ocrProgressBox->isVisible())
        placeProgressBox(m_ocrProgressBox);
}

bool MdiChild::isProgressBoxVisible() const {
    return m_ocrProgressBox && m_ocrProgressBox->isVisible();
}

QWidget* MdiChild::translateProgressBox() const {
    return m_translateProgressBox;
}

QWidget* MdiChild::ocrProgressBox() const {
    return m_ocrProgressBox;
}

void MdiChild::setActive(bool active) {
    m_isActive = active;
    if (active)
        restoreProgressBoxes();
    else
        hideProgressBoxes();
}

void MdiChild::hideProgressBoxes() {
    if (m_translateProgressBox) {
        if (m_translationBoxWasVisible == 2)
            m_translationBoxWasVisible = m_translateProgressBox->isVisible() ? 1 : 0;
        m_translateProgressBox->hide();
    }
    if (m_ocrProgressBox)
        m_ocrProgressBox->hide();
}

void MdiChild::restoreProgressBoxes() {
    if (m_translateProgressBox && m_translationBoxWasVisible != 2)
        m_translateProgressBox->setVisible(m_translationBoxWasVisible == 1);
    moveProgressBoxes();
    restoreOcrProgressBox();
}

void MdiChild::hideEvent(QHideEvent* event) {
    if (m_ocrProgressBox && m_ocrProgressBox->isVisible())
        m_ocrProgressBox->hide();
    MdiChildProxy::hideEvent(event);
}
