// LazyLoadListWidget: the page-edit grid of a document's pages. Items "第N页" are created in
// batches (one and a half times the 120 x 120 cells of the viewport) only while the view is
// scrolled to its end, each asking once for its page's picture through reqeustPage. The
// selection is set by kind (odd, even, portrait, landscape, all, none) or by a page-range text
// and reported as a range text ("1-3,5"); Ctrl+wheel zooms the items between 80 and 500 pixels
// wide. A plain click on a page reports it, so the document's view can follow.
//
// GUI thread only; nothing throws.
#pragma once

#include <QListWidget>
#include <QVariantList>

enum SelectPageKindOption : int {
    SelectOdd = 0,
    SelectEven = 1,
    SelectPortrait = 2,
    SelectLandscape = 3,
    SelectAll = 4,
    SelectNone = 5,
    SelectRange = 6,
    SelectUnset = 7,
};

class LazyLoadListWidget : public QListWidget {
    Q_OBJECT
public:
    explicit LazyLoadListWidget(QWidget* parent = nullptr);

    // The selection as ascending runs: "1-3,5"; empty for none.
    QString selectedPagesText() const;
    int selectKind() const { return m_selectKind; }
    // The range text of the last range selection; it holds for pages not loaded yet.
    QString selectText() const { return m_selectText; }
    // One value per page: 1 landscape, 0 portrait.
    void setOrientations(const QVariantList& orientations) { m_orientations = orientations; }
    int loadedCount() const { return m_loadedCount; }
    QSize itemSize() const { return m_itemSize; }
    // Grows (or shrinks, negative) the item width by delta within 80..500; heights are 1.5 x.
    void zoomItems(int delta);
    // The spacing for items of itemWidth in available pixels; applied (and true) only when it
    // moves by 6 pixels or more.
    bool adjustSpacing(int available, int itemWidth);

signals:
    void reqeustPage(int iPageNo);
    void selectItemsChanged(QString strSelectInfo);
    // A plain click (no Ctrl or Shift) on the item of this 1-based page.
    void pageClicked(int page);

public slots:
    void handleAddImage(int iItemCountToAdd);
    void updateListImage(int iPageNo, QImage image);
    void setSelectItems(int selectKind, QString strKindInfo);
    void onScroll(int value);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    void loadMoreItems();
    void refitSpacing();
    int availableWidth() const;
    static QIcon placeholder();

    int m_loadedCount = 0;
    bool m_loading = false;
    int m_totalCount = 0;
    int m_targetCount = 0;
    int m_selectKind = SelectUnset;
    QString m_selectText;
    QSize m_itemSize{290, 435};
    QVariantList m_orientations;
    Qt::KeyboardModifiers m_releaseModifiers = Qt::NoModifier;
};
