/*
 * Builds the panel as a title row above a scroll area with two siblings in it, the row list and
 * the placeholder, of which one is shown at a time. Each added attachment is remembered by pointer
 * and gets an AttachWidget as its row, which holds its own copy of the name and page. File names
 * tie the two together: updates find rows by name, and a pressed row finds its record by name.
 * Input leaves as signals, a double-click with name and page, a press with the link's page and
 * position.
 */
#include "document/attachments/attachlistwidget.h"

#include "document/attachmentobject.h"
#include "document/attachments/attachwidget.h"
#include "document/panelform.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

AttachListWidget::AttachListWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AttachListWidget"));
    resize(250, 412);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QVBoxLayout* layout = nullptr;
    QHBoxLayout* head = addPanelTitleRow(this, 15, &layout);
    auto* title = new QLabel(QStringLiteral("附件"), this);
    title->setObjectName(QStringLiteral("label_nl_title"));
    title->setMinimumHeight(40);
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    head->addWidget(title);
    head->addStretch();
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("pbt_nl_close"));
    m_close->setFixedSize(20, 20);
    head->addWidget(m_close);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setWidgetResizable(true);
    setThinScrollBar(scroll->verticalScrollBar());
    auto* contents = new QWidget();
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto* contentsLayout = new QVBoxLayout(contents);
    contentsLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    contentsLayout->setSpacing(5);
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    m_rows = new QWidget(contents);
    m_rows->setObjectName(QStringLiteral("attachs"));
    auto* rowsLayout = new QVBoxLayout(m_rows);
    rowsLayout->setObjectName(QStringLiteral("verticalLayout_4"));
    rowsLayout->setSpacing(5);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_list = new QListWidget(m_rows);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setSpacing(5);
    // The rows follow the panel's width, so a wider panel shows more of each name.
    m_list->setResizeMode(QListView::Adjust);
    rowsLayout->addWidget(m_list);
    m_rows->hide();
    contentsLayout->addWidget(m_rows);
    m_empty = new QWidget(contents);
    m_empty->setObjectName(QStringLiteral("attacts_null"));
    auto* emptyLayout = new QVBoxLayout(m_empty);
    emptyLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    emptyLayout->setSpacing(0);
    emptyLayout->setContentsMargins(0, 0, 0, 0);
    emptyLayout->addStretch();
    auto* picture = new QLabel(m_empty);
    picture->setObjectName(QStringLiteral("label_no_attachs"));
    picture->setFixedSize(92, 80);
    emptyLayout->addWidget(picture, 0, Qt::AlignHCenter);
    auto* tip = new QLabel(QStringLiteral("暂无附件"), m_empty);
    tip->setObjectName(QStringLiteral("label_tips"));
    tip->setMinimumSize(56, 14);
    tip->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(tip, 0, Qt::AlignHCenter);
    emptyLayout->addStretch();
    contentsLayout->addWidget(m_empty);
    scroll->setWidget(contents);
    layout->addWidget(scroll);

    m_dividingLine = addDividingLine(this);
    // Connects children to slots named on_<object name>_<signal>: pbt_nl_close to
    // on_pbt_nl_close_clicked and listWidget to on_listWidget_itemPressed. It must come after the
    // children exist and have their names. Renaming either object or its slot drops the connection
    // without a build error.
    QMetaObject::connectSlotsByName(this);
}

// Null is ignored. Nothing checks for duplicates, so adding an object twice gives two rows.
void AttachListWidget::addAttachment(AttachmentObject* attachment) {
    if (!attachment)
        return;
    // isHidden is true only after an explicit hide. isVisible would not do here, as it is also
    // false while the whole panel is off screen.
    if (m_rows->isHidden()) {
        m_rows->show();
        m_empty->hide();
    }
    m_attachments.append(attachment);
    auto* rowWidget = new AttachWidget();
    rowWidget->setAttachment(attachment);
    // Creating the item with the list as parent already appends it, which setItemWidget needs. The
    // list then owns the row widget, which was made without a parent.
    auto* item = new QListWidgetItem(m_list);
    // The height of 60 has to hold the row widget, whose own height is fixed at 55.
    item->setSizeHint(QSize(0, m_itemHeight));
    m_list->setItemWidget(item, rowWidget);
    connect(rowWidget, &AttachWidget::doubleClicked, this, &AttachListWidget::on_doubleClicked);
}

// Null for an index outside the list, including the -1 that currentRow gives when no row is
// current.
AttachWidget* AttachListWidget::row(int index) const {
    QListWidgetItem* item = m_list->item(index);
    return item ? qobject_cast<AttachWidget*>(m_list->itemWidget(item)) : nullptr;
}

// Only the page copied into the rows needs refreshing. m_attachments points to the records
// themselves, so a changed rectangle is seen at the next press without any work here.
void AttachListWidget::updateAttachment(AttachmentObject* attachment) {
    if (!attachment)
        return;
    for (int i = 0; i < m_list->count(); ++i)
        if (AttachWidget* r = row(i); r && r->name() == attachment->fileName)
            r->setPage(attachment->page);
}

void AttachListWidget::setCloseButtonVisible(bool visible) {
    m_close->setVisible(visible);
}

// Connected by hand for each row in addAttachment, since the rows are made after the constructor
// has connected slots by name.
void AttachListWidget::on_doubleClicked(AttachWidget* attach) {
    if (attach && !attach->name().isEmpty())
        emit SIG_OpenAttachFile(attach->name(), attach->page());
}

void AttachListWidget::on_listWidget_itemPressed() {
    AttachWidget* pressed = row(m_list->currentRow());
    if (!pressed)
        return;
    // The first record of that name decides, even if it has no link and a later namesake does. An
    // all-zero rectangle is the record's initial value and means that no link has been tied to it,
    // so there is nowhere to jump.
    for (const AttachmentObject* attachment : qAsConst(m_attachments)) {
        if (attachment->fileName != pressed->name())
            continue;
        if (attachment->rect != QRect(0, 0, 0, 0))
            emit rowitemSelectionChanged(attachment->page, attachment->rect.left(),
                                         attachment->rect.top());
        return;
    }
}

void AttachListWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The button is also in the title row's layout, but its final place is set here, 5 from the
    // right edge and 10 from the top. At a width of 250 that is x = 250 - 20 - 5 = 225, and the
    // line below becomes 230 wide.
    m_close->move(width() - m_close->width() - 5, 10);
    m_dividingLine->resize(width() - 20, 1);
}
