/*
 * Shows a document's pages as a grid filled a batch at a time, so items exist only for the part
 * scrolled to so far. handleAddImage raises the page total, and it or a scroll near the end calls
 * loadMoreItems, which adds placeholder items and asks for their pictures; updateListImage puts
 * each picture in when it arrives. Row n - 1 holds page n, which picture updates and selection
 * rely on. The last selection is kept as a kind and a text so that it can be applied again to
 * later batches.
 */
#include "document/thumbnails/lazyloadlistwidget.h"

#include "document/thumbnails/owndrawitemdelegate.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {
// Sizes a batch, not the items: the cell count is the same at every zoom level.
constexpr int kCell = 120;
constexpr int kMinItemWidth = 80;
constexpr int kMaxItemWidth = 500;
constexpr int kSpacingStep = 6;
constexpr int kMargin = 20;
} // namespace

LazyLoadListWidget::LazyLoadListWidget(QWidget* parent) : QListWidget(parent) {
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSpacing(30);
    setAttribute(Qt::WA_StyledBackground);
    setItemDelegate(new OwnDrawItemDelegate(this));
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &LazyLoadListWidget::onScroll);
    // Ctrl and Shift clicks gather pages for the page commands; a plain click picks one page.
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* clicked) {
        // itemClicked is emitted inside the base release handler, while mouseReleaseEvent still
        // has the keys stored here.
        if (m_releaseModifiers & (Qt::ControlModifier | Qt::ShiftModifier))
            return;
        const int page = clicked->data(Qt::UserRole).toMap().value(QStringLiteral("number")).toInt();
        if (page >= 1)
            emit pageClicked(page);
    });
}

// A page-shaped grey picture the items show until their page is drawn.
QIcon LazyLoadListWidget::placeholder() {
    static const QIcon icon = [] {
        QPixmap page(200, 286);
        page.fill(QColor(0xF2, 0xF2, 0xF2));
        QPainter painter(&page);
        painter.setPen(QColor(0xD0, 0xD0, 0xD0));
        painter.drawRect(page.rect().adjusted(0, 0, -1, -1));
        painter.setBrush(QColor(0xE2, 0xE2, 0xE2));
        painter.setPen(Qt::NoPen);
        for (int y = 30; y < 250; y += 24)
            painter.drawRect(24, y, y % 48 ? 152 : 110, 10);
        // The painter must let go of the pixmap before it is scaled.
        painter.end();
        return QIcon(page.scaled(286, 286, Qt::KeepAspectRatio, Qt::FastTransformation));
    }();
    return icon;
}

// A viewport of 1200 x 800 has 10 x 6 cells, so 90 more items are added, capped at the total; one
// under 120 pixels either way adds none. m_loading stops re-entry, since adding items can move the
// scroll bar and a slot on reqeustPage can call back in.
void LazyLoadListWidget::loadMoreItems() {
    if (m_loading)
        return;
    m_loading = true;
    const int h = viewport()->height();
    const int w = viewport()->width();
    m_targetCount = std::min(int((h / kCell) * (w / kCell) * 1.5) + m_loadedCount, m_totalCount);
    while (m_loadedCount < m_targetCount) {
        const int page = m_loadedCount + 1;
        auto* item = new QListWidgetItem(placeholder(),
                                         tr("第") + QString::number(page) + tr("页"));
        item->setSizeHint(m_itemSize);
        // The orientation is fixed here, so setOrientations must run before the page's item is
        // made; a page without a value counts as portrait.
        item->setData(Qt::UserRole,
                      QVariantMap{{QStringLiteral("number"), page},
                                  {QStringLiteral("orientation"),
                                   m_orientations.value(page - 1, 0).toInt()}});
        // Icon mode lets items be dragged; without the flag a page stays in its place.
        item->setFlags(item->flags() & ~Qt::ItemIsDragEnabled);
        addItem(item);
        // The item is in the list and counted before the request, so a directly connected slot can
        // already call updateListImage for it.
        m_loadedCount = page;
        emit reqeustPage(page);
    }
    // New items join a selection made by kind or by range.
    if (m_selectKind != SelectUnset)
        setSelectItems(m_selectKind, m_selectText);
    m_loading = false;
}

