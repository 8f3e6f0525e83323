// MdiChild's translation view: the page host beside the pages, how it is shown, hidden and
// closed, and its page's bridge calls.
#include "document/mdichild.h"

#include "document/mdichildleftsidewidget.h"
#include "document/pageleftarea.h"
#include "document/translation/translatetip.h"
#include "document/translation/translationversions.h"
#include "foundation/files/jsontext.h"
#include "pageview/shared/documentwindowstate.h"
#include "pageview/view/pagerender.h"
#include "web/qcefviewimpl.h"
#include "web/showurlform.h"

#include <QDir>
#include <QJsonObject>
#include <QSplitter>

namespace {

// The page methods a translation page may call; it is a local file the job wrote, so it gets
// nothing else (no method that hands out a token).
const QStringList& translationPageMethods() {
    static const QStringList methods = {
        "DecodeTranslateStr",  "slideTranslatePageTo",       "setSyncSlide",
        "highlightLeftBlock",  "cancelHighLight",            "expandLeft",
        "saveToFile",          "closeTranslateRightArea",    "switchTitleBar",
        "retryTranslateFromRightArea", "getSelectTranslateVersion", "switchTranslateVersion",
        "CopyTranslateResult",
    };
    return methods;
}

QString fileUrl(const QString& path) {
    return path.isEmpty() ? QString()
                          : QStringLiteral("file:///") + QDir::fromNativeSeparators(path);
}

} // namespace

// A closing window gets no new view, so callers must be ready for m_translateView to be null
// afterwards.
void MdiChild::createTranslateView() {
    if (m_isClosing)
        return;
    m_translateView = new ShowUrlForm(this, false, false);
    // The limit on bridge calls is set before any page is opened, so it already holds when the
    // first translation page loads.
    if (auto* view = m_translateView->view())
        view->setLocalBridgePages(g_translateRootDir, translationPageMethods());
    connectTranslateView();
}

// Needs the form that createTranslateView has just stored. Every connection has this window or the
// form at each end, so Qt removes them when either is destroyed.
void MdiChild::connectTranslateView() {
    ShowUrlForm* form = m_translateView;
    connect(form, &ShowUrlForm::requestDecodeTranslateStr, this,
            [this](int page, int block, QString data, int keyIndex, QString callback) {
                // The false marks an on-screen page, so the reply returns through returnResultToJs
                // and not through the signal for off-screen rendering.
                decodeTranslateStrToJs(page, block, data, keyIndex, callback, false);
            });
    connect(form, &ShowUrlForm::requestSlideTranslatePageTo, this,
            &MdiChild::slideTranslatePageTo);
    connect(form, &ShowUrlForm::requestSetSyncSlide, this, &MdiChild::setSyncSlide);
    connect(form, &ShowUrlForm::requestHighlightLeftBlock, this, &MdiChild::highlightLeftBlock);
    connect(form, &ShowUrlForm::requestExpandLeft, this, &MdiChild::expandLeft);
    connect(form, &ShowUrlForm::requestCancelHighLight, this, &MdiChild::cancelHighLight);
    connect(form, &ShowUrlForm::requestSaveToFile, this, &MdiChild::saveTranslateToFile);
    connect(form, &ShowUrlForm::sigPdfPrintingFinished, this, &MdiChild::showMsgBox);
    connect(form, &ShowUrlForm::requestCloseTranslateRightArea, this,
            &MdiChild::closeTranslateArea);
    connect(form, &ShowUrlForm::requestOpenURLInBrowser, this, &MdiChild::openUrlInBrowser);
    connect(
        form, &ShowUrlForm::switchTitleBar, form,
        [this, form] {
            form->updateGeometry();
            form->show();
            emit form->sigSendMessageToJS(QStringLiteral("showTitleBar"), QStringLiteral("true"));
            emit form->sigSendMessageToJS(QStringLiteral("showPdfExport"), QStringLiteral("true"));
        },
        Qt::DirectConnection);
    connect(form, &ShowUrlForm::requestRetryTranslateFromRightArea, this,
            &MdiChild::retryTranslateFromRightArea);
    connect(form, &ShowUrlForm::requestGetSelectTranslateVersion, this,
            &MdiChild::getSelectTranslateVersion);
    connect(form, &ShowUrlForm::requestSwitchTranslateVersion, this,
            &MdiChild::switchTranslateVersion);
    // Replies go to the newest form only.
    connect(this, &MdiChild::returnResultToJs, form, [this, form](QString name, QString text) {
        if (form == m_translateView)
            emit form->sigSendMessageToJS(name, text);
    });
}

