/*
 * Shows one attachment as an icon beside two lines, name with page and date with size.
 * setAttachment copies what it needs from the record and does not keep the pointer, so later page
 * changes must come through setPage. The full name stays in m_name while the label shows a
 * shortened form, recomputed whenever the room for it changes. A double-click sends the row
 * itself, and the receiver reads name and page from it.
 */
#include "document/attachments/attachwidget.h"

#include "document/attachmentobject.h"
#include "foundation/widgets/themehelper.h"

#include <QDateTime>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

constexpr qint64 kChinaOffsetSeconds = 8 * 3600;

QLabel* label(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// With `fill` the left label takes the row's free width whatever its text (the name is elided
// to that width); otherwise a stretch keeps the two labels at the row's ends.
QHBoxLayout* row(QLabel* left, QLabel* right, bool fill) {
    auto* layout = new QHBoxLayout();
    layout->setContentsMargins(10, 0, 10, 0);
    if (fill) {
        // Ignored takes the text's own width out of the layout. A long name cannot widen the row,
        // and setting the shortened text cannot resize the label and so start another round of
        // shortening.
        left->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        layout->addWidget(left, 1);
    } else {
        layout->addWidget(left);
        layout->addStretch();
    }
    layout->addWidget(right);
    return layout;
}

// The theme's picture for the program's own formats, the desktop's file icon otherwise.
QPixmap typeIcon(const QString& fileName) {
    static const QStringList ownTypes{"zek", "pdf", "vri", "zq", "wem", "epub", "ofd"};
    // Only the last part counts, in lower case: "A.PDF" gives "pdf" and "a.tar.gz" gives "gz".
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    QPixmap picture;
    if (ownTypes.contains(suffix))
        picture = QPixmap(ThemeHelper::picPath() +
                          QStringLiteral("filetype/file_type_%1.png").arg(suffix));
    else
        picture = QFileIconProvider().icon(QFileInfo(fileName)).pixmap(256, 256);
    // A theme picture that fails to load is returned as it is, since Qt warns when a null pixmap
    // is scaled.
    return picture.isNull()
               ? picture
               : picture.scaled(30, 30, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

AttachWidget::AttachWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AttachWidget"));
    resize(254, 55);
    setFixedHeight(55);
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout_3"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_image = label("label_img", this);
    m_image->setMaximumWidth(40);
    m_image->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_image);
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("attachment"));
    auto* rows = new QVBoxLayout(body);
    rows->setObjectName(QStringLiteral("verticalLayout"));
    rows->setSpacing(0);
    rows->setContentsMargins(0, 0, 0, 0);
    m_desc = label("label_desc", body);
    // The name comes from the document. By default QLabel detects rich text, and a name like
    // "<b>a</b>.txt" would lose its tags on screen.
    m_desc->setTextFormat(Qt::PlainText);
    m_pageLabel = label("label_page", body);
    m_date = label("label_date", body);
    m_sizeLabel = label("label_size", body);
    rows->addLayout(row(m_desc, m_pageLabel, true));
    rows->addLayout(row(m_date, m_sizeLabel, false));
    // The name label's width changes with the row and with the page label shown or hidden.
    m_desc->installEventFilter(this);
    layout->addWidget(body);
}

// The record must not be null. m_name has to be set before elideName, which works from it, and the
// page is set earlier because showing or hiding its label changes the width left for the name.
void AttachWidget::setAttachment(const AttachmentObject* attachment) {
    m_image->setPixmap(typeIcon(attachment->fileName));
    m_suffix = QFileInfo(attachment->fileName).suffix();
    m_size = attachment->size;
    // Whole kilobytes, rounded down: 1536 bytes show as 1KB and 1023 as 0KB.
    m_sizeLabel->setText(QStringLiteral("%1KB").arg(m_size / 1024));
    setPage(attachment->page);
    m_name = attachment->fileName;
    m_desc->setToolTip(m_name);
    elideName();
    // Adding eight hours and then formatting as UTC gives China time whatever the computer's time
    // zone. A time of 0 shows as 1970-01-01 08:00.
    m_dateText = QDateTime::fromSecsSinceEpoch(attachment->time + kChinaOffsetSeconds, Qt::UTC)
                     .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    m_date->setText(m_dateText);
}

// Page 0 means that no link points to the attachment, and the label is hidden. The name label then
// gains its width, and the resulting resize reaches eventFilter.
void AttachWidget::setPage(int page) {
    m_page = page;
    m_pageLabel->setText(QStringLiteral("第%1页").arg(page));
    m_pageLabel->setVisible(page != 0);
}

void AttachWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit doubleClicked(this);
    QWidget::mouseDoubleClickEvent(event);
}

void AttachWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    elideName();
}

// Only listens in: the base class's answer is returned, so the label still handles its own resize.
bool AttachWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_desc && event->type() == QEvent::Resize)
        elideName();
    return QWidget::eventFilter(watched, event);
}

// Starts from m_name, not from the label's text. Text already cut could not grow back when the row
// gets wider.
void AttachWidget::elideName() {
    m_desc->setText(
        m_desc->fontMetrics().elidedText(m_name, Qt::ElideRight, qMax(0, m_desc->width())));
}
