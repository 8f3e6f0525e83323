/*
 * Builds a message box, or a progress box for kind 2, from the rectangles in a caller's
 * OwnMessageBoxLayout. The text is measured before the check box and buttons are created, because
 * fitting it moves their rectangles. Button clicks meet in buttonClicked(), which makes the result
 * code from the button's "order" property, ends the dialog and then emits the box's signals. The
 * layout is held by pointer, written to during construction and read again on mouse presses, so it
 * must outlive the box.
 */
#include "foundation/dialogs/ownmessagebox.h"

#include "foundation/dialogs/dialogplacement.h"
#include "foundation/dialogs/dialogseam.h"
#include "foundation/dialogs/linkpolicy.h"
#include "foundation/widgets/themehelper.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <QtMath>
#include <memory>

namespace {

const char kTextStyle[] =
    "font-family:'MicroSoft YaHei';font-size:14px;text-align:top;padding:0px 0px 0px 0px;";
const char kTitleStyle[] = "font-family:'MicroSoft YaHei';font-size:14px;";
const char kSmallStyle[] = "font-family:'MicroSoft YaHei';font-size:12px;";

// Any other kind gives an empty name, which buildIconAndCheckBox() takes as no picture.
QString iconFileForKind(int kind) {
    switch (kind) {
    case 1:
        return QStringLiteral("msgbox_icon_AutoFixSucceedIcon.png");
    case 2:
        return QStringLiteral("msgbox_icon_ExclamationPoint.png");
    case 3:
        return QStringLiteral("msgbox_fail.png");
    case 4:
        return QStringLiteral("msgbox_icon_AutoFixFailedIcon.png");
    default:
        return QString();
    }
}

// The message's label. A plain text breaks its lines at word boundaries as a QLabel's does,
// and inside a word only where the word alone is wider than the label (a long path): a plain
// QLabel lets such a word run out of the box.
class MessageTextLabel : public QLabel {
public:
    explicit MessageTextLabel(QWidget* parent) : QLabel(parent) {}

    int heightForWidth(int width) const override {
        if (!breaksWords())
            return QLabel::heightForWidth(width);
        // The text is laid out in the width inside the margins, and the margins are added back to
        // the height. Rounding up keeps the last line whole.
        const QMargins m = contentsMargins();
        const auto doc = laidOut(width - m.left() - m.right());
        return qCeil(doc->size().height()) + m.top() + m.bottom();
    }
    QSize sizeHint() const override {
        if (!breaksWords())
            return QLabel::sizeHint();
        // The width is QLabel's own choice, but breaking inside words can need more lines than
        // QLabel counts, so the height is worked out again for that width.
        const QSize plain = QLabel::sizeHint();
        return QSize(plain.width(), heightForWidth(plain.width()));
    }
    QSize minimumSizeHint() const override {
        if (!breaksWords())
            return QLabel::minimumSizeHint();
        // Any word breaks: the widest character is the narrowest the text can be.
        const QMargins m = contentsMargins();
        return QSize(fontMetrics().maxWidth() + m.left() + m.right(),
                     fontMetrics().height() + m.top() + m.bottom());
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        if (!breaksWords()) {
            QLabel::paintEvent(event);
            return;
        }
        const QRect area = contentsRect();
        const auto doc = laidOut(area.width());
        const int textHeight = qCeil(doc->size().height());
        // The document aligns text only horizontally, so the vertical start is found here. A text
        // higher than the area gives a start above it when centred: 80 px in an area of 60 at top
        // 0 starts at -10.
        int top = area.top();
        if (alignment() & Qt::AlignVCenter)
            top += (area.height() - textHeight) / 2;
        else if (alignment() & Qt::AlignBottom)
            top += area.height() - textHeight;
        QPainter painter(this);
        painter.translate(area.left(), top);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = palette();
        // The document layout draws with the palette's Text colour, while a label uses its
        // foreground role. Copying the colour keeps the style sheet's and the disabled state's
        // colour.
        context.palette.setColor(QPalette::Text, palette().color(foregroundRole()));
        // The clip is in document coordinates, after the translation. In the example of the start
        // at -10 it covers 10 to 70, the part of the text that lies inside the area.
        context.clip = QRectF(0, area.top() - top, area.width(), area.height());
        doc->documentLayout()->draw(&painter, context);
    }

private:
    // Rich text and text without word wrap are left to QLabel in every override.
    bool breaksWords() const { return wordWrap() && textFormat() == Qt::PlainText; }
    // Measuring and painting both use this layout, so the height found for a width fits the lines
    // drawn at that width.
    std::unique_ptr<QTextDocument> laidOut(int width) const {
        auto doc = std::make_unique<QTextDocument>();
        doc->setDefaultFont(font());
        // The document's default margin would add to the measured height and shift the text.
        doc->setDocumentMargin(0);
        QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        doc->setDefaultTextOption(option);
        doc->setPlainText(text());
        // A text width of -1 means no wrapping to QTextDocument, so a label narrower than its
        // margins is held at 1.
        doc->setTextWidth(qMax(width, 1));
        return doc;
    }
};

QLabel* smallLabel(QWidget* parent, const char* name, const QRect& geometry, const QString& text) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setStyleSheet(kSmallStyle);
    label->setGeometry(geometry);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

} // namespace

