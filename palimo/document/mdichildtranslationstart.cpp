// MdiChild's start of a document translation: the checks before a start, the refusal box, the
// information and mode pop-ups, the job on the translation pool, and its progress and result.
#include "document/mdichild.h"

#include "document/translation/translatetip.h"
#include "document/translation/translationversions.h"
#include "foundation/dialogs/dialogseam.h"
#include "foundation/dialogs/imageviewer.h"
#include "foundation/dialogs/ownmessagebox.h"
#include "foundation/dialogs/popupinstances.h"
#include "foundation/files/documentdigest.h"
#include "foundation/files/jsontext.h"
#include "foundation/network/networkcalls.h"
#include "foundation/services/webpageurls.h"
#include "foundation/widgets/frame/decoratedtitlebar.h"
#include "foundation/widgets/themehelper.h"
#include "pageview/view/pagerender.h"
#include "readingaids/info/xmlutils.h"
#include "readingaids/translation/translate.h"
#include "readingaids/translation/translaterunnable.h"
#include "readingaids/translation/translatethreadpool.h"
#include "shell/window/mainwindow.h"
#include "web/memberrightsinfodialog.h"
#include "web/showurlform.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QTimer>
#include <QUuid>

namespace {

// One set of replaceable job functions serves the whole process. translateIsRunning and
// startTranslateJob each test their own member, so one can be replaced while the other still goes
// to the thread pool.
MdiChild::TranslationJobs& jobs() {
    static MdiChild::TranslationJobs seam;
    return seam;
}

// The process-wide web pop-up, prepared for page and parent, its earlier listeners gone.
MemberRightsInfoDialog* preparePopup(const QString& pageKey, QWidget* parent) {
    auto* popup = qobject_cast<MemberRightsInfoDialog*>(getMemberRightsInfoDialog());
    if (!popup)
        return nullptr;
    // The same dialog object serves every run, so a handler left from an earlier one would answer
    // for the wrong document. This must come before the connect below, which it would otherwise
    // remove as well.
    QObject::disconnect(popup, nullptr, nullptr, nullptr);
    popup->setWindowTitle(QStringLiteral("提示"));
    popup->setUrl(getWebPageUrl(pageKey));
    popup->attachToParent(parent);
    attachCustomTitleBarForDialog(*popup, false);
    popup->responseSetShowUrlWH(0, 0);
    QObject::connect(popup, &MemberRightsInfoDialog::requestClose, popup,
                     [popup] { popup->accept(); });
    return popup;
}

// Yields the type only for a message in state "confirm" with exactly two parameters, the second an
// object: {"state":"confirm","params":[0,{"translateType":"flowing"}]} gives "flowing". Anything
// else gives an empty string, which selectTranslateReal takes as no choice.
QString translateTypeFromParams(const QJsonObject& message) {
    const QJsonArray params = message.value("params").toArray();
    if (message.value("state").toString() != QLatin1String("confirm") || params.size() != 2)
        return QString();
    return params.at(1).toObject().value("translateType").toString();
}

} // namespace

void MdiChild::setTranslationJobs(TranslationJobs seam) {
    jobs() = std::move(seam);
}

// The question is asked by document id, not by window, and a replacement function, if set, answers
// instead of the pool.
bool MdiChild::translateIsRunning() const {
    if (jobs().isRunning)
        return jobs().isRunning(m_fileId);
    return MyTranslateThreadPool::instance()->translateIsRunning(m_fileId);
}

