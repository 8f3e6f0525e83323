// PinableTranslateForm: the frameless word-translation pop-up "划词翻译". The page view hands it
// the selected text (at most 600 characters, percent-encoded UTF-8) and the direction; a pin
// toggle keeps it where it is and above other windows.
//
// One pop-up serves the whole process (instance()); it belongs to the parent it was first made
// with (the main window) and is made again when that parent went. GUI thread only.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTextEdit;

class PinableTranslateForm : public QDialog {
    Q_OBJECT
public:
    explicit PinableTranslateForm(QWidget* parent = nullptr);

    // The process's pop-up, made on first use with parent (the main window).
    static PinableTranslateForm* instance(QWidget* parent);
    // The pop-up when one exists, else null; never makes one.
    static PinableTranslateForm* existing();

    // text: percent-encoded UTF-8; direction 1 Chinese to English, 2 English to Chinese.
    void setContents(const QString& text, int direction);
    QString text() const { return m_text; }
    int direction() const { return m_direction; }
    bool isPinned() const;

    QLabel* languageLabel() const { return m_languageLabel; }
    QPushButton* pinableButton() const { return m_pinableButton; }
    QPushButton* closeButton() const { return m_closeButton; }

private:
    void togglePinned(bool on);

    QLabel* m_wordTransLabel = nullptr;
    QLabel* m_languageLabel = nullptr;
    QPushButton* m_pinableButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QTextEdit* m_contentTextEdit = nullptr;
    QString m_text;
    int m_direction = 0;
};
