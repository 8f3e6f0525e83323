#pragma once
// One row of the note list: the annotation's type picture, date and description and a delete
// button; for a link to an embedded file the file's picture instead of the delete button.
// Holds the object's id and values, never the object.
#include <QImage>
#include <QString>
#include <QWidget>

class NoteObject;
class QLabel;
class QLineEdit;
class QPushButton;

class NoteWidget : public QWidget {
    Q_OBJECT
public:
    explicit NoteWidget(QWidget* parent = nullptr);

    void setNoteObject(NoteObject* object);
    void setAttachmentObject(NoteObject* link);
    void updateAttachIcon();
    void setDescText(const QString& text);
    void updateDesc(const QString& text);
    void setDateText(const QString& text);
    void setAttachTime(qint64 seconds);

    int type() const { return m_type; }
    int page() const { return m_page; }
    QString id() const { return m_id; }
    QString attachmentName() const { return m_attachmentName; }
    QString dateText() const;
    QString descriptionShown() const;
    bool deleteButtonVisible() const;

signals:
    void deleteClicked(NoteWidget* note);
    void doubleClicked(NoteWidget* note);

public slots:
    void on_pbt_delete_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void takeValues(NoteObject* object);

    QString m_attachmentName;
    int m_type = 0;
    int m_page = 1;
    QString m_id;
    QString m_description;
    QImage m_fileTypeImages[7];
    QLabel* m_pic = nullptr;
    QLabel* m_creator = nullptr;
    QLabel* m_date = nullptr;
    QPushButton* m_delete = nullptr;
    QLabel* m_attachPic = nullptr;
    QLineEdit* m_desc = nullptr;
};
