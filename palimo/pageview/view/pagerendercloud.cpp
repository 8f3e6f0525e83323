// PageRender: the upload state of a cloud document's notes and its look on the upload command.
#include "pageview/view/pagerender.h"

#include "foundation/dialogs/shareddialogs.h"

#include <QAction>

void PageRender::uploadFileNoteToHWCloudResult(bool result, bool cancelled)
{
    if (result) {
        m_noteUploadTime = QDateTime::currentDateTime();
        m_notesChanged = false;
        m_cloudNoteState = 3;
    } else {
        m_cloudNoteState = 6;
        if (!cancelled)
            showMessageBox(nullptr, tr("上传异常"), tr("上传标注失败，请重试！"));
    }
    emit updateActionsSignal(this);
    if (m_closing) // a close that waited for the upload finishes now
        closeDocument();
}

// The upload command: disabled for OFD documents (ofd); otherwise enabled unless an upload runs or
// the cloud copy is current, with the state's picture and tool tip.
void PageRender::applyCloudUploadRule(QAction* action, bool ofd)
{
    if (ofd) {
        action->setEnabled(false);
        return;
    }
    const int state = m_cloudNoteState;
    action->setEnabled(state != 1 && state != 3 && state != 7);
    int icon = 0;
    QString tip = tr("上传到云");
    if (state == 3) {
        icon = 1;
        tip = tr("已更新最新版本到云");
    } else if (state == 6) {
        icon = 2;
        tip = tr("文档有修改，点击立即更新最新版本到云");
    } else if (state == 7) {
        icon = 2;
        tip = tr("文档有修改，正在上传到云");
    }
    showCloudStatusIcon(action, icon);
    action->setToolTip(tip);
}
