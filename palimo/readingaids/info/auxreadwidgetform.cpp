/*
 * Builds the panel's widgets in one pass and stores their pointers in the form struct. Small
 * factories create each kind of widget with its object name and common settings; setup then
 * arranges them in two pages, one for the bibliographic fields and one for the file's attributes,
 * inside a scroll area. Parents own what is built, so the pointers are valid only as long as the
 * panel's tree. The field editors take over from here: they add the inner layouts of the title,
 * author, abstract and keyword areas, so setup has to run before them.
 */
#include "readingaids/info/auxreadwidgetform.h"

#include "readingaids/info/auxchildwidget.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// The form is no QObject and has no tr of its own. The fixed context lets its captions share the
// translations of AuxReadWidget; a different context string would leave them untranslated.
QString tr(const char* text) {
    return QCoreApplication::translate("AuxReadWidget", text);
}

// T needs a constructor taking just a parent, which then owns the widget. The name matters beyond
// styling: the focus handlers compare it to find out which frame sent the signal.
template <typename T>
T* named(QWidget* parent, const char* name) {
    auto* widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// text is the untranslated source string and goes through tr here, so callers pass the literal
// itself.
QLabel* caption(QWidget* parent, const char* name, const char* text) {
    auto* label = named<QLabel>(parent, name);
    label->setText(tr(text));
    label->setProperty("layer", QStringLiteral("1"));
    return label;
}

QLabel* infoValue(QWidget* parent, const char* name) {
    auto* label = named<QLabel>(parent, name);
    label->setMinimumHeight(35);
    label->setIndent(5);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The dash stands until a real value is set, so an attribute that is not available still shows
// something.
QLabel* attributeValue(QWidget* parent, const char* name) {
    auto* label = named<QLabel>(parent, name);
    label->setText(QStringLiteral("-"));
    label->setMargin(5);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Both scroll bars are off because the field code fits the edit's height to its text. The two
// heights are only starting limits: setFixedHeight later replaces them both.
QPlainTextEdit* fieldEdit(QWidget* parent, const char* name, int minHeight, int maxHeight) {
    auto* edit = named<QPlainTextEdit>(parent, name);
    edit->setMinimumHeight(minHeight);
    edit->setMaximumHeight(maxHeight);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return edit;
}

// Checkable, since the exclusive group in setup shows the chosen page through the checked state.
QPushButton* headerButton(QWidget* parent, const char* name, const char* text) {
    auto* button = named<QPushButton>(parent, name);
    button->setText(tr(text));
    button->setMinimumSize(108, 30);
    button->setMaximumHeight(30);
    button->setCheckable(true);
    return button;
}
} // namespace

// Call it once, on a panel that outlives the use of the pointers. The panel itself gets no layout
// here, so the title label, the close button and the scroll area are not arranged by one.
void AuxReadWidgetForm::setup(QWidget* panel) {
    panel->setObjectName(QStringLiteral("AuxReadWidget"));
    panel->resize(444, 996);
    panel->setMinimumWidth(150);
    panel->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    panel->setWindowTitle(tr("Form"));

    label_ar_title = named<QLabel>(panel, "label_ar_title");
    // Keeps markup in a title from being interpreted: "<i>" appears as typed.
    label_ar_title->setTextFormat(Qt::PlainText);
    label_ar_title->setGeometry(0, 0, 53, 40);
    pbt_ar_close = named<QPushButton>(panel, "pbt_ar_close");
    pbt_ar_close->setFixedSize(20, 20);
    scrollArea = named<QScrollArea>(panel, "scrollArea");
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The contents follow the width of the viewport, so long labels wrap; with the horizontal bar
    // off, anything wider could not be reached.
    scrollArea->setWidgetResizable(true);
    scrollArea->setStyleSheet(
        QStringLiteral("QScrollBar{width: 5px;}QScrollBar::handle:vertical{border-radius:2px;}"));
    // Starts without a parent; scrollArea->setWidget at the end of setup takes ownership.
    scrollAreaWidgetContents_2 = named<QWidget>(nullptr, "scrollAreaWidgetContents_2");
    QWidget* contents = scrollAreaWidgetContents_2;
    auto* contentsLayout = new QVBoxLayout(contents);

    auto* headers = new QHBoxLayout();
    pbt_info_header = headerButton(contents, "pbt_info_header", "题录");
    pbt_info_header->setChecked(true);
    pbt_attr_header = headerButton(contents, "pbt_attr_header", "属性");
    auto* group = new QButtonGroup(panel);
    // Exactly one header stays checked, and checking one releases the other. The group handles
    // only the check marks; it does not switch the pages.
    group->setExclusive(true);
    group->addButton(pbt_info_header);
    group->addButton(pbt_attr_header);
    headers->addWidget(pbt_info_header);
    headers->addWidget(pbt_attr_header);
    headers->addStretch();
    contentsLayout->addLayout(headers);

    widget_info = named<QWidget>(contents, "widget_info");
    auto* info = new QVBoxLayout(widget_info);
    info->setSpacing(3);
    info->setContentsMargins(0, 0, 0, 0);
    label_type = caption(widget_info, "label_type", "类型");
    comboBox = named<QComboBox>(widget_info, "comboBox");
    // The order is fixed: the entries have the indexes 0 to 5, the range documentTypeIndex
    // returns, and its fallback 5 is the last entry.
    for (const char* row : {"期刊论文", "博士学位论文", "硕士学位论文", "会议论文", "报纸文章", "其他"})
        comboBox->addItem(tr(row));
    comboBox->setFixedHeight(35);
    comboBox->setView(new QListView(comboBox));
    label_title = caption(widget_info, "label_title", "标题");
    widget_title = named<AuxChildWidget>(widget_info, "widget_title");
    widget_title->setMinimumHeight(56);
    pte_title = fieldEdit(widget_title, "pte_title", 22, 80);
    pte_title->setFrameShape(QFrame::NoFrame);
    pbt_title_chg = named<QPushButton>(widget_title, "pbt_title_chg");
    pbt_title_chg->setText(tr("完成"));
    pbt_title_chg->setFixedSize(40, 20);
    pbt_title_chg->setCursor(Qt::PointingHandCursor);
    // A click must not take the focus from the title: handleFocusOutAuxChildWidget would fill the
    // edit from the result again, and the correction would be lost before the click could store
    // it.
    pbt_title_chg->setFocusPolicy(Qt::NoFocus);
    label_authors = caption(widget_info, "label_authors", "作者");
    widget_authors = named<QWidget>(widget_info, "widget_authors");
    auto* authorButtons = new QHBoxLayout();
    pbt_add = named<QPushButton>(widget_info, "pbt_add");
    pbt_add->setText(tr("+添加作者"));
    pbt_more = named<QPushButton>(widget_info, "pbt_more");
    pbt_more->setText(tr("更多"));
    pbt_more->setFixedSize(50, 20);
    pbt_more->setLayoutDirection(Qt::RightToLeft); // icon to the right of the text
    authorButtons->addWidget(pbt_add);
    authorButtons->addStretch();
    authorButtons->addWidget(pbt_more);
    label_source = caption(widget_info, "label_source", "来源");
    label_source2 = infoValue(widget_info, "label_source2");
    label_doi = caption(widget_info, "label_doi", "DOI");
    label_doi2 = infoValue(widget_info, "label_doi2");
    label_ptime = caption(widget_info, "label_ptime", "发表时间");
    label_ptime2 = infoValue(widget_info, "label_ptime2");
    label_issueno = caption(widget_info, "label_issueno", "卷");
    label_issueno2 = infoValue(widget_info, "label_issueno2");
    label_issue = caption(widget_info, "label_issue", "期");
    label_issue2 = infoValue(widget_info, "label_issue2");
    label_abstract = caption(widget_info, "label_abstract", "摘要");
    widget_abstract = named<AuxChildWidget>(widget_info, "widget_abstract");
    widget_abstract->setMinimumHeight(68);
    pte_abstract = fieldEdit(widget_abstract, "pte_abstract", 22, 144);
    pte_abstract->setFrameShape(QFrame::NoFrame);
    pbt_abs_chg = named<QPushButton>(widget_abstract, "pbt_abs_chg");
    pbt_abs_chg->setText(tr("阅读全文"));
    pbt_abs_chg->setFixedSize(70, 20);
    pbt_abs_chg->setCursor(Qt::PointingHandCursor);
    label_keyWords = caption(widget_info, "label_keyWords", "关键词");
    widget_keyWords = named<AuxChildWidget>(widget_info, "widget_keyWords");
    widget_keyWords->setMinimumHeight(28);
    pte_keyWords = fieldEdit(widget_keyWords, "pte_keyWords", 22, 108);
    // Keywords are for display only, so their frame needs no button and no confirm step.
    pte_keyWords->setReadOnly(true);
    hLine = named<QFrame>(widget_info, "hLine");
    hLine->setFrameShape(QFrame::HLine);
    hLine->setFrameShadow(QFrame::Sunken);
    pbt_copy = named<QPushButton>(widget_info, "pbt_copy");
    pbt_copy->setText(tr("复制全部题录信息"));
    pbt_copy->setMinimumSize(125, 32);
    pbt_copy->setCursor(Qt::PointingHandCursor);
    // The order in these two lists is the order on screen. They are split because the row with the
    // add and more buttons is a layout, not a widget, and belongs right below the authors.
    for (QWidget* w : std::initializer_list<QWidget*>{
             label_type, comboBox, label_title, widget_title, label_authors, widget_authors})
        info->addWidget(w);
    info->addLayout(authorButtons);
    for (QWidget* w : std::initializer_list<QWidget*>{
             label_source, label_source2, label_doi, label_doi2, label_ptime, label_ptime2,
             label_issueno, label_issueno2, label_issue, label_issue2, label_abstract,
             widget_abstract, label_keyWords, widget_keyWords, hLine, pbt_copy})
        info->addWidget(w);
    contentsLayout->addWidget(widget_info);

    widget_attr = named<QWidget>(contents, "widget_attr");
    auto* attr = new QVBoxLayout(widget_attr);
    attr->setSpacing(5);
    attr->setContentsMargins(0, 0, 0, 0);
    // Each row holds the addresses of two members, so the loop can create the labels and store
    // them in the struct. A new attribute takes two members and one row here; rows appear in table
    // order.
    const struct {
        const char* captionName;
        const char* text;
        const char* valueName;
        QLabel** captionLabel;
        QLabel** value;
    } rows[] = {{"label_fn", "文件名", "label_fileName", &label_fn, &label_fileName},
                {"label_fp", "位置", "label_filePath", &label_fp, &label_filePath},
                {"label_fs", "页面大小", "label_fileSize", &label_fs, &label_fileSize},
                {"label_fb", "文件大小", "label_fileByte", &label_fb, &label_fileByte},
                {"label_ft", "类型", "label_fileType", &label_ft, &label_fileType},
                {"label_ct", "创建时间", "label_cTime", &label_ct, &label_cTime},
                {"label_mt", "修改时间", "label_mTime", &label_mt, &label_mTime}};
    for (const auto& row : rows) {
        *row.captionLabel = caption(widget_attr, row.captionName, row.text);
        *row.value = attributeValue(widget_attr, row.valueName);
        attr->addWidget(*row.captionLabel);
        attr->addWidget(*row.value);
    }
    // The file's name, folder and type come from the file system: shown as they stand.
    label_fileName->setTextFormat(Qt::PlainText);
    label_filePath->setTextFormat(Qt::PlainText);
    label_fileType->setTextFormat(Qt::PlainText);
    label_filePath->setCursor(Qt::PointingHandCursor);
    contentsLayout->addWidget(widget_attr);
    // Takes up the spare height, so short pages stay at the top instead of being spread out.
    contentsLayout->addStretch();
    // Comes last, when the contents already have their layout, and makes the scroll area their
    // owner.
    scrollArea->setWidget(contents);
}
