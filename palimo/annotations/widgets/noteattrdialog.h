// NoteAttrDialog "便签属性": a sticky note's author, subject and creation time ("一般") and its
// icon shape, colour and opacity with a live preview ("外观"). OK writes the values into the note
// (not owned) and emits SigModifyObject; cancel and close write nothing. Modal, shown with
// show(), deletes itself when closed. GUI thread.
#pragma once

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QPoint>

#include <cstdint>

class NoteObject;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;

class NoteAttrDialog : public QDialog {
    Q_OBJECT
public:
    explicit NoteAttrDialog(QWidget* parent = nullptr);

    void setIconList(const QList<QPixmap>* icons) { m_icons = icons; }
    void setNoteObject(NoteObject* obj);

    // For the owner and tests: the widgets of the two pages.
    QWidget* generalPage() const { return m_generalPage; }
    QWidget* appearancePage() const { return m_appearancePage; }
    QLineEdit* authorEdit() const { return m_authorEdit; }
    QLineEdit* subjectEdit() const { return m_subjectEdit; }
    QLabel* timeLabel() const { return m_timeLabel; }
    QListWidget* shapeList() const { return m_shapeList; }
    QLineEdit* opacityEdit() const { return m_opacityEdit; }
    QSlider* slider() const { return m_slider; }
    QLabel* preview() const { return m_preview; }
    QPushButton* swatch() const { return m_swatch; }
    QWidget* colorButton() const { return m_colorButton; }
    QWidget* titleBar() const { return m_titleBar; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* closeButton() const { return m_close; }
    uint32_t pendingColor() const { return m_color; }

signals:
    void SigGeneralButtonClicked();
    void SigAppearWidgetClicked();
    void SigModifyObject(NoteObject* obj);

private slots:
    void setSliderValue(int value);
    void setNoteIcon(int row);
    void setColor();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void restyleSwatch();
    void accept() override;

    NoteObject* m_object = nullptr;
    const QList<QPixmap>* m_icons = nullptr;
    uint32_t m_color = 0xFF000000u;
    int m_opacity = 100;
    int m_shape = 2;
    bool m_dragging = false;
    QPoint m_dragOffset;

    QWidget* m_titleBar = nullptr;
    QPushButton* m_close = nullptr;
    QWidget* m_generalPage = nullptr;
    QWidget* m_appearancePage = nullptr;
    QLineEdit* m_authorEdit = nullptr;
    QLineEdit* m_subjectEdit = nullptr;
    QLabel* m_timeLabel = nullptr;
    QListWidget* m_shapeList = nullptr;
    QWidget* m_colorButton = nullptr;
    QPushButton* m_swatch = nullptr;
    QLineEdit* m_opacityEdit = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_preview = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
