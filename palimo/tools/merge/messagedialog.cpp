/*
 * Provides one modal window with two interchangeable bodies above shared OK and cancel buttons: a
 * message with icon, tip and file name, or a page of merge settings. The constructor builds the
 * message body and leaves the settings area empty and hidden; the caller fills the labels, or sets
 * the setting fields, builds the page and swaps the areas. Edits change only this dialog's fields,
 * and OK emits them when the settings area is the one in use.
 */
#include "tools/merge/messagedialog.h"

#include "tools/merge/mergespinbox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(100, 34);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// A null property sets none, and a width of 0 leaves the label its natural width.
QLabel* settingsLabel(const QString& text, const char* property, int width, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    if (property)
        label->setProperty(property, true);
    if (width > 0)
        label->setFixedWidth(width);
    return label;
}

QCheckBox* settingsCheckBox(bool checked, const char* name, QWidget* parent) {
    auto* box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setFixedSize(17, 17);
    box->setProperty("moreSetCheckBox", true);
    box->setChecked(checked);
    return box;
}

} // namespace

MessageDialog::MessageDialog(QWidget* parent) : QDialog(parent) {
    // Lets a style sheet paint the background of this QDialog subclass.
    setAttribute(Qt::WA_StyledBackground);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("%1").arg(QStringLiteral("提示")));
    setWindowIcon(QIcon());
    resize(500, 176);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(50, 25, 50, 25);
    layout->setSpacing(20);

    m_messageArea = new QWidget(this);
    m_messageArea->setFixedWidth(400);
    m_messageArea->resize(400, 76);
    auto* message = new QVBoxLayout(m_messageArea);
    message->setContentsMargins(0, 0, 0, 0);
    message->setSpacing(10);
    auto* tipRow = new QHBoxLayout;
    tipRow->setSpacing(10);
    m_iconLabel = new QLabel(m_messageArea);
    m_iconLabel->setFixedSize(22, 22);
    m_iconLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    // Sample text; the callers that show the message area replace it before the window opens.
    m_tipLabel = new QLabel(QStringLiteral("添加失败，XXXXXXXXXXXXXX。"), m_messageArea);
    m_tipLabel->setObjectName(QStringLiteral("label_tip"));
    m_tipLabel->setWordWrap(true);
    // The tip is read as rich text, so markup in it takes effect. The file name label below is
    // plain text, so a name with angle brackets is shown as it is.
    m_tipLabel->setTextFormat(Qt::RichText);
    tipRow->addWidget(m_iconLabel, 0, Qt::AlignTop);
    tipRow->addWidget(m_tipLabel, 1);
    m_fileNameLabel = new QLabel(QStringLiteral("文件名: "), m_messageArea);
    m_fileNameLabel->setTextFormat(Qt::PlainText);
    m_fileNameLabel->setWordWrap(true);
    message->addLayout(tipRow);
    message->addWidget(m_fileNameLabel);
    message->addStretch();

    m_settingsArea = new QWidget(this);
    // Hidden explicitly, because on_button_ok_clicked uses this state to tell a settings window
    // from a message.
    m_settingsArea->hide();

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    m_okButton = button(QStringLiteral("确定"), "button_ok", this);
    m_cancelButton = button(QStringLiteral("取消"), "button_delete", this);
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    connect(m_okButton, &QPushButton::clicked, this, &MessageDialog::on_button_ok_clicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &MessageDialog::on_button_delete_clicked);

    layout->addWidget(m_messageArea);
    layout->addWidget(m_settingsArea);
    layout->addLayout(buttons);
}