OwnMessageBox::OwnMessageBox(int kind, OwnMessageBoxLayout* layout, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_layout(layout) {
    setObjectName(QStringLiteral("OwnMessageBox"));
    setWindowTitle(QStringLiteral("Dialog"));
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("frame"));
    m_closeButton = new QPushButton(this);
    m_closeButton->setObjectName(QStringLiteral("button_close"));
    m_closeButton->setFixedSize(20, 20);

    // This choice comes before the build functions because they place everything by m_margin. A
    // frameless box gets a rim of 1 px around its inner frame.
    if (m_kind == 2 || m_layout->frameless) {
        setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
        m_margin = 1;
    } else {
        // CustomizeWindowHint turns off the default title bar buttons, so the close button appears
        // only when the layout asks for it.
        Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
        if (m_layout->showCloseButton)
            flags |= Qt::WindowCloseButtonHint;
        setWindowFlags(flags);
        setWindowIcon(QIcon());
    }
    setAttribute(Qt::WA_StyledBackground);
    // The same code that reject() gives, so the close button and Escape look alike to the caller.
    m_closeButton->setProperty("order", -1);
    connect(m_closeButton, &QPushButton::clicked, this, &OwnMessageBox::buttonClicked);

    if (m_kind == 2)
        buildProgress();
    else
        buildMessage();
    setAttribute(Qt::WA_StyledBackground);
}

OwnMessageBox::~OwnMessageBox() = default;