// The total grows even during a batch, whose target is already set; the added pages then wait for
// the next trigger. An empty grid has its bar at 0 of 0, which counts as the end, so the first
// call loads at once.
void LazyLoadListWidget::handleAddImage(int iItemCountToAdd) {
    m_totalCount += iItemCountToAdd;
    if (m_loading)
        return;
    const QScrollBar* bar = verticalScrollBar();
    if (bar->value() >= bar->maximum() - bar->pageStep())
        loadMoreItems();
}

void LazyLoadListWidget::onScroll(int value) {
    if (m_loading)
        return;
    // Loading starts one page step early: with a maximum of 1000 and a step of 600, from 400 on.
    const QScrollBar* bar = verticalScrollBar();
    if (value >= bar->maximum() - bar->pageStep())
        loadMoreItems();
}

void LazyLoadListWidget::updateListImage(int iPageNo, QImage image) {
    // item() gives null for a page that has no item yet, and its picture is dropped.
    if (QListWidgetItem* target = item(iPageNo - 1))
        target->setIcon(QIcon(QPixmap::fromImage(image)));
}

QString LazyLoadListWidget::selectedPagesText() const {
    QList<int> pages;
    for (const QListWidgetItem* selected : selectedItems())
        pages << selected->data(Qt::UserRole).toMap().value(QStringLiteral("number")).toInt();
    // selectedItems() promises no page order, and the search for runs needs one: 5, 1, 2, 3 is
    // sorted to 1, 2, 3, 5 and gives "1-3,5".
    std::sort(pages.begin(), pages.end());
    QStringList runs;
    for (int i = 0; i < pages.size();) {
        int j = i;
        while (j + 1 < pages.size() && pages[j + 1] == pages[j] + 1)
            ++j;
        runs << (i == j ? QString::number(pages[i])
                        : QString::number(pages[i]) + QLatin1Char('-') + QString::number(pages[j]));
        i = j + 1;
    }
    return runs.join(QLatin1Char(','));
}

// A change is recorded as a range even when setSelectItems makes it, since blocked signals silence
// this widget but not its selection model; setSelectItems then puts its own kind back.
void LazyLoadListWidget::selectionChanged(const QItemSelection& selected,
                                          const QItemSelection& deselected) {
    QListWidget::selectionChanged(selected, deselected);
    const QString text = selectedPagesText();
    if (!signalsBlocked())
        emit selectItemsChanged(text);
    m_selectKind = SelectRange;
    m_selectText = text;
}

// strKindInfo must stay a copy: loadMoreItems passes m_selectText, which selectionChanged
// overwrites once the selection is cleared.
void LazyLoadListWidget::setSelectItems(int selectKind, QString strKindInfo) {
    blockSignals(true);
    setCurrentItem(nullptr);
    clearSelection();
    clearFocus();
    const int count = this->count();
    const auto select = [this](int page) { item(page - 1)->setSelected(true); };
    const auto orientation = [this](int page) {
        return item(page - 1)->data(Qt::UserRole).toMap().value(QStringLiteral("orientation")).toInt();
    };
    switch (selectKind) {
    case SelectOdd:
    case SelectEven:
        for (int page = selectKind == SelectOdd ? 1 : 2; page <= count; page += 2)
            select(page);
        break;
    case SelectPortrait:
    case SelectLandscape:
        for (int page = 1; page <= count; ++page)
            if (orientation(page) == (selectKind == SelectLandscape ? 1 : 0))
                select(page);
        break;
    case SelectAll:
        for (int page = 1; page <= count; ++page)
            select(page);
        break;
    case SelectRange:
        // Parts that are neither a number nor two numbers are skipped, and ranges are clipped to
        // the loaded items: with 90 loaded, "80-120" selects 80 to 90.
        for (const QString& part : strKindInfo.split(QLatin1Char(','))) {
            bool ok = false;
            if (!part.contains(QLatin1Char('-'))) {
                const int n = part.toInt(&ok);
                if (ok && n >= 1 && n <= count)
                    select(n);
                continue;
            }
            const QStringList ends = part.split(QLatin1Char('-'));
            bool okA = false, okB = false;
            const int a = ends.size() == 2 ? ends[0].toInt(&okA) : 0;
            const int b = ends.size() == 2 ? ends[1].toInt(&okB) : 0;
            if (!okA || !okB)
                continue;
            for (int page = std::max(a, 1); page <= std::min(b, count); ++page)
                select(page);
        }
        break;
    default: // none
        break;
    }
    blockSignals(false);
    // Set last, over what selectionChanged stored. The text stays whole, so "80-120" reaches 91 to
    // 120 as those items load.
    m_selectKind = selectKind;
    m_selectText = strKindInfo;
    setFocus(Qt::OtherFocusReason);
}

