// AuxChildWidget: the frame around the information panel's title, abstract and keywords. It
// tracks whether the mouse is inside and whether its text edit has the focus, shows the
// abstract's button on hover, and carries the style property "focusIn" = "1" while it is both
// hovered and focused. Its focus-out signal follows the focus loss by 100 ms.
//
// The frame filters its edit's events (the panel installs it). Members are the panel's working
// state and are set by the panel directly. GUI thread only; nothing fails.
#pragma once

#include <QWidget>

class AuxChildWidget : public QWidget {
    Q_OBJECT
public:
    explicit AuxChildWidget(QWidget* parent = nullptr);

    bool hovered = false;        // the mouse is inside
    bool focused = false;        // its edit gained focus while the mouse was inside
    bool editable = false;       // the panel has a result; the edit button may show
    bool expanded = false;       // the abstract is shown in full
    int lineCount = 0;           // lines of the abstract at the current width
    int confirmedLineCount = 0;  // lineCount when the last abstract edit was confirmed

    // Sets or clears the "focusIn" property and re-applies the style sheet when it changed.
    void setFocusInProperty(bool on);

signals:
    void focusInAuxChildWidget();
    void focusOutAuxChildWidget();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class QPushButton* expandButton() const;
};

// Re-applies the style sheet to widget after a dynamic property changed.
void restyle(QWidget* widget);