// A translation already in the view is only toggled, and keepIfShown leaves a visible one alone.
// Otherwise the checks in showTranslateView need the document information, so until
// getTranslateInfo has set m_translationAvailable a timer looks for it once a second. The timer is
// a child of this window and ends with it.
void MdiChild::openTranslateView(bool keepIfShown) {
    if (m_translateView && m_hasTranslation) {
        if (!(m_translateView->isVisibleTo(this) && keepIfShown))
            toggleTranslateView();
        return;
    }
    if (m_translationAvailable) {
        showTranslateView();
        return;
    }
    auto* timer = new QTimer(this);
    timer->setInterval(1000);
    connect(timer, &QTimer::timeout, this, [this, timer] {
        if (!m_translationAvailable)
            return;
        // Stopped before showTranslateView, which can run a modal dialog: its event loop would let
        // the timer fire again. deleteLater is needed because this code runs inside the timer's
        // own signal.
        timer->stop();
        timer->deleteLater();
        showTranslateView();
    });
    timer->start();
}

// The order of the tests decides which reason is named when several apply. A file that no longer
// exists has no text of its own and falls through to the scan, language or general one.
QString MdiChild::translateRefusalText(bool online, bool suffixOk) const {
    if (!suffixOk)
        return QStringLiteral("当前文档为ofd文件，暂不支持全文翻译");
    if (!online)
        return QStringLiteral("网络连接失败，请检查您的网络！");
    if (m_commonData.isScanFile == QLatin1String("true"))
        return QStringLiteral("当前文档为扫描件，暂不支持全文翻译");
    if (m_commonData.isChinese == QLatin1String("true"))
        return QStringLiteral("当前文档非英文文献，暂不支持全文翻译");
    return QStringLiteral("文档不允许翻译");
}

void MdiChild::showTranslateRefusal(const QString& text) {
    showOneButtonNotice(text, false);
}

void MdiChild::showOneButtonNotice(const QString& text, bool withCheckBox) {
    OwnMessageBoxLayout layout;
    layout.boxRect = QRect(0, 0, 508, 180);
    layout.iconRect = QRect(25, 66, 30, 30);
    // The whole width beside the icon, two lines high and centred on it: the longest notice
    // (the AI assistant's 32k-token limit) takes one line of it.
    layout.textRect = QRect(68, 56, 420, 50);
    layout.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    layout.titleRect = QRect(21, 10, 100, 70);
    layout.closeButtonRect = QRect(475, 14, 13, 13);
    layout.checkBox = withCheckBox;
    layout.buttonCount = 1;
    OwnMessageBoxButton ok;
    ok.geometry = QRect(378, 119, 100, 34);
    ok.objectName = QStringLiteral("msgOkQPushButton");
    // The layout holds pointers to this list and to ok, both locals, so they must stay in scope
    // until the modal run below has ended.
    QList<OwnMessageBoxButton*> buttons{&ok};
    layout.buttons = &buttons;
    const QString colour = ThemeHelper::isDarkTheme() ? "#FFF" : "#1A1A1A";
    // The program's own markup around a text shown as it stands.
    layout.text = QStringLiteral("<span style=\"font-size:14px;color:%1;\">%2</span>")
                      .arg(colour, text.toHtmlEscaped());
    // The flag covers the whole string, the inserted text included, which is why that text is
    // escaped above: a "<" in it would otherwise open a tag. Colour and text are filled in by a
    // single arg call, so a "%1" inside the text stays as it is.
    layout.textIsOwnMarkup = true;
    OwnMessageBox box(1, &layout, this);
    const QRect r = geometry();
    // The box is placed in screen coordinates, hence mapToGlobal. With a window 1208 wide and a
    // box 508 wide it starts (1208 - 508) / 2 = 350 pixels from the window's left edge; a window
    // smaller than the box gives a negative offset.
    box.move(mapToGlobal(QPoint(0, 0)) +
             QPoint((r.width() - box.width()) / 2, (r.height() - box.height()) / 2));
    DialogSeam::exec(&box);
    emit m_pageRender->updateActionsSignal(m_pageRender);
}

