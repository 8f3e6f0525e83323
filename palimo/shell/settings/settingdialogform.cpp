// SettingDialog's own form: built with the dialog and kept in step with its values. The program
// presents the preferences on the settings page, so the form is never shown; its controls still
// change the values as a user of the form would expect.
#include "shell/settings/settingdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// The box writes straight into the dialog's field, so the field must live as long as parent. It
// listens to clicked, which setChecked does not emit, so syncForm can set the box without writing
// back.
QCheckBox* flagBox(const QString& text, bool* field, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    QObject::connect(box, &QCheckBox::clicked, parent, [field](bool on) { *field = on; });
    return box;
}

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}
} // namespace

// Has to run before syncForm, which uses the controls created here without a null test.
void SettingDialog::buildForm() {
    setWindowTitle(tr("偏好设置"));
    setFixedSize(550, 400);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* list = new QListWidget(this);
    // A row's number is also the index of its page in the stack, so a name added here needs a page
    // at the same position below.
    for (const QString& name : {tr("阅读"), tr("文件关联"), tr("标注")}) {
        auto* item = new QListWidgetItem(name, list);
        item->setTextAlignment(Qt::AlignCenter);
    }
    auto* stack = new QStackedWidget(this);
    m_readingPage = buildReadingPage();
    m_associationPage = buildAssociationPage();
    m_annotationPage = buildAnnotationPage();
    for (QWidget* page : {m_readingPage, m_associationPage, m_annotationPage})
        stack->addWidget(page);
    connect(list, &QListWidget::currentRowChanged, stack, &QStackedWidget::setCurrentIndex);
    list->setCurrentRow(0);

    auto* pages = new QHBoxLayout;
    pages->addWidget(list, 1);
    pages->addWidget(stack, 3);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    auto* buttons = new QDialogButtonBox(this);
    // With ActionRole the button box emits neither accepted nor rejected, so closing is left to
    // the lambda, which saves before it accepts.
    m_okButton = buttons->addButton(tr("确定"), QDialogButtonBox::ActionRole);
    m_cancelButton = buttons->addButton(tr("取消"), QDialogButtonBox::RejectRole);
    for (QPushButton* button : {m_okButton, m_cancelButton})
        button->setFixedWidth(60);
    connect(m_okButton, &QPushButton::clicked, this, [this] {
        saveSettings();
        accept();
    });
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pages);
    layout->addWidget(line);
    layout->addWidget(buttons);
}

// The two combo boxes go through slots of the dialog, while the check boxes write their fields
// directly.
QWidget* SettingDialog::buildReadingPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading(tr("默认布局和缩放"), page));
    m_layoutCombo = new QComboBox(page);
    // The position is the layout number that layoutIndex gives and applySettingValue takes apart:
    // 0 single, 1 single continuous, 2 double, 3 double continuous. Another order here would
    // select the wrong layout.
    m_layoutCombo->addItems({tr("单页"), tr("单页连续"), tr("双页"), tr("双页连续")});
    m_scaleCombo = new QComboBox(page);
    // The position is the value of m_scaleMode, as syncForm shows it.
    m_scaleCombo->addItems({tr("自动"), tr("实际大小"), tr("适合宽度"), tr("适合高度")});
    const QPair<QString, QComboBox*> rows[] = {{tr("页面布局: "), m_layoutCombo},
                                               {tr("缩放类型: "), m_scaleCombo}};
    for (const auto& row : rows) {
        row.second->setFixedSize(160, 20);
        auto* line = new QHBoxLayout;
        line->addWidget(new QLabel(row.first, page));
        line->addWidget(row.second);
        line->addStretch();
        layout->addLayout(line);
    }
    // Connected after addItems, because the first item put into an empty combo box becomes current
    // and would call the slot while the form is still being built. QOverload picks the int signal
    // from the overloads of that name.
    connect(m_layoutCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SettingDialog::onPageLayoutChanged);
    connect(m_scaleCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SettingDialog::onPageScaleChanged);
    m_gapCheck = flagBox(tr("双页显示页间空隙"), &m_showGap, page);
    // Hidden until syncForm finds a two-page layout.
    m_gapCheck->hide();
    layout->addWidget(m_gapCheck);
    layout->addWidget(heading(tr("启动/关闭选项"), page));
    m_openLastCheck = flagBox(tr("启动时，打开上次会话文档"), &m_openLastFile, page);
    m_lastReadCheck = flagBox(tr("记住上次阅读位置"), &m_lastReadTwit, page);
    m_closeTabsCheck = flagBox(tr("关闭多个标签时提醒"), &m_closeMulTags, page);
    for (QCheckBox* box : {m_openLastCheck, m_lastReadCheck, m_closeTabsCheck})
        layout->addWidget(box);
    layout->addStretch();
    return page;
}

