/*
 * Builds the start page widget and carries traffic between the web page inside it and the rest of
 * the program. Calls from the page arrive as ShowUrlForm signals, chiefly transmitInvokeMethod
 * with a method name and its arguments, and are either answered here or passed on as signals of
 * the form. Answers go back by returnResultToJs, which connectToJS joins to the page view's
 * sigSendMessageToJS, while several notices emit that signal directly. The constructor has to set
 * the search front and the database before initPage, because the set-up there uses both.
 */
#include "home/startform.h"

#include "foundation/data/publicdatabase.h"
#include "foundation/files/jsontext.h"
#include "foundation/process/appenvironment.h"
#include "foundation/widgets/notices/shownmovie.h"
#include "foundation/widgets/themehelper.h"
#include "search/local/localdocumentsearch.h"
#include "search/local/localsearchthread.h"
#include "shell/window/mainwindow.h"
#include "web/showurlform.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLoggingCategory>
#include <QMovie>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcStartForm, "palimo.home.start")

StartForm::StartForm(QWidget* parent) : QWidget(parent) {
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("StartForm"));
    resize(400, 300);
    setAutoFillBackground(true);
    setWindowTitle(QStringLiteral("Form"));
    QMetaObject::connectSlotsByName(this);
    m_search = new LocalDocumentSearch(this);
    // A null connection is tolerated: initQuickEntries then creates nothing, getQuickEntry returns
    // false and executeSqlToJs gives an empty object.
    m_db = MainWindow::getSqliteHelp(MainWindow::instance());
    initPage();
}

StartForm::~StartForm() = default;

void StartForm::initPage() {
    initQuickEntries();
    // A QWidget subclass without its own painting code needs this attribute before a style sheet
    // background is drawn on it.
    setAttribute(Qt::WA_StyledBackground);

    m_page = new ShowUrlForm(this, false, false, QSize(10, 10), true);
    m_page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_page->hide();
    m_loading = new QLabel(this);
    // The empty format leaves QMovie to detect the image type, and the label as parent deletes the
    // movie along with itself.
    m_movie = new QMovie(ThemeHelper::picPath() + QStringLiteral("autofixLoading.gif"), QByteArray(),
                         m_loading);
    m_loading->setMovie(m_movie);
    shownmovie::playWhileShown(m_loading, m_movie);
    const QRect frame = m_movie->frameRect();
    m_loading->setGeometry(0, 0, frame.width(), frame.height());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Both widgets share one layout. A hidden widget takes no room there, so showing one and
    // hiding the other hands the form's space to the visible one.
    layout->addWidget(m_page, 0);
    layout->addWidget(m_loading, 0, Qt::AlignHCenter | Qt::AlignVCenter);

    // Connected before the first openUrl, so that calls the page makes while it loads already have
    // a receiver.
    connectToJS();
    setWindowState(Qt::WindowMaximized);
    m_page->setLoadWhenShown(this); // the page stays hidden until it has loaded
    // The first load starts with the page hidden above, so it does not depend on the sigLoadStart
    // handler, which is connected only afterwards.
    m_page->openUrl(AppEnvironment::instance().startPageUrl(), false, QString(), false);
    connect(m_page, &ShowUrlForm::sigLoadStart, this, [this] {
        m_page->hide();
        m_loading->show();
    });
    connect(m_page, &ShowUrlForm::sigLoadEnd, this, [this] {
        m_page->show();
        m_loading->hide();
        // A newly loaded page knows nothing of notices sent before it, so the current state is
        // sent once more here.
        sendSplitState();
    });
}

// The queued call runs from the event loop after this handler has returned. With the form as its
// context object, Qt drops the call if the form is destroyed first.
void StartForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Asked once the switch to the home tab has settled: the documents may have changed while
    // the page was away.
    QMetaObject::invokeMethod(this, &StartForm::sendSplitState, Qt::QueuedConnection);
}

// Without a main window the page is told "false", the same as when no document is in front.
void StartForm::sendSplitState() {
    auto* window = qobject_cast<MainWindow*>(MainWindow::instance());
    const bool enabled = window && window->documentInFront();
    emit m_page->sigSendMessageToJS(QStringLiteral("toZekSplitDocumentEnabled"),
                                    enabled ? QStringLiteral("true") : QStringLiteral("false"));
}

