/*
 * Offers a combo box of targets and turns the choice into a path and a position number when the
 * user confirms. The list keeps a fixed shape, new document first and browse last with the open
 * documents between them, and the index slot relies on it. Picking an entry sets the target at
 * once; the path of a new document is made only at confirmation, so setText must come before that.
 */
#include "tools/word/whelperdialog.h"

#include "foundation/dialogs/dialogseam.h"
#include "tools/word/qword.h"
#include "ui_whelperdialog.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>

namespace {
const QString kNewDocument = QStringLiteral("发送到新建文档");
}

WHelperDialog::WHelperDialog(QWidget* parent) : QDialog(parent), ui(new Ui::WHelperDialog) {
    ui->setupUi(this);
    // Plain text keeps a file name that contains markup from being rendered as rich text.
    ui->label_name->setTextFormat(Qt::PlainText);
    setWindowTitle(QStringLiteral("请选择一个WPS/Word文档"));
    ui->label_name->setText(kNewDocument);
    ui->radioButton->setChecked(true);
    fillDocumentList();
}

WHelperDialog::~WHelperDialog() = default;

void WHelperDialog::setText(const QString& documentPath) { m_documentPath = documentPath; }

void WHelperDialog::fillDocumentList() {
    ui->comboBox->addItem(kNewDocument);
    ui->comboBox->addItem(QStringLiteral("浏览"));
    if (!g_qword)
        return;
    QStringList names = g_qword->getOpenDocuments();
    if (names.isEmpty()) {
        // A held application from an earlier start may be stale: ask once afresh.
        g_qword->reset();
        names = g_qword->getOpenDocuments();
    }
    // Each insertion at 1 pushes the earlier ones down: the list shows them in reverse.
    for (const QString& name : names)
        ui->comboBox->insertItem(1, QIcon(), name);
}

void WHelperDialog::on_comboBox_currentIndexChanged(int index) {
    const int last = ui->comboBox->count() - 1;
    // Adding the first item to the empty box already changes the index to 0, with a count of 1;
    // that case stops here.
    if (index <= 0 || last < 1)
        return;
    if (index == last) {
        const QString file = DialogSeam::getOpenFileName(
            nullptr, QStringLiteral("选择文件"), QDir::homePath(),
            QStringLiteral("文档文件 (*.doc *.docx)"));
        if (file.isEmpty())
            return;
        m_targetPath = file;
        ui->label_name->setText(file);
        return;
    }
    m_targetPath = ui->comboBox->itemText(index);
}

// The result has no extension: a source at /d/a.pdf gives /d/文档_ plus fourteen digits, distinct
// only to the second.
QString WHelperDialog::makeNewDocumentPath() const {
    return QFileInfo(m_documentPath).path() + QStringLiteral("/文档_") +
           m_clock().toString(QStringLiteral("yyyyMMddhhmmss"));
}

void WHelperDialog::on_pbt_confirm_clicked() {
    if (ui->radioButton_3->isChecked())
        m_position = 3;
    else if (ui->radioButton_2->isChecked())
        m_position = 2;
    else
        m_position = 1;
    // Item 0 replaces a path left from an earlier pick, because the index slot ignores 0.
    if (ui->comboBox->currentIndex() == 0)
        m_targetPath = makeNewDocumentPath();
    m_confirmed = true;
    accept();
}

void WHelperDialog::on_pbt_cancel_clicked() {
    m_confirmed = false;
    reject();
}
