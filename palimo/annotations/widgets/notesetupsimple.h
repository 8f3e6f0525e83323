// NoteSetupSimple: the quick bar next to a selected annotation: four preset colours and a
// colour chooser (the choice also becomes the type's default), and by mask the font size,
// copy, edit and properties buttons, then delete. It acts on the annotation it is given (not
// owned) and reports the rest to the page view through signals. GUI thread.
#pragma once

#include <QColor>
#include <QWidget>

class NoteObject;
class QToolButton;

class NoteSetupSimple : public QWidget {
    Q_OBJECT
public:
    // mask: bit 0 copy, bit 1 font size, bit 2 edit note, bit 3 properties.
    explicit NoteSetupSimple(QWidget* parent = nullptr, unsigned mask = 0);

    void setNoteObject(NoteObject* obj) { m_object = obj; }
    NoteObject* noteObject() const { return m_object; }
    void setButtonsVisible(unsigned mask);
    // Recolours the annotation (the text of free text) and stores c as its type's default.
    void applyColor(const QColor& c);
    QToolButton* button(const QString& objectName) const;

signals:
    void noteChanged(NoteObject* obj);
    void deleteObject(NoteObject* obj);
    void copyText(NoteObject* obj);
    void noteFontChanged(NoteObject* obj);
    void editNote(NoteObject* obj);
    void setNoteAttr(NoteObject* obj);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QToolButton* addButton(const char* name, const QSize& iconSize, const QString& tip);
    void chooseColor();
    void changeFontSize(int delta);

    NoteObject* m_object = nullptr;
};