// Shares the width a full row leaves over among the n + 1 gaps around its n items: 1180 for items
// of 290 gives n = 4, 20 left and a spacing of 4. An item wider than the space gives 0.
bool LazyLoadListWidget::adjustSpacing(int available, int itemWidth) {
    const int n = itemWidth > 0 ? available / itemWidth : 0;
    const int spacing = n >= 1 ? std::max(0, (available % itemWidth) / (n + 1)) : 0;
    if (std::abs(spacing - this->spacing()) < kSpacingStep)
        return false;
    setSpacing(spacing);
    return true;
}

int LazyLoadListWidget::availableWidth() const {
    int available = width() - kMargin;
    if (verticalScrollBar()->isVisible())
        available -= verticalScrollBar()->width();
    return available;
}

void LazyLoadListWidget::refitSpacing() {
    int available = availableWidth();
    if (count() == 0 || available <= 0 || !adjustSpacing(available, m_itemSize.width()))
        return;
    available = availableWidth(); // the scroll bar may have come or gone
    const int top = visualItemRect(item(0)).top();
    int firstRow = 0;
    for (int i = 0; i < count(); ++i) {
        const QRect r = visualItemRect(item(i));
        if (r.right() > available || r.top() != top)
            break;
        ++firstRow;
    }
    // When all items fit in the first row, the second fit is skipped.
    if (firstRow > 0 && firstRow < model()->rowCount())
        adjustSpacing(available, m_itemSize.width());
}

void LazyLoadListWidget::zoomItems(int delta) {
    const int width = m_itemSize.width();
    if (width < kMinItemWidth || width > kMaxItemWidth)
        return;
    const int zoomed = std::clamp(width + delta, kMinItemWidth, kMaxItemWidth);
    if (zoomed == width)
        return;
    // Items made later take this size too. The hints must be set before refitSpacing, which
    // measures the items as laid out.
    m_itemSize = QSize(zoomed, int(zoomed * 1.5));
    for (int i = 0; i < count(); ++i)
        item(i)->setSizeHint(m_itemSize);
    refitSpacing();
    viewport()->update();
}

void LazyLoadListWidget::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QListWidget::wheelEvent(event);
        return;
    }
    zoomItems(event->angleDelta().y() > 0 ? 10 : -10);
    event->accept();
}

// The event carries the viewport's size, which already leaves out the scroll bar, so only the
// margin comes off. The spacing is set first so that the base class lays out with it.
void LazyLoadListWidget::resizeEvent(QResizeEvent* event) {
    const int width = event->size().width();
    if (count() > 0 && width - kMargin > 0)
        adjustSpacing(width - kMargin, item(0)->sizeHint().width());
    QListWidget::resizeEvent(event);
}

void LazyLoadListWidget::mouseReleaseEvent(QMouseEvent* event) {
    // The base handling reports the click; the keys held are those of this release.
    m_releaseModifiers = event->modifiers();
    QListWidget::mouseReleaseEvent(event);
    m_releaseModifiers = Qt::NoModifier;
}
