/*
 * Fills a tree from engine outline nodes or extracted records and turns a selected row into a page
 * jump. Each row carries its target in Qt::UserRole, a node pointer for the outline or a record
 * copy for the extraction, and m_mode tells selectChanged which one to unpack, so both loaders set
 * the mode before adding rows. Selecting by code takes the same path through itemSelectionChanged
 * as a click. The layouts are built once; resizeEvent then places title, close button and tree by
 * hand.
 */
#include "document/catalog/catalogwidget.h"

#include "document/panelform.h"
#include "foundation/widgets/themehelper.h"
#include "pageview/view/pagerender.h"
#include "readingaids/info/xmlutils.h"

#include <docora.h>

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QLabel* centredLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Pre-order walk: the item numbered index, counting from *counter.
QTreeWidgetItem* itemInPreOrder(QTreeWidgetItem* item, int index, int* counter) {
    // The counter is shared by the whole walk and counts an item before its children, so a subtree
    // without a match leaves it at the next sibling's number.
    if ((*counter)++ == index)
        return item;
    for (int i = 0; i < item->childCount(); ++i)
        if (QTreeWidgetItem* found = itemInPreOrder(item->child(i), index, counter))
            return found;
    return nullptr;
}

} // namespace

CatalogWidget::CatalogWidget(QWidget* parent) : QWidget(parent) {
    qRegisterMetaType<CatalogDatas>("CatalogDatas");
    setupForm();
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &CatalogWidget::selectChanged);
    m_title->setText(windowTitle());
    m_dividingLine = addDividingLine(this);
    // Connects the close button's clicked and this widget's own windowTitleChanged to the on_
    // slots by object name, so it must follow setupForm; renaming either object there cuts its
    // slot off.
    QMetaObject::connectSlotsByName(this);
}

CatalogWidget::~CatalogWidget() {
    // The rows hold copies of these records, so the tree, destroyed later as a child widget, does
    // not refer to them.
    qDeleteAll(m_catalogDatas);
}

void CatalogWidget::setupForm() {
    setObjectName(QStringLiteral("CatalogWidget"));
    // The widget is still hidden, so Qt holds the resize event back until it is shown; resizeEvent
    // needs the title, button and tree created below.
    resize(212, 453);
    setMinimumWidth(150);
    setLocale(QLocale(QLocale::Chinese, QLocale::China));
    setAttribute(Qt::WA_StyledBackground);
    QVBoxLayout* layout = nullptr;
    QHBoxLayout* head = addPanelTitleRow(this, 5, &layout);
    m_title = new QLabel(this);
    // A title that contains markup is shown as typed.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setObjectName(QStringLiteral("label_title"));
    m_title->setMinimumHeight(40);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    head->addWidget(m_title);
    m_tip = new QWidget(this);
    m_tip->setObjectName(QStringLiteral("widget_tip"));
    m_tip->setMinimumWidth(40);
    auto* tipLayout = new QHBoxLayout(m_tip);
    tipLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    tipLayout->setSpacing(2);
    tipLayout->setContentsMargins(5, 0, 0, 0);
    auto* tipImage = new QLabel(m_tip);
    tipImage->setObjectName(QStringLiteral("label_image"));
    tipImage->setMinimumHeight(40);
    tipImage->setPixmap(QPixmap(ThemeHelper::picPath() + QStringLiteral("about_grey.png"))
                            .scaled(15, 15, Qt::KeepAspectRatio));
    auto* tipText = new QLabel(QStringLiteral("以下为自动提取目录"), m_tip);
    tipText->setObjectName(QStringLiteral("label_tip"));
    tipText->setMinimumHeight(40);
    tipLayout->addWidget(tipImage);
    tipLayout->addWidget(tipText);
    m_tip->hide();
    head->addWidget(m_tip);
    head->addStretch();
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("pbt_close"));
    m_close->setMaximumSize(20, 20);
    head->addWidget(m_close);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("treeWidget"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    setThinScrollBar(m_tree->verticalScrollBar());
    layout->addWidget(m_tree);

    // Shares the layout with the tree; loadExtractedCatalog shows one and hides the other, so the
    // visible one takes the space.
    m_noCatalog = new QWidget(this);
    m_noCatalog->setObjectName(QStringLiteral("noCatalog"));
    m_noCatalog->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* empty = new QVBoxLayout(m_noCatalog);
    empty->setObjectName(QStringLiteral("verticalLayout_2"));
    empty->setSpacing(5);
    empty->setContentsMargins(0, 0, 0, 0);
    empty->addStretch();
    QLabel* picture = centredLabel(QStringLiteral("label_pic_tip"), QString(), m_noCatalog);
    picture->setFixedSize(67, 80);
    empty->addWidget(picture, 0, Qt::AlignHCenter);
    empty->addSpacing(10);
    empty->addWidget(centredLabel(QStringLiteral("label_tip2"), QStringLiteral("暂无目录"), m_noCatalog));
    empty->addWidget(centredLabel(QStringLiteral("label_tip3"), QStringLiteral("无法提取目录"), m_noCatalog));
    empty->addStretch();
    m_noCatalog->hide();
    layout->addWidget(m_noCatalog);
}

