// Page library of the built-in pages: thin wrappers over the program's bridge object.
// A page function passed to a wrapper travels as its name; the program calls it back with the
// answer.

function isEmptyStrw(s) {
    return s === undefined || s === null || s === "";
}

// Calls the page function named strFuncName (a global name, or a dotted path) with strParam.
function cefBridge(strFuncName, strParam) {
    if (isEmptyStrw(strFuncName))
        return;
    var target = window;
    var parts = String(strFuncName).split(".");
    for (var i = 0; i < parts.length && target; ++i)
        target = target[parts[i]];
    if (typeof target === "function")
        target(strParam);
}

function invokeMethod() {
    if (!window.CallBridge)
        return;
    window.CallBridge.invokeMethod.apply(window.CallBridge, arguments);
}

function initFinish() {
    return true;
}

(function () {
    function asArgument(value) {
        return typeof value === "function" ? value.name : value;
    }
    function wrap(wrapperName, bridgeName) {
        window[wrapperName] = function () {
            var args = [bridgeName];
            for (var i = 0; i < arguments.length; ++i)
                args.push(asArgument(arguments[i]));
            invokeMethod.apply(null, args);
        };
    }
    var renamed = {
        callCfunction: "callCFunction",
        callZekFunction: "callCFunction",
        SetParentDlgWH: "SetParentDlgWH",
        doSetParentDlgWH: "SetParentDlgWH",
        close: "closeWindow",
        open: "openURLExtern",
        zekUpdateRecentFiles: "updateRecentFilesJsonData",
        zekRemoveRecentFile: "removeRecentFile",
        zekChangeFileName: "changeFileName",
        zekAutoChangeFileName: "autoChangeFileName",
        zekRemoveCloudRecentFile: "removeCloudRecentFile",
        zekHWCUpdateFileName: "zekHWCUpdateFileName"
    };
    for (var wrapper in renamed)
        wrap(wrapper, renamed[wrapper]);
    var sameName = [
        "zekCheckNetWorkOnline", "CopyTranslateResult", "renderFinshOnAllPageMode",
        "zekSelectLocalFileToOpen", "zekOpenUrlInBrowser", "zekOpenLocalFile", "moveWindow",
        "getRecentFilesByNum", "updateQuickEntry", "getEncapQuickEntries",
        "getTranslatedItemsByNum", "removeTranslateItemFromHomepage",
        "retryTranslateItemFromHomepage", "openTranslateFileOnTranslate", "DecodeTranslateStr",
        "setSyncSlide", "slideTranslatePageTo", "highlightLeftBlock", "cancelHighLight",
        "expandLeft", "saveToFile", "closeTranslateRightArea", "retryTranslateFromRightArea",
        "getSelectTranslateVersion", "switchTranslateVersion", "zekHWCCheckLoginFinishedForInit",
        "zekIsHWCLogIn", "zekHWCLogIn", "zekHWCLogOut", "zekHWCGetUserInfo",
        "zekHWCSynchdataToLocal", "zekHWCGetFilesInfoInFolder", "zekHWCSearchFiles",
        "zekHWCOpenFile", "zekHWCGetSaveFilePath", "zekHWCSaveFileToLocal",
        "zekHWCSelectFileToUpload", "zekHWCUploadfileToCloud", "zekHWCDeleteFile",
        "zekOpenLocalDir", "zekHWCOpenDir", "zekOpenFileOnStart", "zekStartBackHome",
        "zekUpdateQuickEntryOnStart", "zekGetFileQueryInfo", "zekGetFileText"
    ];
    for (var i = 0; i < sameName.length; ++i)
        wrap(sameName[i], sameName[i]);
})();
