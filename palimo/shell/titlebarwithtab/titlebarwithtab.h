#pragma once
// TitleBarWithTab: the title bar of the frameless main window: the window buttons (minimise,
// maximise/restore, close) and dragging the window by the bar. It only reports what the user did;
// the main window acts on it. A child of the main window's central widget; GUI thread only.
#include <QWidget>

class QPushButton;

class TitleBarWithTab : public QWidget {
    Q_OBJECT
public:
    // platform "mac" or "win" selects the stylesheet variant (property "platform").
    explicit TitleBarWithTab(const QString& platform, QWidget* parent = nullptr);

    // Sets the "theme" property ("light"/"dark") and re-polishes the bar.
    void setTheme(const QString& themeName);
    // Shows the maximise button as "restore" (checked) or "maximise".
    void setMaxRestoreChecked(bool checked);
    QPushButton* maxRestoreButton() const { return m_maxRestore; }

signals:
    void clickMinWindow();
    void clickMaxWindow();
    void clickNormalWindow();
    void clickClose();
    void doubleClickTitle();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPushButton* makeButton(const QString& objectName, const QString& toolTip);

    QPushButton* m_min;
    QPushButton* m_maxRestore;
    QPushButton* m_close;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