void OwnMessageBox::buildMessage() {
    // A reference, not a copy: centring writes the new position into the caller's layout. A second
    // box built from the same layout then finds a position other than 0, 0 and usually stays there
    // instead of centring again.
    QRect& box = m_layout->boxRect;
    const bool centred = box.x() == 0 && box.y() == 0 && parentWidget();
    if (centred)
        box.moveTo(dialogplacement::centredOver(parentWidget(), box.size()));
    // The window grows by the margin on each side, so the inner frame sits exactly on boxRect.
    setGeometry(box.x() - m_margin, box.y() - m_margin, box.width() + 2 * m_margin,
                box.height() + 2 * m_margin);
    m_frame->setGeometry(m_margin, m_margin, box.width(), box.height());
    buildTitleArea();
    if (m_layout->titleLine) {
        m_titleLine = new QFrame(this);
        m_titleLine->setFrameStyle(QFrame::HLine);
        m_titleLine->setObjectName(QStringLiteral("titleHLine"));
        m_titleLine->setGeometry(m_margin,
                                 m_layout->frameless ? m_layout->titleHeight + m_margin : 0,
                                 width() - 2 * m_margin, 1);
    }
    QList<OwnMessageBoxButton*>* records = m_layout->buttons;
    // Built-in buttons stand in only when the caller gave no records and asks for one or two; any
    // other count without records gives a box without buttons.
    if (!records && (m_layout->buttonCount == 1 || m_layout->buttonCount == 2)) {
        m_defaultButtons.resize(m_layout->buttonCount);
        m_defaultButtons[0].geometry = QRect(318, 129, 90, 30);
        m_defaultButtons[0].objectName = QStringLiteral("msgOkQPushButton");
        m_defaultButtons[0].text =
            m_layout->buttonCount == 2 ? QStringLiteral("确定翻译") : QStringLiteral("确定");
        if (m_layout->buttonCount == 2) {
            m_defaultButtons[1].geometry = QRect(425, 129, 90, 30);
            m_defaultButtons[1].objectName = QStringLiteral("msgCancleQPushButton");
            m_defaultButtons[1].text = QStringLiteral("取消");
        }
        // The list holds pointers into m_defaultButtons, so they are taken after the resize;
        // growing the container later could leave them dangling.
        for (auto& b : m_defaultButtons)
            m_defaultButtonList.append(&b);
        records = &m_defaultButtonList;
    }
    buildTextLabel();
    // With both flags set the height wins and the width stays as given.
    if (m_layout->autoWidth && !m_layout->autoHeight)
        applyAutoWidth();
    else
        fitTextHeight(records, centred);
    // The check box and buttons come after the fitting, since they are placed from the rectangles
    // it may have moved.
    buildIconAndCheckBox();
    buildButtons(records, m_layout->buttonCount, true);
}

void OwnMessageBox::buildTitleArea() {
    if (!m_layout->frameless) {
        // The system draws title and close button here. The fixed size also limits later
        // setGeometry() calls, so fitTextHeight() and applyAutoWidth() have to fix the new size
        // themselves.
        setFixedSize(m_layout->boxRect.size());
        m_closeButton->hide();
        setWindowTitle(m_layout->title);
        return;
    }
    // Drawn in the box's own bar; the window still carries it for the window list and the
    // screen reader, which would otherwise name the box "Dialog".
    if (!m_layout->title.isEmpty())
        setWindowTitle(m_layout->title);
    m_titleArea = new QWidget(this);
    m_titleArea->setObjectName(QStringLiteral("msgFrmlessTitleWidget"));
    m_titleArea->setAttribute(Qt::WA_StyledBackground);
    m_titleArea->setGeometry(m_margin, m_margin, m_frame->width(), m_layout->titleHeight);
    m_closeButton->setVisible(m_layout->showCloseButton);
    m_closeButton->setGeometry(shifted(m_layout->closeButtonRect));
    // The close button was created before the title area and would otherwise lie beneath it.
    m_closeButton->raise();
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("msgFramelessTitleQLabel"));
    m_titleLabel->setStyleSheet(kTitleStyle);
    m_titleLabel->setTextFormat(Qt::PlainText);
    // The title stands in its bar, beside the close button, whatever height its record gives.
    const QRect title = shifted(m_layout->titleRect);
    m_titleLabel->setGeometry(title.x(), m_margin, title.width(), m_layout->titleHeight);
    m_titleLabel->setText(m_layout->title);
    // Only the horizontal part of the layout's alignment applies to the title; it is centred
    // vertically in its bar.
    m_titleLabel->setAlignment((Qt::Alignment(m_layout->textAlignment) & Qt::AlignHorizontal_Mask) |
                               Qt::AlignVCenter);
}

