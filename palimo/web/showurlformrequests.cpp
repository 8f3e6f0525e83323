// ShowUrlForm's request signals: bridge calls that the page's owner answers. Arguments are read
// by position; an absent one reads as empty, 0 or false.
#include "web/showurlform.h"

#include "web/bridgecall.h"
#include "foundation/services/servicehosts.h"
#include "web/qcefviewimpl.h"

#include <QHash>
#include <QUrl>
#include <functional>

namespace {
using Emitter = std::function<void(ShowUrlForm*, const BridgeCall&)>;
using F = ShowUrlForm;

// Maps a bridge method name to a function that emits the matching signal. The table is built on
// the first call and shared by all forms, which works because the lambdas capture nothing and
// receive the form as a parameter. Names are matched exactly, so spellings that differ only in
// case, such as zekHWCLogOut and ZekHWCLogOut, need an entry each. Several old and new names lead
// to one signal, and the receiver cannot tell which of them the page used.
const QHash<QString, Emitter>& requestTable() {
    static const QHash<QString, Emitter> table{
        // Home page, recent files and folders.
        {"zekOpenLocalFile",
         [](F* f, const BridgeCall& c) { emit f->requestZekOpenLocalFile(c.str(0), c.str(1)); }},
        {"zekSelectLocalFileToOpen",
         [](F* f, const BridgeCall& c) { emit f->requestZekSelectLocalFileToOpen(c.str(0)); }},
        {"zekOpenLocalDir",
         [](F* f, const BridgeCall& c) { emit f->requestOpenLocalDir(c.str(0), c.str(1)); }},
        {"updateRecentFilesJsonData",
         [](F* f, const BridgeCall& c) { emit f->requestUpdateRecentFiles(c.str(0)); }},
        {"zekUpdateRecentFiles",
         [](F* f, const BridgeCall& c) { emit f->requestUpdateRecentFiles(c.str(0)); }},
        {"zekClearRecentFiles",
         [](F* f, const BridgeCall& c) { emit f->requestClearRecentFiles(c.str(0)); }},
        {"removeRecentFile",
         [](F* f, const BridgeCall& c) { emit f->requestRemoveRecentFile(c.str(0), c.str(1)); }},
        {"removeCloudRecentFile",
         [](F* f, const BridgeCall& c) {
             // Cloud entries have a signal of their own, so the owner need not work out from the
             // arguments which list is meant.
             emit f->requestRemoveCloudRecentFile(c.str(0), c.str(1));
         }},
        {"changeFileName",
         [](F* f, const BridgeCall& c) {
             // A call with two arguments still emits: ("a", "b") arrives as ("a", "b", ""), so the
             // receiver has to cope with an empty third value.
             emit f->requestChangeFileName(c.str(0), c.str(1), c.str(2));
         }},
        {"autoChangeFileName",
         [](F* f, const BridgeCall& c) { emit f->requestAutoChangeFileName(c.str(0), c.str(1)); }},
        {"zekAutoChangeFileName",
         [](F* f, const BridgeCall& c) { emit f->requestAutoChangeFileName(c.str(0), c.str(1)); }},
        {"getCurrentFolderPath",
         [](F* f, const BridgeCall& c) { emit f->onReceiveGetCurrentFolderPath(c.str(0)); }},
        {"getContentsFromPath",
         [](F* f, const BridgeCall& c) {
             // Despite its name this is emitted, not run here; the folder is read by whoever is
             // connected, and with no connection the page gets no answer.
             emit f->onReceiveGetContentsFromPath(c.str(0), c.str(1));
         }},
        {"requestDocumentSearchOnMyfolder",
         [](F* f, const BridgeCall& c) {
             // The same holds for the search: the form passes on the two texts as they came and
             // checks neither.
             emit f->onReceiveRequestDocumentSearchOnMyfolder(c.str(0), c.str(1));
         }},
        {"requestGetSearchPathOnStart",
         [](F* f, const BridgeCall& c) { emit f->onReceiveRequestGetSearchPathOnStart(c.str(0)); }},
        // Cloud drive.
        {"zekIsHWCLogIn",
         [](F* f, const BridgeCall& c) { emit f->requestZekIsHWCLogIn(c.str(0)); }},
        {"zekHWCLogIn", [](F* f, const BridgeCall& c) { emit f->requestZekHWCLogIn(c.str(0)); }},
        {"zekHWCLogOut", [](F* f, const BridgeCall&) { emit f->requestZekHWCLogOut(); }},
        {"ZekHWCLogOut", [](F* f, const BridgeCall&) { emit f->requestZekHWCLogOut(); }},
        {"zekHWCGetUserInfo",
         [](F* f, const BridgeCall& c) { emit f->requestZekHWCGetUserInfo(c.str(0)); }},
        {"zekHWCSynchdataToLocal",
         [](F* f, const BridgeCall& c) { emit f->requestZekHWCSynchdataToLocal(c.str(0)); }},
        {"zekHWCGetFilesInfoInFolder",
         [](F* f, const BridgeCall& c) {
             // Nothing is returned to the page from here. Cloud answers come later, from the
             // receiver of the signal.
             emit f->requestZekHWCGetFilesInfoInFolder(c.str(0), c.str(1));
         }},
        {"zekHWCSearchFiles",
         [](F* f, const BridgeCall& c) { emit f->requestZekHWCSearchFiles(c.str(0), c.str(1)); }},
        {"zekHWCOpenFile",
         [](F* f, const BridgeCall& c) { emit f->requestZekHWCOpenFile(c.str(0), c.str(1)); }},
        {"zekHWCGetSaveFilePath",
         [](F* f, const BridgeCall& c) {
             emit f->requestZekHWCGetSaveFilePath(c.str(0), c.str(1), c.str(2));
         }},
        {"zekHWCSaveFileToLocal",
         [](F* f, const BridgeCall& c) {
             // The path is forwarded unchecked: isUsersFile is not consulted for request signals,
             // only for the document check.
             emit f->requestZekHWCSaveFileToLocal(c.str(0), c.str(1), c.str(2));
         }},
        {"zekHWCSelectFileToUpload",
         [](F* f, const BridgeCall& c) { emit f->requestZekHWCSelectFileToUpload(c.str(0)); }},
        {"zekHWCUploadfileToCloud",
         [](F* f, const BridgeCall& c) {
             emit f->requestZekHWCUploadfileToCloud(c.str(0), c.str(1), c.str(2));
         }},
        {"zekHWCDeleteFile",
         [](F* f, const BridgeCall& c) { emit f->requestZekHWCDeleteFile(c.str(0), c.str(1)); }},
        {"zekHWCOpenDir",
         [](F* f, const BridgeCall& c) { emit f->requestHWCOpenDir(c.str(0), c.str(1)); }},
        {"zekLogInResultFromServer",
         [](F* f, const BridgeCall& c) {
             // Tokens are taken only from the pages the owner named (the redirect page).
             if (f->pageMatchesUrlList())
                 emit f->responseZekLogInResult(c.toBool(0), c.str(1));
             else
                 qWarning("bridge: a token hand-over from a page outside the form's list ignored");
         }},
        // Translation.
        {"getTranslatedItemsByNum",
         [](F* f, const BridgeCall& c) {
             // The number comes first and the text second, the reverse of the usual callback-first
             // order. Keep the positions, since the pages pass arguments by place.
             emit f->requestGetTranslatedItemsByNum(c.toInt(0), c.str(1));
         }},
        {"removeTranslateItemFromHomepage",
         [](F* f, const BridgeCall& c) {
             emit f->requestRemoveTranslateItemFromHomepageFromJS(c.str(0), c.str(1));
         }},
        {"retryTranslateItemFromHomepage",
         [](F* f, const BridgeCall& c) {
             emit f->requestRetryTranslateItemFromHomepageFromJS(c.str(0), c.str(1));
         }},
        {"openTranslateFileOnTranslate",
         [](F* f, const BridgeCall& c) {
             emit f->requestOpenTranslateFileOnTranslateFromJS(c.str(0), c.str(1));
         }},
        {"saveToFile",
         [](F* f, const BridgeCall& c) {
             // The signal carries only what the page sent. Any question to the user about the
             // target is up to the receiver.
             emit f->requestSaveToFile(c.str(0), c.str(1), c.str(2));
         }},
        {"DecodeTranslateStr",
         [](F* f, const BridgeCall& c) {
             // The count must be exactly five. A call with four or six arguments emits nothing,
             // but emitRequestSignal still returns true, so it is not handed to the owner as an
             // unknown name either.
             if (c.count() == 5)
                 emit f->requestDecodeTranslateStr(c.toInt(0), c.toInt(1), c.str(2), c.toInt(3),
                                                   c.str(4));
         }},
        {"slideTranslatePageTo",
         [](F* f, const BridgeCall& c) {
             // With one argument missing the signal still goes out with 0 in its place, which the
             // receiver cannot tell from a real 0.
             emit f->requestSlideTranslatePageTo(c.toInt(0), c.toInt(1));
         }},
        {"setSyncSlide",
         [](F* f, const BridgeCall& c) { emit f->requestSetSyncSlide(c.toBool(0)); }},
        {"highlightLeftBlock",
         [](F* f, const BridgeCall& c) {
             // The first value is read as an integer and the other four as floats, so fractions
             // survive in those four only.
             emit f->requestHighlightLeftBlock(c.toInt(0), c.toFloat(1), c.toFloat(2), c.toFloat(3),
                                               c.toFloat(4));
         }},
        {"cancelHighLight", [](F* f, const BridgeCall&) { emit f->requestCancelHighLight(); }},
        {"expandLeft", [](F* f, const BridgeCall& c) { emit f->requestExpandLeft(c.toBool(0)); }},
        {"closeTranslateRightArea",
         [](F* f, const BridgeCall&) { emit f->requestCloseTranslateRightArea(); }},
        {"retryTranslateFromRightArea",
         [](F* f, const BridgeCall& c) {
             emit f->requestRetryTranslateFromRightArea(c.str(0), c.str(1));
         }},
        {"getSelectTranslateVersion",
         [](F* f, const BridgeCall& c) {
             emit f->requestGetSelectTranslateVersion(c.str(0), c.str(1));
         }},
        {"switchTranslateVersion",
         [](F* f, const BridgeCall& c) {
             // Shares its argument layout with getSelectTranslateVersion above but has a separate
             // signal, so asking and switching stay distinct for the owner.
             emit f->requestSwitchTranslateVersion(c.str(0), c.str(1));
         }},
        {"switchTitleBar", [](F* f, const BridgeCall&) { emit f->switchTitleBar(); }},
        {"CopyTranslateResult", [](F* f, const BridgeCall& c) { emit f->requestCopy(c.str(0)); }},
        // Document window pages and dialogs.
        {"zekGetFileQueryInfo",
         [](F* f, const BridgeCall& c) { emit f->requestGetFileQueryInfo(c.str(0)); }},
        {"zekGetFileText", [](F* f, const BridgeCall& c) { emit f->requestGetFileText(c.str(0)); }},
        {"getAIInfo", [](F* f, const BridgeCall& c) { emit f->onReceiveGetAIInfo(c.str(0)); }},
        {"stopAIAnswer", [](F* f, const BridgeCall&) { emit f->onReceiveStopAIAnswer(); }},
        {"requestToServerRaw",
         [](F* f, const BridgeCall& c) {
             // Reached only from a trusted page, because onInvokeMethod checks requestToServerRaw
             // before any handler runs. Renaming this key without changing carriesToken would drop
             // that check.
             emit f->onReceiveGetRawRequestFromJS(c.str(0), c.str(1));
         }},
        {"CloseWindow", [](F* f, const BridgeCall&) { emit f->requestCloseWindow(); }},
        {"SetParentDlgWH",
         [](F* f, const BridgeCall& c) { emit f->requestSetParentDlgWH(c.toInt(0), c.toInt(1)); }},
        {"zekSettingCheckUpdate",
         [](F* f, const BridgeCall&) { emit f->toMainWindowCheckUpdate(); }},
        {"zekSettingOpenHelperPDF",
         [](F* f, const BridgeCall&) { emit f->toMainWindowOpenHelperPDF(); }},
        {"zekSettingShowAbout", [](F* f, const BridgeCall&) { emit f->toMainWindowShowAbout(); }},
    };
    // The reference stays valid for the rest of the program, as the table is a function-local
    // static.
    return table;
}
} // namespace

