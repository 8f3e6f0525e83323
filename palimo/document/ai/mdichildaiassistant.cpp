// MdiChild's AI assistant pane: the maker's chat page beside the pages, the document's text
// and identity for it, questions from the page views and the account's validity.
#include "document/ai/aiassistant.h"
#include "document/mdichild.h"

#include "foundation/dialogs/dialogseam.h"
#include "foundation/dialogs/guidpagedialog.h"
#include "foundation/files/fileidentity.h"
#include "foundation/files/jsontext.h"
#include "foundation/files/textmeasures.h"
#include "foundation/network/networkcalls.h"
#include "foundation/services/accounttables.h"
#include "foundation/services/servicehosts.h"
#include "foundation/widgets/notices/toast.h"
#include "pageview/view/pagerender.h"
#include "web/showurlform.h"

#include <QPainterPath>
#include <QSplitter>
#include <QTimer>

bool g_showAiCloseGuide = true;

namespace {

constexpr int kAIPaneMinWidth = 400;
constexpr int kAIPaneMaxWidth = 625;
constexpr int kAITokenLimit = 32768;

} // namespace

QString MdiChild::aiPageUrl() {
    return serviceUrl(ServiceHost::AppService, QStringLiteral("/zeksite/#/ChatZek/"));
}

QString MdiChild::aiChatUrl() {
    return serviceUrl(ServiceHost::AppService, QStringLiteral("/vozod/maaschat/maaschat"));
}

void MdiChild::sendToAIPage(const QString& callbackName, const QJsonObject& message) {
    if (m_aiAssistantView)
        emit m_aiAssistantView->sigSendMessageToJS(callbackName, getStringFromJsonObject(message));
}

// A signed-out user still gets the pane: its page learns the account's state and asks for the
// sign-in itself when a question needs it.
bool MdiChild::aiAssistantReachable() {
    // Nothing goes to an empty address, and an unreachable service would leave the pane blank.
    if (aiPageUrl().isEmpty() || !isNetworkOnline()) {
        Toast::instance().showTip(2, QStringLiteral("网络连接失败，请检查您的网络！"),
                                  m_mainWindow);
        return false;
    }
    return true;
}

void MdiChild::showAIAssistant(bool show) {
    const bool opening = show && (!m_aiAssistantView || m_aiAssistantView->isHidden());
    if (opening && !aiAssistantReachable()) {
        m_pageRender->setShowAIParagraphs(false);
        emit m_pageRender->updateActionsSignal(m_pageRender);
        return;
    }
    if (!m_aiAssistantView && show) {
        m_pageRender->setShowAIParagraphs(true);
        m_aiAssistantView = new ShowUrlForm(this, false, false);
        ShowUrlForm* pane = m_aiAssistantView;
        connect(pane, &ShowUrlForm::onReceiveGetRawRequestFromJS, this,
                &MdiChild::requestToServerRaw);
        // The page learns its module settings (switch, address) from the service's answer; an
        // empty object until that answer came.
        connect(pane, &ShowUrlForm::onReceiveGetAIInfo, this, [this](QString callback) {
            const QJsonObject ai = g_moduleConfig.value(QStringLiteral("module"))
                                       .toObject()
                                       .value(QStringLiteral("ai"))
                                       .toObject();
            sendToAIPage(callback, {{"data", ai}, {"result", true}});
        });
        connect(pane, &ShowUrlForm::onReceiveStopAIAnswer, this,
                [this] { emit stopRequestRaw(aiChatUrl()); }, Qt::DirectConnection);
        connect(pane, &ShowUrlForm::requestGetFileQueryInfo, this, [this](QString callback) {
            // Answered once the document's digest is in: a slow file is read off this thread.
            whenFileMd5(this, m_filePath, [this, callback](const QString& md5) {
                sendToAIPage(callback, {{"fileMd5", md5}, {"result", true}});
            });
        });
        connect(pane, &ShowUrlForm::requestGetFileText, this, [this](QString callback) {
            sendToAIPage(callback,
                         {{"result", true}, {"fileContent", m_pageRender->getAllPagesText()}});
        });
        connect(pane, &ShowUrlForm::requestCloseWindow, this, &MdiChild::closeAIAssistantFromPage);
        connect(pane, &ShowUrlForm::requestOpenURLInBrowser, this, &MdiChild::openUrlInBrowser);
        if (m_mainWindow && m_mainWindow->metaObject()->indexOfSignal("uidValid(bool)") >= 0)
            connect(m_mainWindow, SIGNAL(uidValid(bool)), this, SLOT(onAIAccountValidity(bool)));
        pane->setMinimumWidth(kAIPaneMinWidth);
        pane->setMaximumWidth(kAIPaneMaxWidth);

        QList<int> sizes = m_mainSplitter->sizes();
        m_mainSplitter->addWidget(pane);
        // The pane's own handle (index 2 until a translation view comes in before it).
        if (QSplitterHandle* handle = m_mainSplitter->handle(m_mainSplitter->indexOf(pane)))
            handle->installEventFilter(this);
        if (!sizes.isEmpty())
            sizes.last() -= kAIPaneMinWidth;
        sizes.append(kAIPaneMinWidth);
        m_aiPaneSizes = sizes;
        setMainSplitterSizes(sizes);
        connect(pane, &ShowUrlForm::sigLoadEnd, this, [this] {
            if (!m_aiAssistantView)
                return;
            m_aiAssistantView->show();
            setMainSplitterSizes(m_aiPaneSizes);
        }, Qt::DirectConnection);
        pane->openUrl(aiPageUrl(), true, QString(), false);
    } else {
        m_pageRender->setShowAIParagraphs(show);
        if (m_aiAssistantView)
            m_aiAssistantView->setVisible(show);
    }
    setFocus(Qt::OtherFocusReason);
    emit m_pageRender->updateActionsSignal(m_pageRender);
}

