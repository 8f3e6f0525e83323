// OperatorGroupToolbar: a small frameless row of named push buttons. A click reports the
// button's object name through clickItem and then closes the bar (done(1), which hides it).
// The page view shows one below a newly drawn region with "copy" and "pin to the screen".
//
// The bar is a dialog, so with a parent it is still a top-level window: place it with global
// coordinates. The buttons belong to the bar. GUI thread only; nothing fails.
#pragma once

#include <QDialog>

class QHBoxLayout;

class OperatorGroupToolbar : public QDialog {
    Q_OBJECT
public:
    explicit OperatorGroupToolbar(QWidget* parent = nullptr);

    // Appends a push button with that object name and text.
    void addItem(const QString& name, const QString& text);

signals:
    void clickItem(QString name);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_layout = nullptr;
};