// Brings the members in line with the disk. m_translateVersion is a number, m_currentVersion a
// single bit and m_existVersion a set of bits; any bit set means there is a translation. It
// overwrites m_translateVersion, so a mode the user picks has to be stored after this call.
TranslationVersions MdiChild::detectTranslateVersions() {
    const TranslationVersions v = detectTranslationVersions(g_translateRootDir, m_fileMd5);
    m_translateVersion = v.versionNumber;
    m_currentVersion = v.currentBit;
    m_existVersion = v.existBits;
    m_hasTranslation = v.existBits != 0;
    return v;
}

void MdiChild::showTranslateArea(const QString& pagePath) {
    if (m_translateView) {
        // QSplitter moves a widget it already holds, so showing the area again does not add a
        // second pane.
        m_mainSplitter->insertWidget(2, m_translateView);
        // Turns the version number into bits. With m_existVersion at 1 and version 3, the current
        // bit becomes 8 and the set 1 | 4 | 8 = 13. Bits of other versions are kept, so the page
        // can still switch to them.
        switch (m_translateVersion) {
        case 1: m_currentVersion = 1; m_existVersion |= 1; break;
        case 2: m_currentVersion = 2; m_existVersion |= 2; break;
        case 3: m_currentVersion = 8; m_existVersion |= 4 | 8; break;
        default: break;
        }
        m_translateView->openUrl(fileUrl(pagePath));
        m_translateView->show();
        m_hasTranslation = true;
    }
    m_leftSideWidget->uncheckAll();
    // The first pane's width is 0 when it is collapsed, and toggling it then would open it.
    if (m_mainSplitter->sizes().value(0) != 0)
        toggleLeftArea(false);
    m_leftArea->setVisible(false);
    rebalanceSidePanes();
    // The closed mark is lifted only when the view really stands as a third pane.
    if (m_translateView && m_translateView->isVisibleTo(this) && m_mainSplitter->count() > 2)
        m_translateAreaClosed = false;
    emit m_pageRender->updateActionsSignal(m_pageRender);
}

void MdiChild::toggleTranslateView() {
    if (!m_translateView)
        return;
    // If expandLeft has hidden the original pages, they come back first; hiding the translation
    // alone would leave nothing to read. The page is told too, so that its switch agrees.
    if (m_translateView->isVisibleTo(this) && m_pageRender->isHidden()) {
        m_pageRender->show();
        emit m_translateView->sigSendMessageToJS(QStringLiteral("setShowExpandChecked"),
                                                 QStringLiteral("true"));
    }
    const bool wasHidden = m_translateViewHidden;
    // This member keeps the user's wish apart from the widget's momentary visibility.
    // setTranslateAreaVisible and fillTranslationState rely on it.
    m_translateViewHidden = !m_translateViewHidden;
    m_translateView->setVisible(wasHidden);
    rebalanceSidePanes();
    emit m_pageRender->updateActionsSignal(m_pageRender);
}

// Shows or hides the view for outside reasons such as a tab change and leaves
// m_translateViewHidden as it was, so the user's choice survives.
void MdiChild::setTranslateAreaVisible(bool on) {
    if (!m_translateView)
        return;
    // A view that showTranslateArea has not placed yet has no pane, and must not appear as a loose
    // child of the window.
    const bool inSplitter = m_mainSplitter->indexOf(m_translateView) >= 0;
    // The page-edit list (page thumbnails) takes the view's place while it is shown.
    bool pageEditShown = false;
    for (const QWidget* child : findChildren<QWidget*>()) {
        if (child->inherits("LazyLoadListWidget") && child->isVisible())
            pageEditShown = true;
    }
    // A view the user hid or closed stays hidden when its tab comes back.
    m_translateView->setVisible(on && inSplitter && !pageEditShown && !m_translateViewHidden);
}