void OwnMessageBox::buildTextLabel() {
    m_textLabel = new MessageTextLabel(this);
    m_textLabel->setObjectName(QStringLiteral("msgTextQLabel"));
    // Only the program's own markup is read as markup; a name or message from outside is shown
    // as it stands, so a name made of tags can neither draw a link nor start another program.
    m_textLabel->setTextFormat(m_layout->textIsOwnMarkup ? Qt::RichText : Qt::PlainText);
    if (m_layout->textIsOwnMarkup) {
        // The signal goes out before openLink(), which may hold this handler in a question box of
        // its own.
        connect(m_textLabel, &QLabel::linkActivated, this, [this](const QString& link) {
            emit linkActivated(link);
            linkpolicy::openLink(link, this);
        });
    }
    m_textLabel->setStyleSheet(kTextStyle);
    m_textLabel->setAlignment(Qt::AlignTop);
    m_textLabel->setWordWrap(m_layout->wordWrap);
    m_textLabel->setGeometry(shifted(m_layout->textRect));
    m_textLabel->setText(m_layout->text);
    m_textLabel->setAlignment(Qt::Alignment(m_layout->textAlignment));
}

// The text is never cut and never runs into the controls under it: its label is at least as
// high as the text, the check box and the buttons under it move down as far as it needs and the
// box grows with them. With autoHeight the label takes just the text's height, so a short text
// also shrinks the box. The caller's records move with the controls.
void OwnMessageBox::fitTextHeight(QList<OwnMessageBoxButton*>* buttons, bool centred) {
    constexpr int kGap = 8; // between the text and a control under it
    const QRect textRect = m_layout->textRect;
    m_textLabel->ensurePolished(); // its font comes from its style sheet
    // Without word wrap the width has no influence, so the label's own hint gives the height.
    const int needed = m_layout->wordWrap ? m_textLabel->heightForWidth(textRect.width())
                                          : m_textLabel->sizeHint().height();
    // What lies under the text moves with it; how low the text may reach: above the highest
    // control shown under it, inside the box.
    QList<QRect*> under;
    int limit = m_layout->boxRect.height();
    // A rectangle that does not start below the top of the text counts as beside or above it and
    // stays put. The check box's rectangle moves even when no check box is shown, but then it does
    // not limit the text.
    const auto addUnder = [&](QRect* r, bool shown) {
        if (r->top() <= textRect.top())
            return;
        under << r;
        if (shown)
            limit = qMin(limit, r->top() - kGap);
    };
    addUnder(&m_layout->checkBoxRect, m_layout->checkBox);
    const int count = buttons ? qMin(m_layout->buttonCount, buttons->size()) : 0;
    for (int i = 0; i < count; ++i)
        if (OwnMessageBoxButton* b = buttons->at(i))
            addUnder(&b->geometry, true);
    // How far the text would pass the limit; a negative value is room to spare.
    int shift = textRect.top() + needed - limit;
    // Example with showWarningBox(): text at top 27, 60 high, button at 104, so the limit is 96. A
    // text of 20 gives max(-49, -40) = -40: the box shrinks from 162 to 122 and the button rises
    // to 64. A text of 100 gives max(31, 40) = 40: the box grows to 202 and the button drops to
    // 144. The gap between text and button stays 17 in both cases. Without autoHeight the box
    // never shrinks.
    shift = m_layout->autoHeight ? qMax(shift, needed - textRect.height()) : qMax(shift, 0);
    // Without autoHeight the label keeps the height of its record, unless that would reach past
    // the moved limit and cover a control.
    const int labelHeight =
        m_layout->autoHeight
            ? needed
            : qMin(qMax(textRect.height(), needed), limit + shift - textRect.top());
    m_textLabel->setGeometry(
        QRect(shifted(textRect).topLeft(), QSize(textRect.width(), labelHeight)));
    // The pointers lead into the layout and the button records, so the controls created afterwards
    // get the moved places.
    for (QRect* r : under)
        r->translate(0, shift);
    if (shift == 0)
        return;
    const int oldHeight = height();
    // A centred box moves up by half of its growth to keep its middle: for a shift of 40 it starts
    // 20 higher. A box with a given position keeps its top edge.
    setGeometry(x(), centred ? y() - shift / 2 : y(), width(), oldHeight + shift);
    m_frame->resize(m_frame->width(), m_frame->height() + shift);
    // The framed window still has its old fixed height, so only this call makes it higher or
    // lower. The old height was read before setGeometry(), which has already changed it in a
    // frameless box.
    if (!m_layout->frameless)
        setFixedHeight(oldHeight + shift);
}

