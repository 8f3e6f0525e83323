#pragma once
// AutoResizeTextEdit: a text edit that fits its minimum height to its text and grows (or
// shrinks) its parent's fixed height by the same amount. GUI thread only.
#include <QTextEdit>

class AutoResizeTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit AutoResizeTextEdit(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fitToText();
};
