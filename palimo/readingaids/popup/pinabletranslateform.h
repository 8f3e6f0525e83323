// PinableTranslateForm: the frameless word-translation pop-up "划词翻译". The page view hands it
// the selected text (at most 600 characters, percent-encoded UTF-8) and the direction; the
// pop-up shows a loading animation, asks the application service's sentence translation and
// shows the translated HTML with the direction the service detected. It can be copied from,
// pinned above other windows, dragged and closed; it keeps 530 x 285 and, unless pinned, hides
// when it loses the focus, on a click outside it, on Escape and when word translation is left.
//
// One pop-up serves the whole process (instance()); it belongs to the parent it was first made
// with (the main window) and is made again when that parent went. The request waits in a nested
// event loop (10 000 ms) and verifies the TLS peer. Without network or without a configured
// service nothing is sent. GUI thread only.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>

class QLabel;
class QMovie;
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
    // Hides the pop-up unless it is pinned (the page view's word translation was left).
    static void hideUnpinned();

    // text: percent-encoded UTF-8; direction 1 Chinese to English, 2 English to Chinese (other
    // values send no direction). Returns when the answer is shown.
    void setContents(const QString& text, int direction);
    QString text() const { return m_text; }
    int direction() const { return m_direction; }
    bool isPinned() const;

    // The parts, for tests.
    QLabel* languageLabel() const { return m_languageLabel; }
    QLabel* contentLabel() const { return m_contentLabel; }
    QLabel* textLabel() const { return m_textLabel; }
    QTextEdit* contentTextEdit() const { return m_contentTextEdit; }
    QPushButton* pinableButton() const { return m_pinableButton; }
    QPushButton* copyButton() const { return m_copyButton; }
    QPushButton* closeButton() const { return m_closeButton; }
    QWidget* messageWidget() const { return m_widget; }
    QString translation() const { return m_translation; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTranslation(const QByteArray& body);
    void showMessage(const QString& html);
    void togglePinned(bool on);
    void copyTranslation();
    QString message(const QString& text) const;

    QLabel* m_wordTransLabel = nullptr;
    QLabel* m_languageLabel = nullptr;
    QPushButton* m_pinableButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QTextEdit* m_contentTextEdit = nullptr;
    QPushButton* m_copyButton = nullptr;
    QWidget* m_widget = nullptr;
    QLabel* m_contentLabel = nullptr;
    QLabel* m_textLabel = nullptr;
    QMovie* m_movie = nullptr;
    QString m_text;
    int m_direction = 0;
    QString m_translation;
    bool m_dragging = false;
    QPoint m_lastPos;
};