// Looks on disk first: detectTranslateVersions refreshes m_hasTranslation, and a translation found
// there is shown without the network, file or permission checks. Only a new translation passes
// through them, then through the test for a running job, and then to the information pop-up or
// directly to the choice of mode.
void MdiChild::showTranslateView() {
    const TranslationVersions found = detectTranslateVersions();
    if (m_hasTranslation) {
        if (!m_translateView) {
            setupTranslateView(true, found.flowPage, found.enhancedPage);
        } else {
            toggleTranslateView();
            emit m_pageRender->updateActionsSignal(m_pageRender);
        }
        return;
    }
    // The checks stop at the first failure; the refusal names the check that failed.
    const bool online = isNetworkOnline();
    const QFileInfo document(m_pageRender->filePath());
    // Each result builds on the one before, so a check that was not reached counts as passed.
    // Offline with an ofd file, exists is false and suffixOk stays true, and translateRefusalText
    // names the network rather than the file type.
    const bool exists = online && document.exists();
    const bool suffixOk = !exists || document.suffix() != QLatin1String("ofd");
    if (!online || !exists || !suffixOk ||
        m_commonData.IsTranslationAllowed != QLatin1String("true")) {
        showTranslateRefusal(translateRefusalText(online, suffixOk));
        return;
    }
    // A job for this document is already under way, so only its progress box is brought back and
    // no second job is started.
    if (translateIsRunning()) {
        showTranslationProgressBox();
        return;
    }
    if (windowPreferences().showPopupBeforeTranslate) {
        runInformationPopup(found.flowPage, found.enhancedPage);
        return;
    }
    setupTranslateView(false, found.flowPage, found.enhancedPage);
}

void MdiChild::runInformationPopup(const QString& flowPage, const QString& enhancedPage) {
    MemberRightsInfoDialog* popup = preparePopup(QStringLiteral("translate_infoPage"), this);
    if (!popup)
        return;
    // A plain close of the pop-up only refreshes the actions; setupTranslateView is reached solely
    // through the page's zekPopCloseWithParam call below.
    connect(popup, &MemberRightsInfoDialog::requestClose, this,
            [this] { emit m_pageRender->updateActionsSignal(m_pageRender); });
    connect(popup, &MemberRightsInfoDialog::transmitInvokeMethod, this,
            [this, popup, flowPage, enhancedPage](int, qint64, const QString& method,
                                                  const QList<QVariant>& arguments) {
                if (method != QLatin1String("zekPopCloseWithParam"))
                    return;
                const QJsonArray args = QJsonArray::fromVariantList(arguments);
                const int choice = parseAttachmentChoice(args.at(0).toObject());
                // Choice 0 keeps this pop-up for the next start and 1 switches it off. Any other
                // value leaves the preference alone, and the translation goes on in all cases.
                if (choice == 0 || choice == 1)
                    windowPreferences().showPopupBeforeTranslate = choice == 0;
                popup->accept();
                setupTranslateView(false, flowPage, enhancedPage);
            });
    popup->runModal();
}

// With a translation on disk the best page opens at once: enhanced before flow, flow before plain.
// The flags for that are read afresh here, while the enhanced and flow paths come from the caller.
// Without one, an empty view is prepared and the user is asked for the mode.
void MdiChild::setupTranslateView(bool hasTranslation, const QString& flowPage,
                                  const QString& enhancedPage) {
    createTranslateView();
    if (hasTranslation) {
        recordShownTranslation();
        const TranslationVersions found = detectTranslationVersions(g_translateRootDir, m_fileMd5);
        const QString page = found.enhancedExists ? enhancedPage
                             : found.flowExists   ? flowPage
                                                  : found.plainPage;
        showTranslateArea(page);
        emit m_pageRender->updateActionsSignal(m_pageRender);
        return;
    }
    emit m_pageRender->updateActionsSignal(m_pageRender);
    // Queued because runInformationPopup gets here from inside a signal of the shared pop-up. A
    // direct call would clear that dialog's connections and run it again within its own handler.
    // The queued call is dropped if this window is destroyed first.
    QMetaObject::invokeMethod(this, &MdiChild::selectTranslateReal, Qt::QueuedConnection);
}