void OwnMessageBox::applyAutoWidth() {
    const QRect textRect = m_layout->textRect;
    // With the height fixed, adjustSize() can change only the width.
    m_textLabel->setFixedHeight(textRect.height());
    m_textLabel->adjustSize();
    const int extra = m_textLabel->width() - textRect.width();
    const int oldWidth = width();
    // The box takes the whole difference and moves left by half of it: a label 60 px wider than
    // its record moves the box 30 left and widens it by 60. A narrower label gives a negative
    // difference and a narrower box. The rectangles of the other controls do not move.
    setGeometry(x() - extra / 2, y(), width() + extra, height());
    m_frame->resize(m_frame->width() + extra, m_frame->height());
    if (!m_layout->frameless)
        setFixedWidth(oldWidth + extra);
}

void OwnMessageBox::buildIconAndCheckBox() {
    m_iconLabel = new QLabel(this);
    m_iconLabel->setGeometry(shifted(m_layout->iconRect));
    const QString file = iconFileForKind(m_layout->iconKind);
    if (!file.isEmpty()) {
        // A picture that cannot be loaded leaves the icon label empty. One that loads is stretched
        // to the icon rectangle without keeping its proportions.
        const QPixmap pic(ThemeHelper::picPath() + file);
        if (!pic.isNull())
            m_iconLabel->setPixmap(pic.scaled(m_layout->iconRect.size(), Qt::IgnoreAspectRatio,
                                              Qt::SmoothTransformation));
    }
    // Only a box asked for one has a check box at all: a hidden one would still take a click
    // and, sized to its label, show in a corner.
    if (!m_layout->checkBox)
        return;
    m_checkBox = new QCheckBox(this);
    m_checkBox->setObjectName(QStringLiteral("msgCheckBox"));
    m_checkBox->setText(m_layout->checkBoxText);
    // At least as wide as its label needs: a fixed record width clipped its last character.
    const QRect wanted = shifted(m_layout->checkBoxRect);
    m_checkBox->setGeometry(
        QRect(wanted.topLeft(), wanted.size().expandedTo(m_checkBox->sizeHint())));
}

void OwnMessageBox::buildButtons(QList<OwnMessageBoxButton*>* records, int count, bool centreText) {
    if (!records)
        return;
    // The smaller number counts, so a count larger than the list does not read past its end.
    const int n = qMin(count, records->size());
    for (int i = 0; i < n; ++i) {
        const OwnMessageBoxButton* rec = records->at(i);
        if (!rec)
            continue;
        auto* button = new QPushButton(this);
        // The code is the record's index, while m_buttons has no gap for a skipped null record: of
        // {a, null, c}, c reports 2 but is button(1).
        button->setProperty("order", i);
        if (!rec->secondName.isEmpty())
            button->setObjectName(rec->secondName);
        button->setObjectName(rec->objectName);
        button->setGeometry(shifted(rec->geometry));
        if (!rec->iconFile.isEmpty()) {
            button->setIcon(QIcon(rec->iconFile));
            if (rec->iconSize.isValid())
                button->setIconSize(rec->iconSize);
        }
        button->setText(rec->text);
        if (centreText)
            button->setStyleSheet(QStringLiteral("QPushButton { text-align: center; }"));
        connect(button, &QPushButton::clicked, this, &OwnMessageBox::buttonClicked);
        m_buttons.append(button);
    }
}