// Last handler in onInvokeMethod's chain; returning false is what sends the call on to the owner
// through transmitInvokeMethod.
bool ShowUrlForm::emitRequestSignal(const BridgeCall& call) {
    const auto it = requestTable().constFind(call.method);
    if (it == requestTable().constEnd())
        return false;
    // Slots connected directly run inside this call, so one that closes the window acts before the
    // line below. No member is used after it.
    it.value()(this, call);
    // True means the name is in the table, even when its entry chose to emit nothing, as with a
    // token hand-over from a page outside the list.
    return true;
}

// Guards the zekLogInResultFromServer entry. When the list has entries, the page must agree with
// at least one of them in both origin and path.
bool ShowUrlForm::pageMatchesUrlList() const {
    if (m_urlList.isEmpty())
        return true;
    // Entries exist but there is no page to compare them with, so the answer is no.
    if (!m_view)
        return false;
    // The address is read once, so every entry is compared with the same page.
    const QUrl page(m_view->url());
    for (const QString& entry : m_urlList) {
        const QUrl allowed(entry);
        // path() leaves out the query and fragment, so an entry with path /done accepts
        // /done?code=1, while /done/ and /done/more do not match. An entry that does not parse is
        // skipped rather than ending the search.
        if (allowed.isValid() && isSameOrigin(page, allowed) &&
            QUrl(page).path() == allowed.path())
            return true;
    }
    return false;
}