// Called once, by initPage. A second run would add every connection again and repeat the answers
// to the page.
void StartForm::connectToJS() {
    connect(m_page, &ShowUrlForm::transmitInvokeMethod, this, &StartForm::dispatchInvokeMethod);
    connect(m_page, &ShowUrlForm::requestZekSelectLocalFileToOpen, this,
            &StartForm::zekSelectLocalFileToOpen);
    connect(m_page, &ShowUrlForm::requestZekHWCOpenFile, this, &StartForm::zekOpenFileInHWCloud);
    // The outcome returns on a signal of this same form and becomes an answer under the callback
    // name it carries. It goes out as compact JSON, whereas openFileResult below takes the other
    // layout.
    connect(this, &StartForm::zekOpenFileInHWCloudResult, this,
            [this](bool result, int errorNo, QString callbackName) {
                answerOutcome(result, errorNo, callbackName, false);
            });
    connect(this, &StartForm::openFileResult, this,
            [this](bool result, int errorNo, QString callbackName) {
                answerOutcome(result, errorNo, callbackName, true);
            });
    connect(m_page, &ShowUrlForm::requestOpenURLInBrowser, this, [this](QString url) {
        qCInfo(lcStartForm).noquote() << "ShowUrlForm::requestOpenURLInBrowser::" + url;
        emit openUrlInBrowser(url);
    });
    connect(this, &StartForm::returnResultToJs, m_page, &ShowUrlForm::sigSendMessageToJS);
    connect(m_page, &ShowUrlForm::openDragInFileInWeb, this, &StartForm::openDragInFileInWeb);
    connect(m_search, &LocalDocumentSearch::LocalSearchingFileSignal, this,
            &StartForm::onSearchingFile);
    // The empty second argument stands for no saved reading position; openRecentEntry is the route
    // that supplies one.
    connect(m_page, &ShowUrlForm::requestZekOpenLocalFile, this,
            [this](QString path, QString callbackName) {
                emit openFile(path, QString(), callbackName);
            });
    connect(m_search, &LocalDocumentSearch::LocalSearchResultSignal, this,
            &StartForm::onSearchResult);
    // The signal's number is dropped, as onSearchFinish counts the error list itself.
    connect(m_search, &LocalDocumentSearch::LocalSearchFinishSignal, this,
            [this](QStringList errorList, int) { onSearchFinish(errorList); });
    connect(m_page, &ShowUrlForm::requestOpenLocalDir, this,
            [this](QString path, QString) { emit requestOpenFilePos(path); });
    if (auto* window = qobject_cast<MainWindow*>(MainWindow::instance()))
        connect(window, &MainWindow::onReceiveRequestLocalSearchOnSearchDlg, this,
                &StartForm::sendSelectedLocation);
}

// Picks the handler by exact, case-sensitive name and ignores the browser and frame numbers. An
// unknown name matches no branch and gets no answer. An invalid QVariant converts to 0, an empty
// string or an empty list, so getRecentFilesByNum without arguments asks for 0 rows.
void StartForm::dispatchInvokeMethod(int, qlonglong, QString method, QVariantList args) {
    // The page passes every argument; a short call reads the missing ones as empty.
    auto arg = [&args](int i) { return i < args.size() ? args.at(i) : QVariant(); };
    if (method == QLatin1String("getRecentFilesByNum")) {
        getRecentFilesByNum(arg(0).toInt(), arg(1).toString());
    } else if (method == QLatin1String("zekUpdateQuickEntryOnStart")) {
        zekUpdateQuickEntryOnStart(arg(0).toList(), arg(1).toList(), arg(2).toString());
    } else if (method == QLatin1String("getEncapQuickEntries")) {
        getEncapQuickEntries(arg(0).toString());
    } else if (method == QLatin1String("executeSqlToJs")) {
        // The reply is sent even when executeSqlToJs returns an empty object, so the page's
        // callback is not left waiting.
        emit returnResultToJs(arg(1).toString(),
                              getStringFromJsonObject(executeSqlToJs(arg(0).toString())));
    } else if (method == QLatin1String("zekOpenFileOnStart")) {
        openRecentEntry(arg(0).toString(), arg(1).toString());
    } else if (method == QLatin1String("zekStartBackHome")) {
        m_page->openUrl(AppEnvironment::instance().startPageUrl(), false, QString(), false);
    } else if (method == QLatin1String("localDocumentSearch")) {
        localDocumentSearch(arg(0).toString(), arg(1).toString());
    } else if (method == QLatin1String("selectSearchPath")) {
        selectSearchPath(arg(0).toString());
    } else if (method == QLatin1String("jumpToResultDetail")) {
        jumpToResultDetail(arg(0).toString());
    } else if (method == QLatin1String("zekMmergeDocuments")) {
        emit requestMmergeDocument(arg(0).toString());
    } else if (method == QLatin1String("zekSplitDocument")) {
        emit requestSplitDocument(arg(0).toString());
    }
}

// The page names only an id; the path comes from the stored row. Fewer than four fields count as
// no such entry, and then nothing is opened and no answer is sent. Field 0 goes out as the path
// and field 3 as the last reading position.
void StartForm::openRecentEntry(const QString& id, const QString& callbackName) {
    auto* window = qobject_cast<MainWindow*>(MainWindow::instance());
    if (!window || !window->publicDatabase())
        return;
    const QStringList row = window->publicDatabase()->getRecentFileById(id);
    if (row.size() < 4)
        return;
    emit openFile(row.at(0), row.at(3), callbackName);
}

// The error number is added only on failure: success gives {"result":true}, while a failure with
// number 5 gives result false and errorNo 5. The flag changes the layout of the text, not its
// content.
void StartForm::answerOutcome(bool result, int errorNo, const QString& callbackName,
                              bool indented) {
    QJsonObject answer{{QStringLiteral("result"), result}};
    if (!result)
        answer.insert(QStringLiteral("errorNo"), errorNo);
    emit returnResultToJs(callbackName,
                          indented ? getStringFromJsonObject(answer)
                                   : QString::fromUtf8(
                                         QJsonDocument(answer).toJson(QJsonDocument::Compact)));
}

void StartForm::notifyPage(QString name) {
    emit returnResultToJs(name, QString());
}

void StartForm::onSigLoginStateChange(bool) {
    emit m_page->sigSendMessageToJS(QStringLiteral("updateRecentList"), QString());
}

void StartForm::ZekOpenFileShowLoad(bool isShow) {
    emit m_page->sigSendMessageToJS(QStringLiteral("toZekOpenfileshowload"),
                                    isShow ? QStringLiteral("true") : QStringLiteral("false"));
}

void StartForm::sendSelectedLocation(QString text) {
    emit m_page->sigSendMessageToJS(QStringLiteral("toZekselectedLocation"), text);
}
