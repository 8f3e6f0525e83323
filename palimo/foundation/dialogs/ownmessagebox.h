#pragma once
// OwnMessageBox: the program's own message dialog. It does not lay itself out: it places one
// child per element of the caller's OwnMessageBoxLayout exactly where the record says.
// Kind 1 is the message box, kind 2 the small frameless progress box.
//
// Result codes (exec(), ownBoxClicked, ownBoxFinished): button i gives i, i + 10 with the check
// box ticked; close button, Escape, window close and auto-close give -1 (-11 for the close button
// with the box ticked); the right button of a finished progress box gives -2. Callers decode r as
// "ticked" = r / 10 != 0 and "button" = r % 10.
//
// The layout record and the button records stay the caller's and must outlive the box; the box
// owns its child widgets. GUI thread only, except updateProgressValue, which may be emitted from
// any thread. Run it modally through DialogSeam::exec.
#include "foundation/dialogs/ownmessageboxlayout.h"

#include <QDialog>
#include <QList>
#include <QPoint>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

class OwnMessageBox : public QDialog {
    Q_OBJECT
public:
    OwnMessageBox(int kind, OwnMessageBoxLayout* layout, QWidget* parent = nullptr);
    ~OwnMessageBox() override;

    QPushButton* button(int index) const;  // null when out of range
    QCheckBox* checkBox() const;           // null unless kind 1 and the record asks for one
    int progressValue() const { return m_progressValue; }
    void setAutoCloseTime(int milliseconds) { m_autoCloseMs = milliseconds; }
    int margin() const { return m_margin; }

    void reject() override;  // done(-1), without the two click signals

signals:
    void updateProgressValue(int value, int isChange = 0, QString leftBtn = QString(),
                             QString rightBtn = QString());
    void ownBoxClicked(int retValue);
    void ownBoxFinished(int retValue);
    void linkActivated(QString linkAddress);
    void openUrlInBrowser(QString url);  // for listeners; the box never emits it

private slots:
    void setProgressValue(int value, int isChange = 0, QString leftBtn = QString(),
                          QString rightBtn = QString());
    void buttonClicked();

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildMessage();
    void buildTitleArea();
    void buildTextLabel();
    void fitTextHeight(QList<OwnMessageBoxButton*>* buttons, bool centred);
    void applyAutoWidth();
    void buildIconAndCheckBox();
    void buildButtons(QList<OwnMessageBoxButton*>* records, int count, bool centreText);
    void buildProgress();
    void showResultView(int value, const QString& leftBtn, const QString& rightBtn);
    QRect shifted(const QRect& r) const { return r.translated(m_margin, m_margin); }

    int m_kind;
    OwnMessageBoxLayout* m_layout;
    int m_margin = 0;
    int m_autoCloseMs = 0;
    QFrame* m_frame = nullptr;
    QPushButton* m_closeButton = nullptr;
    QFrame* m_titleLine = nullptr;
    QWidget* m_titleArea = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_iconLabel = nullptr;
    QLabel* m_textLabel = nullptr;
    QCheckBox* m_checkBox = nullptr;
    QList<QPushButton*> m_buttons;
    // Default buttons live in the box, so a record without a list leaks nothing.
    std::vector<OwnMessageBoxButton> m_defaultButtons;
    QList<OwnMessageBoxButton*> m_defaultButtonList;
    int m_progressValue = -10;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_percentLabel = nullptr;
    QLabel* m_statusLabel = nullptr;
    QLabel* m_resultMark = nullptr;
    QLabel* m_leftLabel = nullptr;
    QPushButton* m_rightButton = nullptr;
    bool m_resultView = false;
    bool m_dragging = false;
    QPoint m_pressPos;
};

// A modal warning with the system frame: 500 x 162 at (x, y), or centred on the parent when both
// are 0; one "确定" button. Blocks until closed (through the dialog seam); no result.
void showWarningBox(QWidget* parent, const QString& text, int x = 0, int y = 0);
