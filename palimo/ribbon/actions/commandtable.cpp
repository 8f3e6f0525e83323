/*
 * Pairs main-window actions with slot names and turns the pairs into Qt connections at run time.
 * commandTable copies the action pointers out of a MainActions, so the actions must exist by then.
 * connectCommandTable looks each name up in the receiver's meta-object, connects the ones it finds
 * and reports the rest. A misspelt or undeclared slot therefore shows up in the returned list and
 * not as a build error.
 */
#include "ribbon/actions/commandtable.h"

#include "ribbon/actions/mainactions.h"

#include <QAction>
#include <QMetaMethod>

QList<CommandEntry> commandTable(const MainActions& a) {
    QList<CommandEntry> table{
        {a.openAct, false, "open"},
        {a.printAct, false, "print"},
        {a.redoAct, false, "reDo"},
        {a.undoAct, false, "unDo"},
        {a.saveWithNoteAct, false, "saveWithNote"},
        {a.uploadCloudAct, false, "uploadFileOrUpdateToHwcloud"},
        {a.saveAsAct, false, "saveAs"},
        {a.copyAct, false, "copy"},
        {a.enhancedCopyAct, false, "enhancedCopy"},
        {a.selectAllAct, false, "onKeyCtrlAPressed"},
        {a.searchAct, false, "search"},
        {a.prevResultAct, false, "prevResult"},
        {a.nextResultAct, false, "nextResult"},
        {a.leftSideBarAct, true, "OnShowLeftSideControl"},
        {a.actionShowNote, true, "OnDisplayNoteControl"},
        {a.handAct, false, "handTool"},
        {a.selectAct, false, "selectText"},
        {a.bookmarkAct, false, "addNoteBookMark"},
        {a.freeTextAct, false, "freeText"},
        {a.textBoxAct, false, "textBox"},
        {a.indicationBoxAct, false, "indicationBox"},
        {a.highlightAct, false, "addNoteHighlightText"},
        {a.underlineAct, false, "addNoteUnderLineText"},
        {a.wavyLineAct, false, "addNoteWavyLineText"},
        {a.strikeoutAct, false, "addNoteCrossoutText"},
        {a.diagramLine, false, "addNoteLine"},
        {a.rectangleAct, false, "addNoteRectangle"},
        {a.ellipseAct, false, "addNoteEllipse"},
        {a.curveAct, false, "addNoteCurve"},
        {a.markerAct, false, "addNoteMarkerCurve"},
        {a.noteAct, false, "addAnnotationNote"},
        {a.eraserAct, false, "CallEraser"},
        {a.firstPageAct, false, "firstPage"},
        {a.prevPageAct, false, "prevPage"},
        {a.nextPageAct, false, "nextPage"},
        {a.lastPageAct, false, "lastPage"},
        {a.goBackwardAct, false, "goBackward"},
        {a.goForwardAct, false, "goForward"},
        {a.zoomInAct, false, "zoomin"},
        {a.zoomOutAct, false, "zoomout"},
        {a.realSizeAct, false, "realsize"},
        {a.fitWidthAct, false, "fitwidth"},
        {a.fitHeightAct, false, "fitheight"},
        {a.fullScreenAct, true, "setFullscreen"},
        {a.splitHorizonAct, true, "splitHorizon"},
        {a.splitVerticalAct, true, "splitVertical"},
        {a.wordCountAct, false, "callWordCountDlg"},
        {a.extractPageAct, false, "extractPage"},
        {a.mergeDocumentAct, false, "mergeDocument"},
        {a.splitDocumentAct, false, "splitDocument"},
        {a.ocrAct, false, "ocr"},
        {a.ocrFullFileAct, false, "ocrFullFile"},
        {a.selectImageAct, false, "selectImage"},
        {a.fullTranslateAct, false, "translateClick"},
        {a.wordTranslateAct, false, "wordTranslateClick"},
        {a.restoreDataAct, false, "clearFixPDFEmbededFontData"},
        {a.aiAssistantAct, false, "callMireloAI"},
        {a.readAloudAct, true, "readAloud"},
    };
    // All recent-file actions share one slot that takes no argument, so the call itself does not
    // tell which entry was chosen. The same holds for the conversions below, whose bool is only
    // the checked state.
    for (QAction* recent : a.recentFileActs)
        table.append({recent, false, "openRecentFile"});
    for (QAction* convert :
         {a.convertZek2PdfAct, a.convertZek2PicAct, a.convertZek2TxtAct, a.convertPdf2WordAct,
          a.convertPdf2PicAct, a.convertPdf2TxtAct, a.convertVavurod2PdfAct})
        table.append({convert, true, "onConvertTriggered"});
    return table;
}

QStringList connectCommandTable(const QList<CommandEntry>& table, QObject* receiver) {
    QStringList missing;
    // Without a receiver nothing is connected and the empty list does not mean that every slot was
    // found.
    if (!receiver)
        return missing;
    const QMetaObject* meta = receiver->metaObject();
    for (const CommandEntry& entry : table) {
        // The lookup matches the whole signature: {readAloudAct, true, "readAloud"} searches for
        // "readAloud(bool)". A slot declared as readAloud() would count as missing, so withChecked
        // must agree with the declaration.
        const QByteArray signature = QByteArray(entry.slot) + (entry.withChecked ? "(bool)" : "()");
        const int index = meta->indexOfSlot(signature.constData());
        if (index < 0) {
            // Several entries can name the same slot, as the recent files do, but it is reported
            // once.
            if (!missing.contains(QLatin1String(entry.slot)))
                missing.append(QLatin1String(entry.slot));
            continue;
        }
        // QAction declares triggered with a default argument, so the meta-object lists it both
        // with and without the bool. The form is chosen to match the slot's parameters.
        const QMetaMethod signal =
            entry.action->metaObject()->method(entry.action->metaObject()->indexOfSignal(
                entry.withChecked ? "triggered(bool)" : "triggered()"));
        // Connections are not made unique: running the table twice on the same receiver would make
        // each trigger call its slot twice.
        QObject::connect(entry.action, signal, receiver, meta->method(index));
    }
    return missing;
}