void CatalogWidget::setOutline(DocoraCatalogNode* root) {
    m_mode = Outline;
    addOutlineNodes(root, m_tree->invisibleRootItem());
    m_tree->expandAll();
}

// Walks siblings by next and recurses only into child, so the recursion is as deep as the
// outline's nesting and the rows keep the engine's order.
void CatalogWidget::addOutlineNodes(DocoraCatalogNode* first, QTreeWidgetItem* parent) {
    for (DocoraCatalogNode* node = first; node; node = node->next) {
        // A negative length would make fromUtf16 read on to a terminating zero; it is clamped to 0
        // and gives an empty title.
        const QString title = QString::fromUtf16(node->title, qMax(0, node->titleLength));
        auto* item = new QTreeWidgetItem(parent, QStringList(title));
        item->setToolTip(0, title);
        // The row borrows the engine's node, and selectChanged reads it again at each selection,
        // so the document must still be open then.
        item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(node)));
        if (node->child)
            addOutlineNodes(node->child, item);
    }
}

bool CatalogWidget::loadExtractedCatalog(const QString& xmlPath) {
    m_mode = Extracted;
    QList<CatalogDatas> read;
    readCatalogDatas(xmlPath, read);
    for (const CatalogDatas& entry : read)
        m_catalogDatas.append(new CatalogDatas(entry));
    if (m_catalogDatas.isEmpty()) {
        m_noCatalog->show();
        m_tree->hide();
        return false;
    }
    // Parent ids are not trusted to nest: the entries stay one list in file order.
    for (const CatalogDatas* entry : qAsConst(m_catalogDatas)) {
        auto* item = new QTreeWidgetItem(m_tree, QStringList(entry->text));
        item->setToolTip(0, entry->text);
        item->setData(0, Qt::UserRole, QVariant::fromValue(*entry));
    }
    m_tree->expandAll();
    m_tip->show();
    return true;
}

// The split view is chosen only when it is active and the main view is not; otherwise the main
// view is the target, also when neither is active. Null without a page view.
PageRender* CatalogWidget::activeView() const {
    PageRender* split = m_pageRender ? m_pageRender->brotherView() : nullptr;
    if (m_pageRender && !m_pageRender->isActiveView() && split && split->isActiveView())
        return split;
    return m_pageRender;
}

void CatalogWidget::selectChanged() {
    qDebug() << "selectChanged() : ";
    PageRender* view = activeView();
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    // Clearing the selection also emits the signal, hence the test for an empty list before
    // first().
    if (!view || selected.isEmpty() || m_mode == Empty)
        return;
    const QVariant data = selected.first()->data(0, Qt::UserRole);
    if (m_mode == Outline) {
        const auto* node = static_cast<const DocoraCatalogNode*>(data.value<void*>());
        if (!node)
            return;
        // Pages count from 1, the size list from 0.
        const int height = view->layoutState().pageSizes.value(node->page - 1).height();
        // The outline gives y in page units, so it is scaled to the height: y 210 on a page 840
        // high gives 25. A zero height goes to the top instead of dividing by zero.
        const int percent = height == 0 ? 0 : node->y * 100 / height;
        view->gotoPage(node->page, 0, percent, 0, true);
        return;
    }
    const CatalogDatas entry = data.value<CatalogDatas>();
    // Here y is already a fraction of the page height, so 0.25 becomes 25 and no page size is
    // needed.
    view->gotoPage(entry.pageNum, 0, entry.y * 100, 0, true);
}

void CatalogWidget::selectItemByIndex(int index) {
    // One counter runs across all top-level items: with A holding B and C, followed by D, index 3
    // selects D.
    int counter = 0;
    QTreeWidgetItem* found = nullptr;
    for (int i = 0; i < m_tree->topLevelItemCount() && !found; ++i)
        found = itemInPreOrder(m_tree->topLevelItem(i), index, &counter);
    if (!found)
        return;
    // A changed selection emits itemSelectionChanged, so this also moves the page view; an entry
    // that is already selected causes no new jump.
    m_tree->setCurrentItem(found);
    found->setSelected(true);
}

void CatalogWidget::setCloseButtonVisible(bool visible) {
    m_close->setVisible(visible);
}

void CatalogWidget::on_CatalogWidget_windowTitleChanged(const QString& title) {
    m_title->setText(title);
    // Paints the new title at once instead of waiting for the event loop.
    m_title->repaint();
}

void CatalogWidget::resizeEvent(QResizeEvent* event) {
    const int width = event->size().width();
    m_title->setGeometry(m_title->x(), m_title->y(), width, m_title->height());
    m_close->move(width - m_close->width() - 5, 10);
    const int top = m_title->geometry().bottom();
    // The tree starts at the title's bottom edge and stops 5 pixels above the panel's: with the
    // title at y 0 and 40 high, bottom() is 39, and a panel 453 high gives a tree of 409.
    m_tree->setGeometry(m_tree->x(), top, width, event->size().height() - top - 5);
    m_dividingLine->resize(width - 20, 1);
    QWidget::resizeEvent(event);
}
