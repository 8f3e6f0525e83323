/*
 * A bar of tool buttons that act on the note in m_object. Colour and font size are changed here
 * directly and then announced by noteChanged or noteFontChanged; copying, editing, deleting and
 * the properties are only requested by signal. The constructor creates the full set of buttons,
 * and a bit mask then decides which optional ones show. Buttons are found again by object name, so
 * those names are part of the logic.
 */
#include "annotations/widgets/notesetupsimple.h"

#include "annotations/attributes/noteattributes.h"
#include "annotations/objects/annotationnote.h"
#include "annotations/objects/freetextobject.h"
#include "foundation/dialogs/shareddialogs.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

NoteSetupSimple::NoteSetupSimple(QWidget* parent, unsigned mask) : QWidget(parent)
{
    setObjectName(QStringLiteral("NoteSetupSimple"));
    setWindowTitle(QStringLiteral("Form"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::ClickFocus);
    resize(16, 42);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(0, 42);
    setMaximumSize(16777215, 42);
    setStyleSheet(QString());
    auto* layout = new QHBoxLayout(this);

    const struct {
        const char* name;
        QColor colour;
    } presets[] = {{"colorSet1", QColor(255, 255, 0)},
                   {"colorSet2", QColor(58, 232, 58)},
                   {"colorSet3", QColor(0, 176, 240)},
                   {"colorSet4", QColor(255, 0, 0)}};
    for (const auto& p : presets) {
        // Copied so that the lambda holds its own value; the presets array is gone by the time a
        // button is clicked.
        const QColor colour = p.colour;
        connect(addButton(p.name, QSize(16, 16), QString()), &QToolButton::clicked, this,
                [this, colour] { applyColor(colour); });
    }
    connect(addButton("selectColorToSet", QSize(27, 16), QString()), &QToolButton::clicked, this,
            &NoteSetupSimple::chooseColor);
    connect(addButton("enlargeFontToSet", QSize(16, 16), tr("放大字号")), &QToolButton::clicked,
            this, [this] { changeFontSize(100); });
    QToolButton* reduce = addButton("reduceFontToSet", QSize(16, 16), tr("缩小字号"));
    reduce->setText(QStringLiteral("min"));
    connect(reduce, &QToolButton::clicked, this, [this] { changeFontSize(-100); });
    connect(addButton("copyFromObject", QSize(16, 16), tr("复制文本")), &QToolButton::clicked,
            this, [this] {
                if (m_object)
                    emit copyText(m_object);
            });
    connect(addButton("noteEditToSet", QSize(16, 16), tr("编辑便签")), &QToolButton::clicked, this,
            [this] {
                if (m_object)
                    emit editNote(m_object);
            });
    QToolButton* remove = addButton("deleteobjct", QSize(16, 16), tr("删除"));
    remove->setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(remove, &QToolButton::clicked, this, [this] {
        if (m_object)
            emit deleteObject(m_object);
        hide();
    });
    connect(addButton("noteAttrToSet", QSize(16, 16), tr("属性")), &QToolButton::clicked, this,
            [this] {
                if (m_object)
                    emit setNoteAttr(m_object);
            });
    setButtonsVisible(mask);
    // Fits the size once more after the event loop has started. With this as context, the timer
    // does nothing if the bar is destroyed first.
    QTimer::singleShot(100, this, [this] { adjustSize(); });
}

// Needs the QHBoxLayout to be installed already, since the cast relies on it. The name must be
// unique within the bar, as button() looks it up. An empty tip sets no tooltip.
QToolButton* NoteSetupSimple::addButton(const char* name, const QSize& iconSize, const QString& tip)
{
    auto* b = new QToolButton(this);
    b->setObjectName(QLatin1String(name));
    b->setIconSize(iconSize);
    b->setCursor(Qt::PointingHandCursor);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    static_cast<QHBoxLayout*>(layout())->addWidget(b, 1);
    return b;
}

QToolButton* NoteSetupSimple::button(const QString& objectName) const
{
    return findChild<QToolButton*>(objectName);
}

// Bit 1 stands for copy, 2 for both font buttons, 4 for edit and 8 for properties. A mask of 12
// shows edit and properties and hides copy and font size. The colour buttons and delete are not
// governed by the mask. The lookups are used unchecked, so renaming a button in the constructor
// means renaming it here.
void NoteSetupSimple::setButtonsVisible(unsigned mask)
{
    button(QStringLiteral("copyFromObject"))->setVisible(mask & 1u);
    button(QStringLiteral("enlargeFontToSet"))->setVisible(mask & 2u);
    button(QStringLiteral("reduceFontToSet"))->setVisible(mask & 2u);
    button(QStringLiteral("noteEditToSet"))->setVisible(mask & 4u);
    button(QStringLiteral("noteAttrToSet"))->setVisible(mask & 8u);
    adjustSize();
}

// For free text the colour goes to the text and is recorded under "clrText"; other types get it as
// the object colour, under "clrLine". The signal comes last, when the object already has the new
// colour.
void NoteSetupSimple::applyColor(const QColor& c)
{
    if (!m_object)
        return;
    QString key = QStringLiteral("clrLine");
    if (m_object->type == XOB_FREETEXT) {
        m_object->setTextColor(c.rgba());
        key = QStringLiteral("clrText");
    } else {
        m_object->setColor(c.rgba());
    }
    updateValueInMap(m_object->type, key, QVariant::fromValue(c));
    emit noteChanged(m_object);
}

void NoteSetupSimple::chooseColor()
{
    // Without an object the chooser starts at red, and applyColor then ignores the choice.
    const QColor initial = m_object ? QColor::fromRgba(m_object->getColor()) : QColor(Qt::red);
    const QColor chosen =
        getColorFromDialog(initial, this, tr("选择颜色"), QColorDialog::DontUseNativeDialog);
    if (chosen.isValid())
        applyColor(chosen);
}

// Acts on free text only; for other objects, or none, the cast gives null.
void NoteSetupSimple::changeFontSize(int delta)
{
    auto* text = dynamic_cast<FreeTextObject*>(m_object);
    if (!text)
        return;
    // Each step is limited in its own direction: 4950 plus 100 stops at 5000, and 550 minus 100
    // stops at 500. The signal is sent even when the size was already at the limit.
    text->fontSize = delta > 0 ? std::min(text->fontSize + delta, 5000)
                               : std::max(text->fontSize + delta, 500);
    emit noteFontChanged(m_object);
}

// Clears the hover mark that NoteInfoWidget::startEdit sets, whichever way the bar came to be
// hidden.
void NoteSetupSimple::hideEvent(QHideEvent* event)
{
    if (auto* note = dynamic_cast<AnnotationNote*>(m_object))
        note->hover = false;
    QWidget::hideEvent(event);
}
