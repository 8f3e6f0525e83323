#pragma once
// DraggableTabBar: the document tab bar inside the title bar. Tab 0 is the title bar's invisible
// placeholder for the home page, so the count is the number of documents plus one.
//
// Besides the ordinary QTabBar behaviour it adds two gestures: with two or more documents,
// pulling a tab more than kTearOffMargin pixels out of the bar tears it off (tabDraggedOut, once
// per press); with at most one document, dragging anywhere on the bar moves the main window
// (requestMoveMainWindow with the movement since the last report). File drops are left to the
// parents. Owned by the title bar; GUI thread only.
#include <QPoint>
#include <QTabBar>

class DraggableTabBar : public QTabBar {
    Q_OBJECT
public:
    // How far outside the bar the pointer must be before a pulled tab counts as torn off.
    static constexpr int kTearOffMargin = 10;

    explicit DraggableTabBar(QWidget* parent = nullptr);

signals:
    // index is the tab position under the press point (placeholder = 0).
    void tabDraggedOut(int index);
    void requestMoveMainWindow(int x, int y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;

private:
    void tearOffIfOutside(const QPoint& pos);

    QPoint m_pressPos;
    QPoint m_lastGlobalPos;
    bool m_tearOffArmed = false;
    bool m_windowMoveArmed = false;
};
