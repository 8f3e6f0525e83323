/*
 * Collects one of two decisions about a cached document and hands the outcome to the caller
 * through signals. The constructor builds the widgets first and then lets Qt connect the two click
 * handlers by object name. Saving goes through a file chooser and a background copy, and the cache
 * is given up only after that copy reports success. Dropping the cache takes the same closing
 * steps at once, without a copy and without a file to open.
 */
#include "accounts/dialogs/backupdeletedataincloudialog.h"

#include "accounts/operatorhwcloud.h"
#include "foundation/dialogs/dialogseam.h"
#include "foundation/files/backgroundcopy.h"
#include "foundation/files/fileoperations.h"
#include "foundation/files/notepaths.h"
#include "foundation/widgets/notices/toast.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

BackUpDeleteDataInCloudDialog::BackUpDeleteDataInCloudDialog(QString strFileId,
                                                             QString strFilePath,
                                                             QString strNotePath, QWidget* parent)
    : QDialog(parent), m_fileId(std::move(strFileId)), m_filePath(std::move(strFilePath)),
      m_notePath(std::move(strNotePath)) {
    buildUi();
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setAttribute(Qt::WA_StyledBackground);
    // Matches slots named on_<object name>_<signal> to child widgets, so it must run after buildUi
    // has created and named the buttons. Renaming "ptn_copy" or "ptn_directDelet" without its slot
    // leaves that button doing nothing.
    QMetaObject::connectSlotsByName(this);
}

void BackUpDeleteDataInCloudDialog::buildUi() {
    setObjectName(QStringLiteral("BackUpDeleteDataInCloudDialog"));
    resize(509, 150);
    setWindowTitle(QStringLiteral("Dialog"));
    auto* vertical = new QVBoxLayout(this);
    vertical->setObjectName(QStringLiteral("verticalLayout"));

    auto* top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("label_icon"));
    m_icon->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    top->addWidget(m_icon);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("label_text"));
    m_text->setFixedHeight(70);
    m_text->setWordWrap(true);
    m_text->setText(tr("该文档已不存在，已在云端删除或重命名、移动目录，可选择将该文档另存到本地，"
                       "或删除本地缓存，删除缓存后该文档将被永久删除。"));
    top->addWidget(m_text);
    vertical->addLayout(top);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(15);
    int left = 0, topMargin = 0, right = 0, bottom = 0;
    // Reads the current margins back so that only the right one changes, to 5.
    buttons->getContentsMargins(&left, &topMargin, &right, &bottom);
    buttons->setContentsMargins(left, topMargin, 5, bottom);
    // The expanding spacer takes up the spare width and keeps both buttons at the right edge.
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_copy = new QPushButton(tr("另存到本地"), this);
    m_copy->setObjectName(QStringLiteral("ptn_copy"));
    buttons->addWidget(m_copy);
    m_delete = new QPushButton(tr("删除缓存"), this);
    m_delete->setObjectName(QStringLiteral("ptn_directDelet"));
    buttons->addWidget(m_delete);
    vertical->addLayout(buttons);
}

void BackUpDeleteDataInCloudDialog::on_ptn_copy_clicked() {
    const QFileInfo local(m_filePath);
    // Both %1 places take the same suffix, the text after the last dot: "plan.pdf" gives
    // "pdf(*.pdf)".
    const QString filter = QStringLiteral("%1(*.%1)").arg(local.suffix());
    const QString chosen =
        DialogSeam::getSaveFileName(this, tr("另存云文件"), local.fileName(), filter);
    if (chosen.isEmpty())
        return;
    // The copy reads the whole document: on a thread of its own, the cache kept until it has
    // ended (neither button answers meanwhile).
    m_copy->setEnabled(false);
    m_delete->setEnabled(false);
    // The copy job captures plain strings by value, so it reads nothing from the dialog while it
    // runs.
    const QString document = m_filePath;
    const QString note = m_notePath;
    const auto copied = [document, note, chosen] {
        if (!copyFileToPath(document, chosen, true))
            return false;
        // The note follows the copy when there is one; the save does not depend on it.
        copyFileToPath(note, getNoteXmlPath(chosen, false, QString()), true);
        return true;
    };
    runBackgroundCopy(this, copied, [this, chosen](bool saved) {
        // The buttons come back before the result is looked at, so after a failed save the user
        // can try again or drop the cache.
        m_copy->setEnabled(true);
        m_delete->setEnabled(true);
        if (!saved) {
            Toast::instance().showTip(2, QStringLiteral("保存失败。"), this);
            return;
        }
        // From here on the cache is given up. The caller is told to delete the old files before it
        // is told to open the new copy.
        OperatorHWCloud::deleteFileFromHWCloudDb(m_fileId);
        emit deleteFileFromLocal(m_fileId, m_filePath, m_notePath);
        emit openLocalFile(chosen);
        close();
    });
}

void BackUpDeleteDataInCloudDialog::on_ptn_directDelet_clicked() {
    OperatorHWCloud::deleteFileFromHWCloudDb(m_fileId);
    emit deleteFileFromLocal(m_fileId, m_filePath, m_notePath);
    close();
}
