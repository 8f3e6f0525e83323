// MainActions: the page-edit, tool and conversion actions, and the garbled-text repair menu.
#include "ribbon/actions/actionids.h"
#include "ribbon/actions/mainactions.h"
#include "ribbon/actions/themedaction.h"
#include "ribbon/window/mdichildproxy.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QWidgetAction>

namespace {
// The order is the contract here: the first file becomes the Normal picture, the second the
// Disabled one. For example, "extract" with "_dis" gives extract.png and extract_dis.png.
QStringList pair(const char* base, const char* disabledSuffix = "_grey") {
    const QString name = QString::fromLatin1(base);
    return {name + QStringLiteral(".png"), name + QLatin1String(disabledSuffix) + ".png"};
}
} // namespace

void MainActions::createEditPageActions() {
    // This entry is a widget holder without icon files, so it does not go through make(); its id
    // and its place in the action list have to be set by hand.
    editPageInfoAct = new QWidgetAction(m_mainWindow);
    editPageInfoAct->setText(tr("%1").arg(QStringLiteral("显示当前选择的编辑页面")));
    editPageInfoAct->setData(ActionId::EditPageInfo);
    registerAction(editPageInfoAct);
    extractPageAct =
        make(QStringLiteral("提取页面"), pair("extract", "_dis"), ActionId::ExtractPage);
    mergeDocumentAct =
        make(QStringLiteral("合并文档"), pair("combin", "_dis"), ActionId::MergeDocument);
    splitDocumentAct =
        make(QStringLiteral("拆分文档"), pair("splite", "_dis"), ActionId::SplitDocument);
}

void MainActions::createToolActions() {
    ocrAct = make(QStringLiteral("文字识别"), pair("image_ocr"), ActionId::Ocr);
    ocrFullFileAct = make(QStringLiteral("全文OCR"), pair("ocr_full_file"), ActionId::OcrFullFile);
    selectImageAct = make(QStringLiteral("选择图像"), pair("image"), ActionId::SelectImage);
    fullTranslateAct =
        make(QStringLiteral("全文翻译"), pair("all_translate"), ActionId::FullTranslate);
    wordTranslateAct =
        make(QStringLiteral("划词翻译"), pair("sel_translate"), ActionId::WordTranslate);
    // All five keep a checked state. recheckToolAction() depends on that for the picture and the
    // two OCR actions, because setChecked() cannot show a check on an action that is not
    // checkable.
    for (QAction* tool :
         {ocrAct, ocrFullFileAct, selectImageAct, fullTranslateAct, wordTranslateAct})
        tool->setCheckable(true);
    // Called at this point because the position of the call fixes where the repair actions stand
    // in the registration order: after the translation actions and before the assistant.
    createGarbledRepairMenu();
    aiAssistantAct = make(QStringLiteral("AI助手"), {QStringLiteral("ChatZek/ChatZek.png")},
                          ActionId::AiAssistant);
    aiAssistantAct->setCheckable(true);
    readAloudAct = make(QStringLiteral("朗读"), pair("read_aloud"), ActionId::ReadAloud);
    readAloudAct->setObjectName(QStringLiteral("actionReadAloud"));
    readAloudAct->setCheckable(true);
    readAloudAct->setProperty("relationNo", 0);
}