void OwnMessageBox::buildProgress() {
    const QRect box = m_layout->progressBoxRect;
    // A progress box takes its position as given; it is not centred on the parent.
    setGeometry(box.x() - m_margin, box.y() - m_margin, box.width() + 2 * m_margin,
                box.height() + 2 * m_margin);
    m_frame->setGeometry(m_margin, m_margin, box.width(), box.height());
    m_closeButton->setGeometry(shifted(m_layout->progressCloseButtonRect));

    auto* title =
        smallLabel(this, "progressTextQLabel", shifted(m_layout->progressTitleRect), QString());
    // The title is shortened with the metrics of the same 12 px font that is set on the label, so
    // it fits 304 px with its ellipsis.
    QFont font = title->font();
    font.setPixelSize(12);
    title->setFont(font);
    title->setText(QFontMetrics(font).elidedText(m_layout->progressTitle, Qt::ElideRight, 304));

    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressProgressBar"));
    m_progressBar->setGeometry(shifted(m_layout->progressBarRect));
    m_progressBar->setValue(0);
    m_progressBar->setTextVisible(false);
    m_progressValue = 0;

    m_percentLabel = smallLabel(this, "progressShowQLabel", shifted(m_layout->percentageRect),
                                QStringLiteral("0%"));
    m_statusLabel =
        smallLabel(this, "progressLowQLabel", shifted(m_layout->statusRect), m_layout->statusText);
    // Progress arrives through a signal, so a worker thread may emit it: Qt then queues the call
    // to the box's own thread.
    connect(this, &OwnMessageBox::updateProgressValue, this, &OwnMessageBox::setProgressValue);
    buildButtons(m_layout->progressButtons, m_layout->progressButtonCount, false);
}