// Asks for the mode, records it, shows the progress box and starts the job unless one is running.
// The closing test comes first because the call may arrive from the queue after the window began
// to close.
void MdiChild::selectTranslateReal() {
    if (m_isClosing)
        return;
    MemberRightsInfoDialog* popup = preparePopup(QStringLiteral("translate_select"), this);
    if (!popup)
        return;
    // 0 means nothing chosen, 2 formatted and 3 flowing, the numbers that showTranslateArea later
    // turns into version bits.
    int chosenVersion = 0;
    connect(popup, &MemberRightsInfoDialog::transmitInvokeMethod, this,
            [popup, &chosenVersion](int, qint64, const QString& method,
                                    const QList<QVariant>& arguments) {
                if (method == QLatin1String("zekPopCloseWithParam")) {
                    const QString type = translateTypeFromParams(
                        getJsonObjectFromString(arguments.value(0).toString()));
                    if (type == QLatin1String("flowing"))
                        chosenVersion = 3;
                    else if (type == QLatin1String("formatted"))
                        chosenVersion = 2;
                    // The pop-up also closes on an unknown or missing type. chosenVersion is then
                    // still 0, and the code after the modal run treats that as a cancel.
                    popup->accept();
                } else if (method == QLatin1String("zekPopShowPic") && arguments.size() == 2) {
                    // Kind 0 is a local path and 1 a network address; other kinds are ignored. The
                    // pop-up stays open behind the picture, so the user can still choose.
                    const int kind = arguments.at(0).toInt();
                    if (kind == 0)
                        showLocalImage(arguments.at(1).toString(), popup);
                    else if (kind == 1)
                        showNetworkImage(arguments.at(1).toString(), popup);
                }
            });
    // The window can be destroyed while the modal loop runs; after that no member may be touched,
    // which the guard tells.
    QPointer<MdiChild> self(this);
    popup->runModal();
    // The handler refers to the local chosenVersion, while the dialog outlives this call, so the
    // connection must go before any return.
    QObject::disconnect(popup, nullptr, this, nullptr);
    if (!self)
        return;
    if (chosenVersion == 0) {
        qCInfo(lcTranslate()).noquote() << "Cancel resultMode:";
        emit m_pageRender->updateActionsSignal(m_pageRender);
        return;
    }
    // Set before the job starts, since startTranslateJob hands this member to the runnable.
    m_translateVersion = chosenVersion;
    showTranslationProgressBox();
    if (translateIsRunning())
        return;
    // The job is named by the document's digest and id, which an open reads after its first page:
    // a choice made before they are in starts the job once they are.
    if (m_isCloudDocument == 0 && m_fileMd5.isEmpty()) {
        // The answer can come much later, so the conditions are tested again inside: the window
        // may be closing, the digest may still be empty after a failed read, or another start may
        // have won. The digest is taken from m_fileMd5, not from the argument.
        needDocumentDigest(this, m_filePath, [this](const DocumentDigest&) {
            if (m_isClosing)
                return;
            if (m_fileMd5.isEmpty()) {
                emit translateSigToProgressBox(-1, 1, QStringLiteral("无法读取文件，翻译失败"),
                                               QStringLiteral("重试"));
                return;
            }
            if (!translateIsRunning())
                startTranslateJob();
        });
        return;
    }
    startTranslateJob();
}

void MdiChild::startTranslateJob() {
    if (jobs().start) {
        jobs().start(this);
        return;
    }
    // Each start carries a new UUID, so two runs for the same document id can be told apart.
    MyTranslateThreadPool::instance()->start(new TranslateRunnable(
        m_fileId, this, QUuid::createUuid().toString(QUuid::WithoutBraces), m_translateVersion));
}

