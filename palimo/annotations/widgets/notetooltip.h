// NoteToolTip: the sticky note's hover tip (author and the first 256 characters of its text)
// under the note icon, or above it when there is no room. A child of the page view, reused for
// every note; it edits nothing but the note's hover flag. GUI thread.
#pragma once

#include <QPoint>
#include <QWidget>

class NoteObject;
class QLabel;

class NoteToolTip : public QWidget {
    Q_OBJECT
public:
    explicit NoteToolTip(QWidget* parent = nullptr);

    // Fills the labels; obj is not owned and may be null.
    void setNoteObject(NoteObject* obj);
    NoteObject* noteObject() const { return m_object; }
    // Places the tip at the note's icon: pageOrigin is the note page's top-left in the view's
    // content coordinates, scrollOffset the scroll values, scale the view scale.
    void moveToObject(const QPoint& pageOrigin, const QPoint& scrollOffset, int scale);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setHover(bool hover);

    NoteObject* m_object = nullptr;
    QLabel* m_author;
    QLabel* m_text;
};
