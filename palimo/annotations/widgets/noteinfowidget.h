// NoteInfoWidget: the sticky note's pop-up editor (author, creation time, close button, text)
// with the "删除"/"属性" menu. A child of the page view, reused for every note; it edits the
// note it is given in place (not owned) and reports through signals. GUI thread.
#pragma once

#include <QList>
#include <QPixmap>
#include <QWidget>

class NoteObject;
class QLabel;
class QMenu;
class QPushButton;
class QTextEdit;

class NoteInfoWidget : public QWidget {
    Q_OBJECT
public:
    explicit NoteInfoWidget(QWidget* parent = nullptr);

    // Fills the pop-up from obj (null clears nothing and makes later edits no-ops).
    void setNoteObject(NoteObject* obj);
    NoteObject* noteObject() const { return m_object; }
    // The page view's 19 note pictures (not owned), handed on to the properties dialog.
    void setIconList(const QList<QPixmap>* icons) { m_icons = icons; }
    // Shows the pop-up with the cursor at the end of the text and marks the note hovered.
    void startEdit();

    QTextEdit* textEdit() const { return m_textEdit; }
    QMenu* menu() const { return m_menu; }

signals:
    void pressFrameWithLMouse(QMouseEvent* event);
    void hideWidget();
    void deleteObject(NoteObject* object);
    void modifyObject(NoteObject* object);

public slots:
    void on_pushButton_close_clicked();
    void deleteNote();
    // Opens the properties dialog for the note; its change comes back as modifyObject.
    void setNoteAttr();

private slots:
    void on_textEdit_textChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    NoteObject* m_object = nullptr;
    const QList<QPixmap>* m_icons = nullptr;
    QLabel* m_author;
    QLabel* m_dateTime;
    QPushButton* m_close;
    QTextEdit* m_textEdit;
    QMenu* m_menu;
};
