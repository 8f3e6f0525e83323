/*
 * Builds one row of the note list and fills it from an annotation. setNoteObject copies the values
 * it needs and hands type 9 to setAttachmentObject, which swaps the delete button for a file
 * picture. The full description stays in m_description while the line shows a shortened copy, cut
 * afresh on each resize. Clicks on the delete button and left double clicks leave as signals
 * carrying the row itself, so the receiver decides what happens to the annotation.
 */
#include "annotations/notelist/notewidget.h"

#include "annotations/model/noteobject.h"
#include "annotations/objects/linkobject.h"
#include "annotations/widgets/notedisplaytext.h"
#include "foundation/widgets/themehelper.h"
#include "foundation/widgets/frame/translucency.h"

#include <QDateTime>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>

namespace {
// Each entry serves as part of a picture's file name and as the suffix to match, and its index is
// also the index in m_fileTypeImages. Entries must be lower case, because updateAttachIcon lowers
// the suffix before comparing. A new entry needs both array sizes and both loops changed.
const char* const kFileTypes[7] = {"zek", "pdf", "vri", "zq", "wem", "epub", "ofd"};
}

NoteWidget::NoteWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("NoteWidget"));
    resize(422, 90);
    setMaximumHeight(90);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    setTranslucentWhereComposed(this);
    setAttribute(Qt::WA_StyledBackground);
    for (int i = 0; i < 7; ++i)
        m_fileTypeImages[i] =
            QImage(ThemeHelper::picPath() + QStringLiteral("filetype/file_type_%1.png").arg(kFileTypes[i]))
                .scaled(20, 20);

    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(1, 1, 1, 1);
    auto* node = new QWidget(this);
    node->setObjectName(QStringLiteral("node"));
    // The 90 pixel row less the outer margins of 1 above and below leaves 88. The inner margins
    // take 10 more, and the two 32 pixel strips fit in the remaining 78.
    node->setMaximumHeight(88);
    outer->addWidget(node);
    auto* nodeLayout = new QVBoxLayout(node);
    nodeLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    nodeLayout->setSpacing(0);
    nodeLayout->setContentsMargins(20, 5, 20, 5);

    auto* header = new QWidget(node);
    header->setObjectName(QStringLiteral("note_header"));
    header->setFixedHeight(32);
    nodeLayout->addWidget(header);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setObjectName(QStringLiteral("horizontalLayout"));
    headerLayout->setSpacing(5);
    headerLayout->setContentsMargins(5, 0, 5, 0);
    m_pic = new QLabel(header);
    m_pic->setObjectName(QStringLiteral("label_pic"));
    m_pic->setFixedSize(20, 20);
    m_pic->setStyleSheet(QStringLiteral("border:none;"));
    m_pic->setAlignment(Qt::AlignCenter);
    m_pic->setProperty("typeNo", 0);
    headerLayout->addWidget(m_pic);
    m_creator = new QLabel(header);
    m_creator->setTextFormat(Qt::PlainText);
    m_creator->setObjectName(QStringLiteral("label_creator"));
    m_creator->setFixedHeight(24);
    // Both setters fill the author label, but nothing in this class shows it again.
    m_creator->hide();
    headerLayout->addWidget(m_creator);
    m_date = new QLabel(header);
    m_date->setTextFormat(Qt::PlainText);
    m_date->setObjectName(QStringLiteral("label_date"));
    m_date->setFixedHeight(24);
    m_date->setStyleSheet(QStringLiteral("border:none;"));
    headerLayout->addWidget(m_date);
    headerLayout->addSpacerItem(new QSpacerItem(40, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_delete = new QPushButton(header);
    m_delete->setObjectName(QStringLiteral("pbt_delete"));
    m_delete->setFixedSize(24, 24);
    m_delete->setCursor(Qt::PointingHandCursor);
    m_delete->setStyleSheet(QStringLiteral("border:none;"));
    m_delete->setToolTip(QStringLiteral("删除"));
    headerLayout->addWidget(m_delete);

    auto* des = new QWidget(node);
    des->setObjectName(QStringLiteral("note_des"));
    des->setFixedHeight(32);
    nodeLayout->addWidget(des);
    auto* desLayout = new QHBoxLayout(des);
    desLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    desLayout->setSpacing(5);
    desLayout->setContentsMargins(5, 0, 5, 0);
    m_attachPic = new QLabel(des);
    m_attachPic->setObjectName(QStringLiteral("label_attach_pic"));
    m_attachPic->setMinimumSize(30, 32);
    m_attachPic->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_attachPic->hide();
    desLayout->addWidget(m_attachPic);
    m_desc = new QLineEdit(des);
    m_desc->setObjectName(QStringLiteral("line_desc"));
    m_desc->setFixedHeight(32);
    m_desc->setCursor(Qt::ArrowCursor);
    m_desc->setReadOnly(true);
    m_desc->setFocusPolicy(Qt::NoFocus);
    m_desc->setContextMenuPolicy(Qt::NoContextMenu);
    m_desc->setAcceptDrops(false);
    m_desc->setMouseTracking(false);
    m_desc->installEventFilter(this);
    desLayout->addWidget(m_desc);
    // Must come after the object names are set: it finds pbt_delete by name to connect
    // on_pbt_delete_clicked.
    QMetaObject::connectSlotsByName(this);
}

void NoteWidget::takeValues(NoteObject* object) {
    m_type = object->type;
    m_id = QString::fromStdString(object->id);
    m_page = object->page;
    m_description = object->description;
}

void NoteWidget::setNoteObject(NoteObject* object) {
    m_pic->setProperty("typeNo", object->type);
    m_pic->setAlignment(Qt::AlignCenter);
    // Type 9 takes its own path and returns, so the lines below serve the other types only.
    if (object->type == 9) {
        setAttachmentObject(object);
        return;
    }
    m_attachPic->hide();
    takeValues(object);
    setDescText(m_description);
    m_desc->setToolTip(m_description);
    setDateText(QString::fromStdString(object->date));
    m_creator->setText(QString::fromStdString(object->author));
}

void NoteWidget::setAttachmentObject(NoteObject* link) {
    m_delete->hide();
    takeValues(link);
    // If the object is no LinkObject or has no targets, the name stays as it was. On a new row it
    // is empty, matches no known suffix and gets the icon provider's picture.
    if (auto* l = dynamic_cast<LinkObject*>(link); l && !l->getTargets().empty())
        m_attachmentName = l->getTargets().front().Aim;
    m_attachPic->show();
    updateAttachIcon();
    m_creator->setText(QString::fromStdString(link->author));
    setDescText(m_description);
    m_desc->setToolTip(m_description);
    setDateText(QString::fromStdString(link->date));
}

// Compares only the part after the last dot, in lower case: "Plan.PDF" gives "pdf" and takes image
// 1, while "a.tar.gz" gives "gz" and falls through to the system icon.
void NoteWidget::updateAttachIcon() {
    const QString suffix = QFileInfo(m_attachmentName).suffix().toLower();
    for (int i = 0; i < 7; ++i) {
        if (suffix == QLatin1String(kFileTypes[i])) {
            m_attachPic->setPixmap(QPixmap::fromImage(m_fileTypeImages[i]));
            return;
        }
    }
    const QIcon icon = QFileIconProvider().icon(QFileInfo(m_attachmentName));
    m_attachPic->setPixmap(
        icon.pixmap(256).scaled(20, 20, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void NoteWidget::setDescText(const QString& text) {
    m_desc->setText(
        m_desc->fontMetrics().elidedText(text, Qt::ElideRight, qMax(0, m_desc->width() - 30)));
}

void NoteWidget::updateDesc(const QString& text) {
    m_description = text;
    setDescText(text);
    m_desc->setToolTip(text);
}

void NoteWidget::setDateText(const QString& text) {
    // The note clock is UTC with the writer's zone suffix; shown in the writer's time.
    m_date->setText(noteDateText(text.toStdString()).left(16));
}

// Adds 28800 seconds, eight hours, and formats the sum as UTC, so the result is UTC+8 whatever the
// machine's time zone. For example, 0 shows as 1970-01-01 08:00:00.
void NoteWidget::setAttachTime(qint64 seconds) {
    m_date->setText(QDateTime::fromSecsSinceEpoch(seconds + 28800, Qt::UTC)
                        .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

QString NoteWidget::dateText() const { return m_date->text(); }
QString NoteWidget::descriptionShown() const { return m_desc->text(); }
// isHidden() asks about the button itself, so once the row has been shown, hiding a parent does
// not change the answer.
bool NoteWidget::deleteButtonVisible() const { return !m_delete->isHidden(); }

void NoteWidget::on_pbt_delete_clicked() { emit deleteClicked(this); }

bool NoteWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_desc && (event->type() == QEvent::MouseButtonPress ||
                              event->type() == QEvent::MouseButtonDblClick)) {
        // The read-only line takes no press: it goes on to the row and the list below.
        event->ignore();
        // Returning true keeps the line edit from handling the press, and the ignored event passes
        // to the parent widgets. That is how a double click on the text reaches
        // mouseDoubleClickEvent.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void NoteWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base handler still runs on this row after the signal, so a directly connected slot must
    // not delete the row at once.
    if (event->button() == Qt::LeftButton)
        emit doubleClicked(this);
    QWidget::mouseDoubleClickEvent(event);
}

void NoteWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Cuts from the full description, not from the shown text, so widening the row brings back
    // words that were elided.
    setDescText(m_description);
}
