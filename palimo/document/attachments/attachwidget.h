// AttachWidget: one row of the attachments panel: the type icon, the name, the page of the
// link that points to the attachment (only once one does), the date (UTC + 8 hours) and the
// size in KB. A left double-click asks for the attachment. GUI thread only; nothing throws.
#pragma once

#include <QWidget>

struct AttachmentObject;
class QLabel;

class AttachWidget : public QWidget {
    Q_OBJECT
public:
    explicit AttachWidget(QWidget* parent = nullptr);

    void setAttachment(const AttachmentObject* attachment);
    void setPage(int page);
    QString name() const { return m_name; }
    int page() const { return m_page; }
    QString dateText() const { return m_dateText; }

signals:
    void doubleClicked(AttachWidget* attach);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void elideName();

    int m_size = 0;
    int m_page = 1;
    QString m_suffix;
    QString m_name;
    QString m_dateText;
    QLabel* m_image = nullptr;
    QLabel* m_desc = nullptr;
    QLabel* m_pageLabel = nullptr;
    QLabel* m_date = nullptr;
    QLabel* m_sizeLabel = nullptr;
};