QPushButton* OwnMessageBox::button(int index) const {
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

QCheckBox* OwnMessageBox::checkBox() const {
    return m_checkBox;
}

void OwnMessageBox::setProgressValue(int value, int isChange, QString leftBtn, QString rightBtn) {
    // A message box has no bar, so the call does nothing there.
    if (!m_progressBar)
        return;
    m_progressBar->setValue(value);
    m_progressValue = value;
    m_percentLabel->setText(QStringLiteral("%1%").arg(value));
    // A non-zero isChange replaces the bar with the result view, and a later call with 0 brings
    // the bar back. Ordinary updates stop at the m_resultView test, before the show and hide
    // calls.
    if (isChange != 0) {
        showResultView(value, leftBtn, rightBtn);
        return;
    }
    if (!m_resultView)
        return;
    m_progressBar->show();
    m_percentLabel->show();
    m_statusLabel->show();
    for (QPushButton* b : m_buttons)
        b->show();
    // The mark needs no null test, because m_resultView becomes true only after the mark exists.
    // The label and the button are tested, as an empty text does not create them.
    m_resultMark->hide();
    if (m_leftLabel)
        m_leftLabel->hide();
    if (m_rightButton)
        m_rightButton->hide();
    m_resultView = false;
}

void OwnMessageBox::showResultView(int value, const QString& leftBtn, const QString& rightBtn) {
    m_progressBar->hide();
    m_percentLabel->hide();
    m_statusLabel->hide();
    for (QPushButton* b : m_buttons)
        b->hide();
    // The result controls are made on first use and then kept hidden for the next result.
    if (!m_resultMark) {
        m_resultMark = new QLabel(this);
        m_resultMark->setGeometry(20, 68, 16, 16);
    }
    // Only -1 shows the failure mark; any other value, 50 as well as 100, shows the success mark.
    const QString mark =
        value == -1 ? QStringLiteral("pgbIcon_false.png") : QStringLiteral("pgbIcon_true.png");
    m_resultMark->setPixmap(QPixmap(ThemeHelper::picPath() + mark)
                                .scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_resultMark->setProperty("mark", mark);
    m_resultMark->show();
    if (!leftBtn.isEmpty()) {
        if (!m_leftLabel)
            m_leftLabel =
                smallLabel(this, "progressLeftQPushButton", QRect(42, 70, 50, 15), QString());
        m_leftLabel->setText(leftBtn);
        m_leftLabel->show();
    }
    if (!rightBtn.isEmpty()) {
        if (!m_rightButton) {
            m_rightButton = new QPushButton(this);
            m_rightButton->setObjectName(QStringLiteral("progressRightQPushButton"));
            m_rightButton->setStyleSheet(QStringLiteral(
                "font-family:'MicroSoft YaHei';font-size:12px;padding:0px 0px 0px 0px;"));
            m_rightButton->setGeometry(250, 70, 50, 15);
            // A code of its own, apart from the close button's -1 and the record indexes from 0
            // up.
            m_rightButton->setProperty("order", -2);
            connect(m_rightButton, &QPushButton::clicked, this, &OwnMessageBox::buttonClicked);
        }
        m_rightButton->setText(rightBtn);
        m_rightButton->show();
    }
    m_resultView = true;
}

void OwnMessageBox::buttonClicked() {
    // Called without a sender, as from a plain function call, the code is 0, the same as the first
    // button's.
    int value = sender() ? sender()->property("order").toInt() : 0;
    // A ticked check box moves the code ten away from zero: button 0 gives 10, button 1 gives 11
    // and the close button gives -11. Only kind 1 does this, and callers must read the tick from
    // the code.
    if (m_kind == 1 && m_checkBox && m_checkBox->isChecked())
        value += value >= 0 ? 10 : -10;
    // The dialog is hidden and has its result before the box's own signals go out, so their
    // receivers can already read result().
    done(value);
    emit ownBoxClicked(value);
    emit ownBoxFinished(value);
}

// QDialog's own reject() would give 0, which here is the first button's code. Escape and the
// auto-close timer end here; neither the check box nor the ownBox signals take part.
void OwnMessageBox::reject() {
    done(-1);
}

void OwnMessageBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The box is the timer's context, so a box destroyed earlier is not called.
    if (m_autoCloseMs > 0)
        QTimer::singleShot(m_autoCloseMs, this, &OwnMessageBox::reject);
}

void OwnMessageBox::mousePressEvent(QMouseEvent* event) {
    // A progress box can be dragged anywhere, a message box only by its title height, counted from
    // below the margin.
    if (event->button() == Qt::LeftButton &&
        (m_kind == 2 || event->pos().y() - m_margin < m_layout->titleHeight)) {
        m_dragging = true;
        m_pressPos = event->pos();
    }
    QDialog::mousePressEvent(event);
}

void OwnMessageBox::mouseMoveEvent(QMouseEvent* event) {
    // The press position is relative to the window, so subtracting it keeps the grabbed point
    // under the pointer: pressed at 30, 10 with the pointer now at 530, 210, a frameless box moves
    // to 500, 200.
    if (m_dragging)
        move(event->globalPos() - m_pressPos);
    QDialog::mouseMoveEvent(event);
}

void OwnMessageBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

void showWarningBox(QWidget* parent, const QString& text, int x, int y) {
    // The record, the list and the layout live on the stack and are used by pointer. The box is
    // declared after them and so destroyed before them, and exec() returns only when it is
    // finished.
    OwnMessageBoxButton ok;
    ok.text = QStringLiteral("确定");
    ok.objectName = QStringLiteral("msgOkQPushButton");
    ok.geometry = QRect(349, 104, 100, 34);
    QList<OwnMessageBoxButton*> buttons{&ok};

    OwnMessageBoxLayout layout;
    layout.frameless = false;
    layout.title.clear();
    layout.boxRect = QRect(x, y, 500, 162); // at 0, 0 the box centres itself on the parent
    layout.closeButtonRect = QRect(459, 5, 20, 20);
    layout.titleRect = QRect(21, 5, 100, 20);
    layout.titleHeight = 41;
    layout.titleLine = true;
    layout.iconKind = 2;
    layout.iconRect = QRect(52, 27, 22, 22);
    layout.textAlignment = Qt::AlignTop;
    layout.textRect = QRect(86, 27, 367, 60);
    layout.autoHeight = true;
    layout.text = text;
    layout.checkBox = false;
    layout.buttonCount = 1;
    layout.buttons = &buttons;

    OwnMessageBox box(1, &layout, parent);
    DialogSeam::exec(&box);
}