// Reports that come after the box is gone are dropped. A progress of -1 means failure and turns
// the box to its retry text; other values pass on unchanged with state 0. The first two arguments
// are not used.
void MdiChild::updateTranslateProgress(QString, int, int progress) {
    if (!m_translateProgressBox)
        return;
    if (progress == -1) {
        emit translateSigToProgressBox(-1, 1, QStringLiteral("翻译失败"), QStringLiteral("重试"));
        emit m_pageRender->updateActionsSignal(m_pageRender);
        return;
    }
    emit translateSigToProgressBox(progress, 0, QString(), QString());
}

// Opens the result only while the progress box exists. A box the user closed during the run still
// counts, because onTranslateProgressBoxClicked hides it and keeps the pointer.
void MdiChild::onDecompressTranslateDone(QString page) {
    if (!m_translateProgressBox)
        return;
    emit translateSigToProgressBox(100, 1, QStringLiteral("翻译成功"), QStringLiteral("查看译文"));
    m_translateProgressBox->close();
    m_translateProgressBox->deleteLater();
    // Cleared at once although the box is deleted later, so a late progress report finds no box
    // and is ignored.
    m_translateProgressBox = nullptr;
    if (!m_translateView)
        createTranslateView();
    // Reads the versions again now that the result is on disk: showTranslateArea picks the version
    // bits from the m_translateVersion set here.
    detectTranslateVersions();
    showTranslateArea(page);
}

// Code -1 is a request to close the box, -2 a request to choose the mode and translate again.
// Other codes do nothing.
void MdiChild::onTranslateProgressBoxClicked(int code) {
    if (code == -1 && m_translateProgressBox) {
        // After a failure there is no run to warn about, so the tip is skipped.
        if (m_translateProgressBox->progressValue() == -1) {
            m_translationBoxWasVisible = 0;
            return;
        }
        const int tip =
            showTranslateTipOnce(this, QStringLiteral("translate/translateIsInProgressProgTip"), 6);
        // Only the last digit of the tip's result decides: 10 counts like 0 and lets the box go,
        // 11 counts like 1 and keeps it.
        if (tip % 10 != 0) {
            m_translateProgressBox->show();
        } else {
            m_translateProgressBox->hide();
            m_translationBoxWasVisible = 0;
        }
    } else if (code == -2) {
        emit m_pageRender->updateActionsSignal(m_pageRender);
        if (m_translateProgressBox)
            m_translateProgressBox->show();
        selectTranslateReal();
    }
}

// Returns 0 without asking when no job runs. Otherwise the tip's result is handed on undecoded,
// and the caller has to read its digits.
int MdiChild::showTranslatingTip() {
    if (!translateIsRunning())
        return 0;
    qCInfo(lcTranslate()).noquote()
        << QStringLiteral("Doc %1 was translating when closed!").arg(m_filePath);
    return showTranslateTipOnce(this, QStringLiteral("translate/translateIsInProgressMDITip"), 7);
}

void MdiChild::getTranslateInfo(QString, QString xmlPath) {
    m_commonData = readCommonDatas(xmlPath);
    // Any non-empty value counts as available, "false" too: the flag means that the information
    // has arrived, and it ends the wait in openTranslateView. Whether translation is allowed is
    // decided in showTranslateView.
    m_translationAvailable = !m_commonData.IsTranslationAllowed.isEmpty();
    // Case is ignored, so "True" counts as scanned; an empty value counts as not scanned.
    m_isScanned = m_commonData.isScanFile.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    m_isNotScanned = !m_isScanned;
    emit m_pageRender->updateActionsSignal(m_pageRender);
}

// The translation progress box (kind 1) at the main window's bottom-right corner.
void MdiChild::showTranslationProgressBox() {
    showProgressBox(1, &m_translateProgressBox);
}

bool MdiChild::showPopupBeforeTranslate() const {
    return windowPreferences().showPopupBeforeTranslate;
}

// Writes the same preference as the information pop-up's own choice, so the later of the two
// holds.
void MdiChild::setShowPopupBeforeTranslate(bool on) {
    windowPreferences().showPopupBeforeTranslate = on;
}