// While the original pages are visible, only the translation is closed, after a tip the user can
// decline. If they are hidden, the translation is all that is shown, and the request goes out to
// close the whole document.
void MdiChild::closeTranslateArea() {
    if (m_isClosing)
        return;
    if (m_translateView && !m_pageRender->isHidden()) {
        const int result = showTranslateTipOnce(this, QStringLiteral("translate/homepageShowTip"), 9);
        if (result % 10 != 0)
            return;
        // Hidden, not deleted, so toggleTranslateView can bring the same page back.
        m_translateView->hide();
        m_leftArea->show();
        m_translateViewHidden = true;
        m_translateAreaClosed = true;
        emit m_pageRender->updateActionsSignal(m_pageRender);
        return;
    }
    if (m_pageRender->isHidden())
        emit requestClose();
}

// The finished signal's first argument is ignored; the reply goes to the callback named in
// m_saveToFileCallback.
void MdiChild::showMsgBox(QString, bool success) {
    emit returnResultToJs(m_saveToFileCallback, getStringFromJsonObject({{"result", success}}));
}

void MdiChild::decodeTranslateStrToJs(int pageIdx, int blockIdx, QString data, int keyIndex,
                                      QString callback, bool offScreen) {
    const QString reply = decodeTranslateStr(pageIdx, blockIdx, data, keyIndex);
    if (offScreen)
        emit returnResultToJsForOffScreenRender(callback, reply);
    else
        emit returnResultToJs(callback, reply);
}

void MdiChild::slideTranslatePageTo(int page, int percent) {
    if (!m_syncSlide)
        return;
    // The page arrives counted from 1, while getPageRect counts from 0. For page 3 at 25 percent
    // and a height of 800, the target is 25 * 800 / 100 = 200 pixels into the page. Multiplying
    // first matters, as 25 / 100 is 0 in whole numbers.
    const int height = m_pageRender->getPageRect(page - 1).height();
    m_pageRender->gotoPage(page, 0, percent * height / 100, 0, false);
}

void MdiChild::setSyncSlide(bool on) {
    m_syncSlide = on;
}

void MdiChild::highlightLeftBlock(int page, float x1, float y1, float x2, float y2) {
    // The conversion to int cuts the fraction, so 10.9 becomes 10.
    m_pageRender->setTranslateSelectInfo(page, QPoint(int(x1), int(y1)), QPoint(int(x2), int(y2)));
}

void MdiChild::cancelHighLight() {
    // Page -1 with null points stands for no highlighted block.
    m_pageRender->setTranslateSelectInfo(-1, QPoint(), QPoint());
}

// Hiding the original pages leaves the translation alone on show. closeTranslateArea and
// toggleTranslateView both test for this state.
void MdiChild::expandLeft(bool show) {
    m_pageRender->setVisible(show);
}

// Works on its own copy of the reply and adds the state of the page's two switches, so each
// version reply also brings those up to date.
QString MdiChild::withViewState(QJsonObject reply) const {
    reply.insert("showOrigin", !m_pageRender->isHidden());
    reply.insert("syncSlide", m_syncSlide);
    return getStringFromJsonObject(reply);
}

// Both versions are reported as bits, not as the number in m_translateVersion.
void MdiChild::getSelectTranslateVersion(QString, QString callback) {
    emit returnResultToJs(callback, withViewState({{"currentVersion", m_currentVersion},
                                                   {"existVersion", m_existVersion},
                                                   {"result", true}}));
}

void MdiChild::switchTranslateVersion(QString code, QString callback) {
    const QString reply = withViewState({{"id", code}, {"result", true}});
    if (m_translateView) {
        // The code is the version bit as text, "8" for instance. Text that is no number gives 0.
        m_currentVersion = code.toInt();
        m_translateView->openUrl(
            fileUrl(translationPageForBits(g_translateRootDir, m_fileMd5, m_currentVersion)));
    }
    emit returnResultToJs(callback, reply);
}

// Starts again from the choice of mode; neither argument is used.
void MdiChild::retryTranslateFromRightArea(QString, QString) {
    selectTranslateReal();
}

void MdiChild::fillTranslationState(DocumentWindowState& state) const {
    state.translateAreaClosed = m_translateAreaClosed;
    state.translationAvailable = m_translationAvailable;
    // A view that is merely hidden does not count as shown: after closeTranslateArea the view and
    // its translation still exist, but this is false.
    state.translationShown = m_translateView && m_hasTranslation && !m_translateViewHidden;
}