void MdiChild::onAIAccountValidity(bool isLogin) {
    sendToAIPage(QStringLiteral("toZekChatLoginChanged"),
                 {{"isValid", isLogin ? QStringLiteral("true") : QStringLiteral("false")}});
}

void MdiChild::closeAIAssistantFromPage() {
    if (g_showAiCloseGuide)
        QTimer::singleShot(100, this, &MdiChild::showAICloseGuide);
    m_pageRender->setShowAIParagraphs(false);
    if (m_aiAssistantView)
        m_aiAssistantView->hide();
    emit m_pageRender->updateActionsSignal(m_pageRender);
}

// Points at the strip along the splitter's right edge, where a double click opens the pane again.
void MdiChild::showAICloseGuide() {
    if (!g_showAiCloseGuide)
        return;
    QWidget* frame = m_mainWindow ? m_mainWindow : window();
    const QRect frameRect = frame->frameGeometry();
    const QPoint splitterTopLeft = m_mainSplitter->mapToGlobal(QPoint(0, 0)) - frameRect.topLeft();
    const int handleWidth = m_mainSplitter->handleWidth();
    QPainterPath spot;
    spot.addRect(QRectF(splitterTopLeft.x() + m_mainSplitter->width() - handleWidth,
                        splitterTopLeft.y(), handleWidth, m_mainSplitter->height()));
    GuidPageDialog guide;
    // The window it covers comes up with it whenever the guide is activated again.
    guide.setKeepRaisedWindow(frame);
    guide.setGeometry(frameRect);
    guide.setInfoText(QStringLiteral("可以双击此处打开ai"));
    guide.setSpecialPath(spot);
    DialogSeam::exec(&guide);
    g_showAiCloseGuide = false;
}

// The handle left of the AI pane: a double click collapses the pane or opens it again.
bool MdiChild::toggleAIPaneFromHandle(QObject* watched) {
    const int n = m_mainSplitter->count();
    if (!m_aiAssistantView || n <= 2 || watched != m_mainSplitter->handle(n - 1))
        return false;
    QList<int> s = m_mainSplitter->sizes();
    const int last = s.size() - 1;
    if (s[last] != 0) {
        s[last - 1] += s[last];
        s[last] = 0;
    } else {
        const int w = m_aiAssistantView->minimumWidth();
        const int before = s[last - 1];
        s[last] = w < before ? w : before / 2;
        s[last - 1] = w < before ? before - w : before / 2;
    }
    m_splitterMovedByCode = true;
    setMainSplitterSizes(s);
    return true;
}

void MdiChild::checkAIDocumentLength(bool show) {
    const int tokens = estimateTokenCount(m_pageRender->getAllPagesText());
    if (tokens <= kAITokenLimit) {
        showAIAssistant(show);
        return;
    }
    showOneButtonNotice(QStringLiteral("当前文档超过了最大token数32k限制，请更换文档后再体验"), true);
}

void MdiChild::questionToAI(QString action, QString question) {
    showAIAssistant(true);
    QJsonObject message{{"selectedText", question}, {"action", action}};
    if (action == QStringLiteral("翻译")) {
        QString half = question;
        toHalfWidthChars(reinterpret_cast<char16_t*>(half.data()), half.size());
        message.insert("srcLang", countEnglishLetters(half) < countChineseChars(half)
                                      ? QStringLiteral("zh")
                                      : QStringLiteral("en"));
    }
    sendToAIPage(QStringLiteral("toZekFetchAnswer"), message);
}
