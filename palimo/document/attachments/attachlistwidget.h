// AttachListWidget: the attachments page ("附件") of a document window's left area: one row per
// listed attachment, or the placeholder "暂无附件" until the first arrives. A double-click asks
// for the attachment, a press on a row whose attachment a link points to jumps to that link.
//
// The rows hold pointers to the objects of the window's Attachments, which outlive the panel's
// use of them. GUI thread only; nothing throws.
#pragma once

#include <QList>
#include <QWidget>

struct AttachmentObject;
class AttachWidget;
class QFrame;
class QListWidget;
class QPushButton;

class AttachListWidget : public QWidget {
    Q_OBJECT
public:
    explicit AttachListWidget(QWidget* parent = nullptr);

    void addAttachment(AttachmentObject* attachment);
    // Every row of that name takes the object's page.
    void updateAttachment(AttachmentObject* attachment);
    void setCloseButtonVisible(bool visible);
    QListWidget* listWidget() const { return m_list; }
    AttachWidget* row(int index) const;

signals:
    void requestClose();
    void SIG_OpenAttachFile(QString szName, int nPage);
    void rowitemSelectionChanged(int page, int x, int y);

public slots:
    void on_doubleClicked(AttachWidget* attach);
    void on_listWidget_itemPressed();
    void on_pbt_nl_close_clicked() { emit requestClose(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_itemHeight = 60;
    QFrame* m_dividingLine = nullptr;
    QList<AttachmentObject*> m_attachments;
    QPushButton* m_close = nullptr;
    QListWidget* m_list = nullptr;
    QWidget* m_rows = nullptr;
    QWidget* m_empty = nullptr;
};
