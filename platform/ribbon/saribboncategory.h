#pragma once
// SARibbonCategory: the page of one ribbon tab, a row of pannels.
//
// Every pannel keeps the width its buttons need, so no label is ever squeezed. The pannels sit at
// the left or in the middle of the row by the category's pannel alignment (Qt alignment flags;
// Qt::AlignLeft or Qt::AlignCenter) when they fit; a window narrower than the row shows the part
// of it that fits with two arrow buttons at the ends (and the mouse wheel) to scroll the rest into
// view. Owns its pannels and arrows; never fails. It paints every pixel of its place (its style's
// background over the palette's window colour), so nothing under it is painted with it.
//
// A category may fill its pannels when it first comes up rather than when it is made (setFill):
// a ribbon has many tabs, and their buttons cost the program's start most of what the bar costs.
#include <QList>
#include <QWidget>

#include <functional>

class QToolButton;
class SARibbonPannel;

class SARibbonCategory : public QWidget {
    Q_OBJECT
public:
    explicit SARibbonCategory(const QString& title, QWidget* parent = nullptr);

    SARibbonPannel* addPannel(const QString& title);
    QList<SARibbonPannel*> pannelList() const { return m_pannels; }

    void setPannelAlignment(Qt::Alignment alignment);
    Qt::Alignment pannelAlignment() const { return m_alignment; }
    // Places the pannels again (alignment, widths, scroll position).
    void updateItemGeometry();

    // fill makes the pannels' contents; it runs once, the first time the category is shown or
    // ensureFilled() is called, whichever comes first.
    void setFill(std::function<void()> fill) { m_fill = std::move(fill); }
    void ensureFilled();

    // The row's width: what every pannel needs side by side.
    QSize sizeHint() const override;
    // A narrow window scrolls the pannels instead of being held wide by them.
    QSize minimumSizeHint() const override;

    // How far the row is scrolled to the left, in pixels (0 when everything fits).
    int scrollOffset() const { return m_offset; }
    // Scrolls by delta pixels (positive: towards the right end), within the row.
    void scrollBy(int delta);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int rowWidth() const;

    QList<SARibbonPannel*> m_pannels;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    QToolButton* m_left = nullptr;
    QToolButton* m_right = nullptr;
    int m_offset = 0;
    std::function<void()> m_fill;
};
