/*
 * Builds a frameless dialog in code and keeps the edits apart from the note until OK.
 * setNoteObject copies the note's values into the widgets and into m_color, m_opacity and m_shape;
 * the slider, the shape list and the colour chooser then change only those pending members and
 * redraw the preview through setNoteIcon. accept is the one place that writes them back, and it
 * emits SigModifyObject afterwards. The icon list has to be set before the note, because
 * setNoteObject already draws the preview. The event filter supplies what plain widgets lack here:
 * dragging by the title bar and a clickable colour field.
 */
#include "annotations/widgets/noteattrdialog.h"

#include "annotations/objects/annotationnote.h"
#include "annotations/widgets/notedisplaytext.h"
#include "foundation/dialogs/shareddialogs.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// The position in this table is the shape number stored in the note and also the row in the shape
// list, so the order must not change. The icon list is indexed by the same number.
const char* const kShapeTexts[] = {
    "圆形", "勾型", "注释", "叉形", "问号", "插入号", "钥匙", "新段落", "文本附注", "段落",
    "星型", "向右箭头", "向右指针", "向左箭头", "向左指针", "向上箭头", "向上指针",
    "向下箭头", "向下指针"};
// Must equal the number of entries in kShapeTexts: setNoteObject uses it to decide whether a
// stored shape has a row to select.
constexpr int kShapeCount = 19;
// Row 2 is the third text, "注释". It is used for objects that are not an AnnotationNote and for
// shape numbers outside the table.
constexpr int kDefaultShape = 2;

// One fixed width with right alignment makes the fields of stacked rows start at the same x
// position, whatever the length of the label text.
QLabel* rowLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("noteAttrLabel"));
    label->setFixedSize(65, 30);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The returned layout has no parent yet; the caller hands it over with addLayout. The trailing
// stretch takes the spare width, so label and field stay together on the left.
QHBoxLayout* row(QWidget* label, QWidget* field, int spacing)
{
    auto* layout = new QHBoxLayout;
    layout->setSpacing(spacing);
    layout->addWidget(label);
    layout->addWidget(field);
    layout->addStretch();
    return layout;
}

QLineEdit* lineEdit(QWidget* parent, int width)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("noteAttrLineEdit"));
    edit->setFixedSize(width, 30);
    return edit;
}

} // namespace

NoteAttrDialog::NoteAttrDialog(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Qt frees the dialog once it has closed, so it has to be created with new, and a pointer to
    // it must not be used after OK, cancel or close.
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    setObjectName(QStringLiteral("noteAttrDialog"));
    setFixedSize(410, 385);
}

