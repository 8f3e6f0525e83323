/*
 * Lays out the pop-up and ties its text box straight to the note's description. setNoteObject
 * fills the widgets, startEdit shows them, and each text change goes into the note at once.
 * Listeners hear of the change only when the text box loses focus, through modifyObject. The
 * pop-up is normally hidden rather than closed, and hideWidget tells the owner so.
 */
#include "annotations/widgets/noteinfowidget.h"

#include "annotations/objects/annotationnote.h"
#include "annotations/widgets/noteattrdialog.h"
#include "annotations/widgets/notedisplaytext.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

NoteInfoWidget::NoteInfoWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NoteInfoWidget"));
    resize(301, 141);
    setMaximumSize(301, 141);
    // Right clicks are handled in mousePressEvent, which opens m_menu, so Qt's own context menu
    // handling is switched off.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setFocusPolicy(Qt::StrongFocus);
    // A QWidget subclass without its own paintEvent needs this for a style sheet background to be
    // drawn.
    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(11, 10, 10, 11);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame_2"));
    frame->setMaximumSize(279, 24);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(5, 0, 5, 0);
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    m_author = new QLabel(QStringLiteral("Author"), frame);
    // The name comes from the note; plain text keeps a name that contains tags from being shown as
    // formatted text.
    m_author->setTextFormat(Qt::PlainText);
    m_author->setObjectName(QStringLiteral("label_author"));
    m_dateTime = new QLabel(QStringLiteral("date"), frame);
    m_dateTime->setTextFormat(Qt::PlainText);
    m_dateTime->setObjectName(QStringLiteral("label_datetime"));
    m_close = new QPushButton(frame);
    m_close->setObjectName(QStringLiteral("pushButton_close"));
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setIcon(QIcon(QStringLiteral(":/theme/light/delete2.png")));
    row->addWidget(m_author);
    row->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(m_dateTime);
    row->addWidget(m_close);
    frameLayout->addLayout(row);
    layout->addWidget(frame);
    m_textEdit = new QTextEdit(this);
    m_textEdit->setObjectName(QStringLiteral("textEdit"));
    m_textEdit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_textEdit->setMaximumSize(279, 121);
    m_textEdit->setContextMenuPolicy(Qt::PreventContextMenu);
    m_textEdit->setFrameShape(QFrame::Box);
    m_textEdit->setFrameShadow(QFrame::Sunken);
    m_textEdit->setLineWidth(1);
    m_textEdit->setMidLineWidth(1);
    layout->addWidget(m_textEdit);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("noteInfoMenu"));
    m_menu->setContentsMargins(2, 0, 2, 0);
    m_menu->addAction(tr("删除"), this, &NoteInfoWidget::deleteNote);
    m_menu->addAction(tr("属性"), this, &NoteInfoWidget::setNoteAttr);

    m_textEdit->installEventFilter(this);
    // These slots are connected by hand. Their names also fit Qt's automatic pattern, so adding
    // connectSlotsByName would make them run twice.
    connect(m_close, &QPushButton::clicked, this, &NoteInfoWidget::on_pushButton_close_clicked);
    connect(m_textEdit, &QTextEdit::textChanged, this, &NoteInfoWidget::on_textEdit_textChanged);
}

void NoteInfoWidget::setNoteObject(NoteObject* obj)
{
    // Must be set before the text is filled in: setPlainText fires textChanged, which writes to
    // m_object. In the other order the previous note would receive the new note's text.
    m_object = obj;
    if (!obj)
        return;
    m_textEdit->setPlainText(obj->description);
    m_author->setText(noteAuthorText(obj->author));
    m_dateTime->setText(noteDateText(obj->date));
}

void NoteInfoWidget::startEdit()
{
    show();
    m_textEdit->setFocus(Qt::OtherFocusReason);
    m_textEdit->moveCursor(QTextCursor::End);
    // The cast gives null for no note and for other kinds of object. NoteSetupSimple clears the
    // mark again when it is hidden.
    if (auto* note = dynamic_cast<AnnotationNote*>(m_object))
        note->hover = true;
}

void NoteInfoWidget::on_textEdit_textChanged()
{
    if (m_object)
        m_object->description = m_textEdit->toPlainText();
}

// Hides instead of closing: the widget has WA_DeleteOnClose, so close() would destroy the pop-up
// that is reused for other notes.
void NoteInfoWidget::on_pushButton_close_clicked()
{
    hide();
    emit hideWidget();
}

void NoteInfoWidget::deleteNote()
{
    emit deleteObject(m_object);
    hide();
    emit hideWidget();
}

void NoteInfoWidget::setNoteAttr()
{
    // No pointer is kept, because the dialog deletes itself on closing. It must get the icons
    // before the note, since loading the note draws the preview.
    auto* dialog = new NoteAttrDialog(this);
    dialog->setIconList(m_icons);
    dialog->setNoteObject(m_object);
    connect(dialog, &NoteAttrDialog::SigModifyObject, this, &NoteInfoWidget::modifyObject);
    dialog->show();
}

// Losing focus is the moment an edit is reported, even if the text is unchanged.
bool NoteInfoWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_textEdit && event->type() == QEvent::FocusOut) {
        // Only a shown note is reported: the page view would otherwise touch and save nothing.
        if (m_object) {
            m_object->description = m_textEdit->toPlainText();
            emit modifyObject(m_object);
        }
        // If the focus went to the pop-up itself, as after a click on its own frame, it stays
        // open; otherwise it hides.
        if (!hasFocus()) {
            hide();
            emit hideWidget();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NoteInfoWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The event lives only during this call, so receivers must be connected directly, not
        // queued.
        emit pressFrameWithLMouse(event);
    } else if (event->button() == Qt::RightButton) {
        QWidget* under = childAt(event->pos());
        // A click in the text hits the viewport inside the QTextEdit rather than the edit itself,
        // hence the ancestor test. On bare background childAt returns null, and the menu opens.
        const bool inText = under && (under == m_textEdit || m_textEdit->isAncestorOf(under));
        if (!inText)
            m_menu->popup(event->globalPos());
    }
}