// Call it once, after m_minTimeout and the two open flags are set, since the boxes take their
// first values from them. A second call would find a layout already on m_settingsArea, and Qt
// refuses to install another.
void MessageDialog::buildMoreSettingsPage() {
    auto* layout = new QVBoxLayout(m_settingsArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Each call appends a new line to the page's layout, which then owns it, so lines appear in
    // the order of the calls.
    auto row = [&] {
        auto* r = new QHBoxLayout;
        r->setSpacing(6);
        layout->addLayout(r);
        return r;
    };

    QHBoxLayout* timeout = row();
    auto* spin = new MergeSpinBox(m_settingsArea);
    spin->setObjectName(QStringLiteral("spinBox_timeout"));
    spin->setFixedSize(50, 21);
    // The range admits 0, but on_spinBox_valueChanged turns it into 1, so a time-out edited here
    // ends up between 1 and 999 minutes.
    spin->setRange(0, 999);
    spin->setValue(m_minTimeout > 0 ? m_minTimeout : 30);
    timeout->addWidget(settingsLabel(QStringLiteral("超时设置：  "), "moreSetLabelHeader", 60, m_settingsArea));
    timeout->addWidget(settingsLabel(QStringLiteral("超过"), "moreSetLabelBody", 40, m_settingsArea));
    timeout->addWidget(spin);
    timeout->addWidget(settingsLabel(QStringLiteral("分钟未完成，即停止合并"), "moreSetLabelBody", 0, m_settingsArea));
    timeout->addStretch();
    connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this, &MessageDialog::on_spinBox_valueChanged);

    QHBoxLayout* openFile = row();
    QCheckBox* fileBox = settingsCheckBox(m_autoOpenFile, "checkBox_autoOpenFile", m_settingsArea);
    openFile->addWidget(settingsLabel(QStringLiteral("自动打开：  "), "moreSetLabelHeader", 60, m_settingsArea));
    openFile->addWidget(fileBox);
    openFile->addWidget(settingsLabel(QStringLiteral("合并完成后自动打开文件"), "moreSetLabelBody", 0, m_settingsArea));
    openFile->addStretch();
    // Connected after the box got its first state, so filling the page does not call the slot.
    connect(fileBox, &QCheckBox::toggled, this, &MessageDialog::on_checkBox_autoOpenFile);

    QHBoxLayout* openDir = row();
    QCheckBox* dirBox = settingsCheckBox(m_autoOpenDir, "checkBox_autoOpenDir", m_settingsArea);
    // An empty label of the same width as the heading above, so that the two check boxes line up.
    openDir->addWidget(settingsLabel(QStringLiteral("       "), nullptr, 60, m_settingsArea));
    openDir->addWidget(dirBox);
    openDir->addWidget(settingsLabel(QStringLiteral("合并完成后自动打开文件位置"), "moreSetLabelBody", 0, m_settingsArea));
    openDir->addStretch();
    connect(dirBox, &QCheckBox::toggled, this, &MessageDialog::on_checkBox_autoOpenDir);
}

void MessageDialog::on_button_ok_clicked() {
    // isVisibleTo asks whether the area itself was hidden, whatever the state of the dialog.
    // Message windows keep it hidden and emit nothing. The signal precedes accept(), so the
    // receiver has the new values before exec() returns.
    if (m_settingsArea->isVisibleTo(this))
        emit SigDialogMoreSettings(m_minTimeout, m_autoOpenFile, m_autoOpenDir);
    accept();
}

// Nothing is emitted, so edits made on the settings page are lost with the dialog.
void MessageDialog::on_button_delete_clicked() {
    reject();
}

void MessageDialog::on_spinBox_valueChanged(int value) {
    if (value == 0) {
        // Setting the box to 1 emits valueChanged again, and that inner call stores the 1;
        // returning here keeps the outer call from storing the 0. sender() is null when the method
        // is called directly rather than by a signal, and then the value is corrected without a
        // box.
        if (auto* spin = qobject_cast<QSpinBox*>(sender())) {
            spin->setValue(1); // comes back here with 1
            return;
        }
        value = 1;
    }
    m_minTimeout = value;
}

void MessageDialog::on_checkBox_autoOpenFile(bool checked) {
    m_autoOpenFile = checked;
}

void MessageDialog::on_checkBox_autoOpenDir(bool checked) {
    m_autoOpenDir = checked;
}