// The type names are plain labels and decide nothing about what is registered. The button leads to
// onRegisterWin64, which on Linux passes the call on to onRegisterLinux.
QWidget* SettingDialog::buildAssociationPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading(tr("palimo支持打开的文件类型包括"), page));
    for (const char* type : {"zek", "vri", "wem", "zq", "pdf", "epub"})
        layout->addWidget(new QLabel(QLatin1String(type), page));
    m_defaultButton = new QPushButton(tr("设为默认 Zek 阅读器"), page);
    m_defaultButton->setFixedWidth(200);
    connect(m_defaultButton, &QPushButton::clicked, this, &SettingDialog::onRegisterWin64);
    layout->addWidget(m_defaultButton);
    layout->addStretch();
    return page;
}

QWidget* SettingDialog::buildAnnotationPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    m_toolbarCheck = flagBox(tr("创建标注后弹出浮动工具栏"), &m_tagShowToolsBar, page);
    layout->addWidget(m_toolbarCheck);
    layout->addWidget(new QLabel(tr("打开标注文件位置"), page));
    m_noteFolderButton = new QPushButton(noteFolder(), page);
    // Flat and underlined, the button looks like a link.
    m_noteFolderButton->setFlat(true);
    m_noteFolderButton->setStyleSheet(QStringLiteral("color: #2F6FD6; text-decoration: underline;"));
    // The button's text is the folder path itself and is sent as it stands, so a shortened or
    // decorated text would name another folder.
    connect(m_noteFolderButton, &QPushButton::clicked, this,
            [this] { emit openFilePos(m_noteFolderButton->text()); });
    layout->addWidget(m_noteFolderButton);
    auto* warning = new QLabel(tr("重要提示：以防标注丢失，请勿修改标注文件夹名称。"), page);
    warning->setStyleSheet(QStringLiteral("color: red;"));
    layout->addWidget(warning);
    layout->addStretch();
    return page;
}

void SettingDialog::syncForm() {
    // The combo boxes' own signals would write the values back while they are being shown.
    const QSignalBlocker layoutBlock(m_layoutCombo);
    // Both blockers hold until the function returns, so they cover each setCurrentIndex below.
    const QSignalBlocker scaleBlock(m_scaleCombo);
    m_layoutCombo->setCurrentIndex(layoutIndex());
    // Only layouts 2 and 3 put two pages side by side and have a gap to show.
    m_gapCheck->setVisible(layoutIndex() > 1);
    // A stored mode outside 0 to 3 shows an empty combo box, and m_scaleMode itself keeps its
    // value.
    m_scaleCombo->setCurrentIndex(m_scaleMode >= 0 && m_scaleMode < 4 ? m_scaleMode : -1);
    // The check boxes need no blocker: setChecked emits toggled, and flagBox is connected to
    // clicked.
    m_gapCheck->setChecked(m_showGap);
    m_lastReadCheck->setChecked(m_lastReadTwit);
    m_openLastCheck->setChecked(m_openLastFile);
    m_closeTabsCheck->setChecked(m_closeMulTags);
    m_toolbarCheck->setChecked(m_tagShowToolsBar);
}