// The repair button stands for one entry of its menu ("relationNo" indexes garbledRepairGroup);
// clicking it runs that entry. The normal repair is not checkable, so the button always ends
// unchecked.
void MainActions::createGarbledRepairMenu() {
    garbledRepairMenu = new QMenu(m_mainWindow);
    garbledRepairMenu->setObjectName(QStringLiteral("SARibbonGroupMenuGCR"));
    garbledRepairMenuAct =
        make(QStringLiteral("乱码修复"), pair("garbledcode_repair"), ActionId::GarbledRepairButton);
    garbledRepairMenuAct->setCheckable(true);
    garbledRepairMenuAct->setMenu(garbledRepairMenu);
    garbledRepairMenuAct->setToolTip(tr("乱码修复"));
    garbledRepairMenuAct->setProperty("relationNo", 0);

    const QList<QIcon::Mode> modes{QIcon::Normal, QIcon::Disabled};
    // createThemedAction() neither sets an id nor registers, unlike make(). Both follow at the end
    // of the menu setup, so the list order is button, enhanced repair, data recovery, normal
    // repair, although the normal repair comes first in the menu.
    garbledRepairAct = createThemedAction(QStringLiteral("乱码修复"), m_mainWindow,
                                          pair("garbledcode_repair"), modes);
    garbledRepairMenu->addAction(garbledRepairAct);
    // Choosing the normal repair makes the button stand for entry 0 and copies that entry's icon
    // before the repair starts. Setting the button's check emits toggled but not triggered, so the
    // button's own handler is not entered again.
    connect(garbledRepairAct, &QAction::triggered, this, [this](bool checked) {
        garbledRepairMenuAct->setProperty("relationNo", 0);
        garbledRepairMenuAct->setIcon(garbledRepairAct->icon());
        garbledRepairMenuAct->setText(QStringLiteral("乱码修复"));
        garbledRepairMenuAct->setChecked(checked);
        startFontRepair(false);
    });
    enhancedRepairAct = make(QStringLiteral("增强修复"), pair("garbledcode_enhanceRepair"), -1);
    garbledRepairMenu->addAction(enhancedRepairAct);
    // The enhanced repair goes straight to the command and leaves the button's icon, text and
    // "relationNo" alone, so the next click on the button still runs the normal repair.
    connect(enhancedRepairAct, &QAction::triggered, this, [this] { startFontRepair(true); });
    restoreDataAct = make(QStringLiteral("恢复数据"), pair("garbledcode_dataRecovery"), -1);
    garbledRepairMenu->addAction(restoreDataAct);
    garbledRepairAct->setData(ActionId::GarbledRepair);
    registerAction(garbledRepairAct);

    garbledRepairGroup = new QActionGroup(m_mainWindow);
    // The position in this group is what "relationNo" counts. Only the normal repair is added, so
    // 0 is the one valid index; a further entry needs its index set in its own handler.
    garbledRepairGroup->addAction(garbledRepairAct);
    garbledRepairGroup->setExclusive(true);
    connect(garbledRepairMenuAct, &QAction::triggered, this, [this](bool checked) {
        const int n = garbledRepairMenuAct->property("relationNo").toInt();
        const QList<QAction*> entries = garbledRepairGroup->actions();
        // With one entry, 0 passes and 1 or -1 returns without starting a repair. A missing
        // property reads as 0 and so selects the first entry.
        if (n < 0 || n >= entries.size())
            return;
        entries.at(n)->setChecked(checked);
        // activate() emits triggered, which is what starts the repair; setChecked() alone would
        // emit toggled at most.
        entries.at(n)->activate(QAction::Trigger);
    });
}

// Both repairs end here. The QPointer is null while there is no receiver and clears itself when
// the receiver is destroyed, so the call is then skipped. The slots are looked up by name at run
// time: renaming one still compiles, but invokeMethod() then fails and no repair starts.
void MainActions::startFontRepair(bool enhanced) {
    if (m_commands)
        QMetaObject::invokeMethod(m_commands,
                                  enhanced ? "fixPDFEmbededFont_enhance" : "fixPDFEmbededFont");
}

void MainActions::createConvertActions() {
    // Each row holds the address of the member to fill, so one loop can create all the actions.
    // The row order is also the registration order and the order within the group.
    const struct {
        QAction** member;
        const char* text;
        const char* icon;
        int id;
        const char* type;
    } rows[] = {
        {&convertZek2PdfAct, "Zek转PDF", "convert_zek2pdf", ActionId::ConvertZek2Pdf, "ZEK2PDF"},
        {&convertZek2PicAct, "Zek转图片", "convert_zek2pic", ActionId::ConvertZek2Pic, "ZEK2IMG"},
        {&convertZek2TxtAct, "Zek转TXT", "convert_zek2txt", ActionId::ConvertZek2Txt, "ZEK2TXT"},
        {&convertPdf2WordAct, "PDF转Word", "convert_pdf2word", ActionId::ConvertPdf2Word,
         "PDF2WORD"},
        {&convertPdf2PicAct, "PDF转图片", "convert_pdf2pic", ActionId::ConvertPdf2Pic, "PDF2IMG"},
        {&convertPdf2TxtAct, "PDF转TXT", "convert_pdf2txt", ActionId::ConvertPdf2Txt, "PDF2TXT"},
        {&convertVavurod2PdfAct, "方正格式转PDF", "convert_vavurod2pdf",
         ActionId::ConvertVavurod2Pdf, "VAVUROD2PDF"},
    };
    convertActionGroup = new QActionGroup(m_mainWindow);
    // "typeName" stores the kind of conversion on the action itself, so code that is handed only
    // the action can tell them apart, for example "PDF2WORD" for convertPdf2WordAct.
    for (const auto& row : rows) {
        *row.member = make(QString::fromUtf8(row.text), pair(row.icon), row.id);
        (*row.member)->setProperty("typeName", QString::fromLatin1(row.type));
    }
    for (const auto& row : rows)
        convertActionGroup->addAction(*row.member);
    convertActionGroup->setExclusive(true);
}