void NoteAttrDialog::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);

    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("noteAttrToolBar"));
    m_titleBar->setFixedHeight(40);
    // A frameless window has no system title bar to drag, so eventFilter watches the mouse on this
    // widget and moves the window itself.
    m_titleBar->installEventFilter(this);
    auto* titleLayout = new QHBoxLayout(m_titleBar);
    titleLayout->setContentsMargins(20, 0, 20, 0);
    auto* title = new QLabel(tr("便签属性"), m_titleBar);
    title->setObjectName(QStringLiteral("noteAttrTitle"));
    title->setFixedSize(57, 12);
    m_close = new QPushButton(m_titleBar);
    m_close->setObjectName(QStringLiteral("noteAttrClose"));
    m_close->setFixedSize(12, 12);
    m_close->setCursor(Qt::PointingHandCursor);
    titleLayout->addWidget(title);
    titleLayout->addStretch();
    titleLayout->addWidget(m_close);
    outer->addWidget(m_titleBar);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(20, 15, 20, 20);
    body->setSpacing(0);
    auto* switchRow = new QHBoxLayout;
    switchRow->setContentsMargins(6, 0, 0, 0);
    switchRow->setSpacing(12);
    // The exclusive group keeps one of the two page buttons checked; it does not switch the pages,
    // which the connections at the end of build do.
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    QPushButton* pages[2];
    const QString pageTexts[2] = {tr("一般"), tr("外观")};
    for (int i = 0; i < 2; ++i) {
        pages[i] = new QPushButton(pageTexts[i], this);
        pages[i]->setObjectName(QStringLiteral("noteAttrOptionButton"));
        pages[i]->setCheckable(true);
        pages[i]->setCursor(Qt::PointingHandCursor);
        group->addButton(pages[i]);
        switchRow->addWidget(pages[i]);
    }
    pages[0]->setChecked(true);
    switchRow->addStretch();
    body->addLayout(switchRow);
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("noteAttrHLine"));
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    body->addWidget(line);

    m_generalPage = new QWidget(this);
    auto* general = new QVBoxLayout(m_generalPage);
    general->setContentsMargins(0, 20, 0, 0);
    general->setSpacing(10);
    m_authorEdit = lineEdit(m_generalPage, 295);
    m_authorEdit->setMaxLength(50);
    m_subjectEdit = lineEdit(m_generalPage, 295);
    m_timeLabel = new QLabel(m_generalPage);
    m_timeLabel->setTextFormat(Qt::PlainText);
    m_timeLabel->setObjectName(QStringLiteral("noteAttrLabel"));
    general->addLayout(row(rowLabel(tr("作者："), m_generalPage), m_authorEdit, 6));
    general->addLayout(row(rowLabel(tr("主题："), m_generalPage), m_subjectEdit, 6));
    general->addLayout(row(rowLabel(tr("创建时间："), m_generalPage), m_timeLabel, 6));
    general->addStretch();
    body->addWidget(m_generalPage);

    m_appearancePage = new QWidget(this);
    auto* appearance = new QHBoxLayout(m_appearancePage);
    appearance->setContentsMargins(0, 20, 0, 0);
    appearance->setSpacing(20);
    auto* left = new QVBoxLayout;
    m_shapeList = new QListWidget(m_appearancePage);
    m_shapeList->setObjectName(QStringLiteral("noteAttrListWidget"));
    m_shapeList->setFixedSize(120, 195);
    m_shapeList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_shapeList->setContentsMargins(3, 3, 3, 3);
    m_shapeList->setSpacing(1);
    for (const char* text : kShapeTexts) {
        auto* item = new QListWidgetItem(QString::fromUtf8(text), m_shapeList);
        item->setTextAlignment(Qt::AlignCenter);
    }
    left->addWidget(m_shapeList);
    left->addStretch();
    appearance->addLayout(left);

    auto* right = new QVBoxLayout;
    right->setSpacing(10);
    m_colorButton = new QWidget(m_appearancePage);
    m_colorButton->setObjectName(QStringLiteral("noteAttrColorButton"));
    m_colorButton->setFixedSize(110, 30);
    // A plain QWidget has no clicked signal, so eventFilter turns a mouse press on it into a call
    // of setColor.
    m_colorButton->installEventFilter(this);
    auto* colorLayout = new QHBoxLayout(m_colorButton);
    colorLayout->setContentsMargins(0, 0, 0, 0);
    colorLayout->setSpacing(0);
    m_swatch = new QPushButton(m_colorButton);
    m_swatch->setFixedSize(88, 24);
    // Swatch and arrow are buttons for their looks only. Being transparent to the mouse, they let
    // the press reach m_colorButton; otherwise they would take it themselves and the chooser would
    // not open.
    m_swatch->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* arrow = new QPushButton(QStringLiteral("▼"), m_colorButton);
    arrow->setObjectName(QStringLiteral("noteAttrToolRightButton"));
    arrow->setFixedSize(17, 30);
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    colorLayout->addStretch();
    colorLayout->addWidget(m_swatch);
    colorLayout->addStretch();
    colorLayout->addWidget(arrow);
    right->addLayout(row(rowLabel(tr("颜色："), m_appearancePage), m_colorButton, 0));
    m_opacityEdit = lineEdit(m_appearancePage, 110);
    // The text only mirrors the slider, which is the way to change the opacity, so no typed input
    // has to be parsed.
    m_opacityEdit->setReadOnly(true);
    right->addLayout(row(rowLabel(tr("不透明度："), m_appearancePage), m_opacityEdit, 0));
    m_slider = new QSlider(Qt::Horizontal, m_appearancePage);
    m_slider->setObjectName(QStringLiteral("noteAttrSlider"));
    // Whole percent: setNoteIcon divides by 100 to get the painter's opacity.
    m_slider->setRange(0, 100);
    m_slider->setFixedSize(112, 30);
    auto* sliderRow = new QHBoxLayout;
    sliderRow->setSpacing(0);
    // Stands in for the label column, which is 65 wide, so that the slider sits under the fields
    // above it; the preview row does the same.
    sliderRow->addSpacerItem(new QSpacerItem(64, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    sliderRow->addWidget(m_slider);
    sliderRow->addStretch();
    right->addLayout(sliderRow);
    m_preview = new QLabel(m_appearancePage);
    m_preview->setFixedWidth(112);
    auto* previewRow = new QHBoxLayout;
    previewRow->setSpacing(0);
    previewRow->addSpacerItem(new QSpacerItem(64, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    previewRow->addWidget(m_preview);
    previewRow->addStretch();
    right->addLayout(previewRow);
    right->addStretch();
    appearance->addLayout(right);
    appearance->addStretch();
    // Both pages sit in the same column, so one must be hidden. This matches the first page
    // button, which starts checked.
    m_appearancePage->hide();
    body->addWidget(m_appearancePage);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    m_ok = new QPushButton(tr("确定"), this);
    m_ok->setObjectName(QStringLiteral("noteAttrOkButton"));
    m_ok->setCursor(Qt::PointingHandCursor);
    m_cancel = new QPushButton(tr("取消"), this);
    m_cancel->setObjectName(QStringLiteral("noteAttrDeleteButton"));
    m_cancel->setCursor(Qt::PointingHandCursor);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    body->addLayout(buttons);
    outer->addLayout(body);

    connect(pages[0], &QPushButton::clicked, this, &NoteAttrDialog::SigGeneralButtonClicked);
    connect(pages[1], &QPushButton::clicked, this, &NoteAttrDialog::SigAppearWidgetClicked);
    // The page buttons only emit the dialog's own signals, and the swap hangs on those. Emitting a
    // signal therefore switches the page too, though it leaves the checked state of the buttons as
    // it is.
    connect(this, &NoteAttrDialog::SigGeneralButtonClicked, this, [this] {
        m_generalPage->show();
        m_appearancePage->hide();
    });
    connect(this, &NoteAttrDialog::SigAppearWidgetClicked, this, [this] {
        m_generalPage->hide();
        m_appearancePage->show();
    });
    connect(m_slider, &QSlider::valueChanged, this, &NoteAttrDialog::setSliderValue);
    connect(m_shapeList, &QListWidget::currentRowChanged, this, &NoteAttrDialog::setNoteIcon);
    connect(m_ok, &QPushButton::clicked, this, &NoteAttrDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &NoteAttrDialog::reject);
    connect(m_close, &QPushButton::clicked, this, &NoteAttrDialog::reject);
}

// Loads the note without changing it. With null, the widgets keep what they showed, and accept
// then writes and emits nothing. The pointer is kept until the dialog closes, so the note has to
// live that long.
void NoteAttrDialog::setNoteObject(NoteObject* obj)
{
    m_object = obj;
    if (!obj)
        return;
    m_authorEdit->setText(QString::fromStdString(obj->author));
    m_subjectEdit->setText(obj->title);
    m_timeLabel->setText(noteDateText(obj->date));
    m_color = obj->getColor();
    restyleSwatch();
    // Shape and opacity exist only on AnnotationNote; another kind of NoteObject is shown with the
    // default shape and 100 percent.
    auto* note = dynamic_cast<AnnotationNote*>(obj);
    const int shape = note ? note->shapeType : kDefaultShape;
    // A note file may hold any shape number; the dialog then offers the default shape.
    const int row = shape >= 0 && shape < kShapeCount ? shape : kDefaultShape;
    // QListWidget emits currentRowChanged only when the row really changes. If the wanted row is
    // already current, setNoteIcon has to be called by hand, or m_shape and the preview would keep
    // their old state.
    if (m_shapeList->currentRow() == row)
        setNoteIcon(row);
    else
        m_shapeList->setCurrentRow(row);
    m_opacity = note ? note->opacity : 100;
    m_slider->setValue(m_opacity);
    // The slider likewise stays silent when its value does not change. A fresh slider stands at 0,
    // so a note with opacity 0 would leave the percent text empty without this direct call.
    setSliderValue(m_opacity);
}

// name() yields "#rrggbb" without alpha, so 0xFFFF0000 becomes "#ff0000" and the swatch is drawn
// opaque.
void NoteAttrDialog::restyleSwatch()
{
    m_swatch->setStyleSheet(QStringLiteral("background: %1;border: 1px solid #E2E2E2;border-radius:0px;")
                                .arg(QColor::fromRgba(m_color).name()));
}

// Keeps the pending opacity, the percent text and the preview in step: 40 gives the text " 40%"
// and a preview painted at 0.4.
void NoteAttrDialog::setSliderValue(int value)
{
    m_opacity = value;
    m_opacityEdit->setText(QStringLiteral(" %1%").arg(value));
    setNoteIcon(m_shapeList->currentRow());
}

// Records the row as the pending shape and redraws the preview from m_color, m_opacity and the
// icon. It doubles as the plain redraw, when callers pass the current row again. Without an icon
// list, or for a row that has no picture, only the coloured square appears.
void NoteAttrDialog::setNoteIcon(int row)
{
    QPixmap square(34, 34);
    // A new pixmap has undefined content, and the square is painted translucent, so the background
    // must be cleared first.
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(m_color));
    // Stays in force for the rest of the painting, so the icon fades together with the square.
    painter.setOpacity(m_opacity / 100.0);
    painter.drawRect(QRect(0, 0, 34, 34));
    m_shape = row;
    if (m_icons && row >= 0 && row < m_icons->size() && !m_icons->at(row).isNull()) {
        // The aspect ratio is kept, so the result may be smaller than 24 on one side and is
        // centred by its real size: a 48x24 picture becomes 24x12 and lands at x 5, y 11.
        const QPixmap icon =
            m_icons->at(row).scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter.drawPixmap((34 - icon.width()) / 2, (34 - icon.height()) / 2, icon);
    }
    // The painter must let go of the pixmap before the label takes it.
    painter.end();
    m_preview->setPixmap(square);
}

void NoteAttrDialog::setColor()
{
    // The chooser starts from the colour the note itself holds, not from an earlier pick that OK
    // has not yet confirmed.
    const QColor stored = m_object ? QColor::fromRgba(m_object->getColor()) : QColor::fromRgba(m_color);
    const QColor chosen =
        getColorFromDialog(stored, this, tr("选择颜色"), QColorDialog::DontUseNativeDialog);
    // An invalid colour means nothing was chosen, and the pending colour stays.
    if (!chosen.isValid())
        return;
    m_color = chosen.rgba();
    restyleSwatch();
    setNoteIcon(m_shapeList->currentRow());
}

// The fields are written before the signal goes out, so receivers see the finished note. The
// creation time is only displayed and is not written back.
void NoteAttrDialog::accept()
{
    if (m_object) {
        m_object->setColor(m_color);
        m_object->title = m_subjectEdit->text();
        m_object->author = m_authorEdit->text().toStdString();
        if (auto* note = dynamic_cast<AnnotationNote*>(m_object)) {
            note->opacity = m_opacity;
            note->shapeType = m_shape;
        }
        emit SigModifyObject(m_object);
    }
    // OK also ends in reject, so the dialog's result and its rejected signal look the same for OK
    // and cancel. Only SigModifyObject tells that values were written.
    reject();
}

// Runs for the two widgets build installed it on. The event is passed on to the base class in each
// case, so the widgets still handle it themselves.
bool NoteAttrDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_colorButton && event->type() == QEvent::MouseButtonPress) {
        setColor();
    } else if (watched == m_titleBar) {
        // Only the mouse cases read the event as a QMouseEvent: the title bar gets others too.
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                m_dragging = true;
                // The distance from the window corner to the pointer stays constant during a drag.
                // With the window at (200,100) and a press at (250,110) it is (50,10), so a move
                // to (300,150) puts the window at (250,140).
                m_dragOffset = mouse->globalPos() - frameGeometry().topLeft();
            }
            break;
        }
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Both conditions are needed: the drag must have begun with a left press on the title
            // bar, and the button must still be down in case the release was not seen here.
            if (m_dragging && (mouse->buttons() & Qt::LeftButton))
                move(mouse->globalPos() - m_dragOffset);
            break;
        }
        case QEvent::MouseButtonRelease: m_dragging = false; break;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
