/*
 * Shows the translation of a text in a small frameless window that callers share through
 * instance(). setContents puts up a loading animation, sends the request and hands the answer to
 * showTranslation, or swaps the animation for a message on failure. The message panel and the
 * read-only text view cover the same area, so each path shows one and hides the other. The pin
 * button's checked state is what isPinned() reports: unpinned, the window hides on clicks
 * elsewhere in the program, Escape and loss of focus.
 */
#include "readingaids/popup/pinabletranslateform.h"

#include "foundation/network/httprequest.h"
#include "foundation/network/networkcalls.h"
#include "foundation/process/processstate.h"
#include "foundation/widgets/themehelper.h"
#include "foundation/widgets/notices/toast.h"
#include "readingaids/services/readingaidsservices.h"
#include "readingaids/translation/translate.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// The child positions in the constructor are absolute and drawn up for this size: the separators
// run from 20 to 510, which leaves 20 on either side of 530.
constexpr int kWidth = 530;
constexpr int kHeight = 285;

QPointer<PinableTranslateForm>& thePopup()
{
    // QPointer turns null when the dialog is destroyed, for instance together with its parent, so
    // no stale pointer is handed out.
    static QPointer<PinableTranslateForm> popup;
    return popup;
}
} // namespace

PinableTranslateForm::PinableTranslateForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PinableTranslateForm"));
    setWindowTitle(QStringLiteral("Form"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_StyledBackground);
    setFixedSize(kWidth, kHeight); // placed beside the selection before its first show

    const auto place = [](QWidget* w, const char* name, int x, int y, int width, int height) {
        w->setObjectName(QString::fromLatin1(name));
        w->setGeometry(x, y, width, height);
    };
    m_wordTransLabel = new QLabel(tr("划词翻译"), this);
    place(m_wordTransLabel, "wordTransLabel", 19, 11, 54, 18);
    m_languageLabel = new QLabel(tr("自动检测："), this);
    place(m_languageLabel, "languageLabel", 88, 7, 126, 26);
    m_pinableButton = new QPushButton(this);
    m_pinableButton->setCheckable(true);
    place(m_pinableButton, "pinableButton", 469, 14, 11, 14);
    m_closeButton = new QPushButton(this);
    place(m_closeButton, "closeButton", 497, 14, 13, 13);
    // The separators enclose the content area, which spans y 51 to 232 (51 + 181).
    for (int y : {40, 241}) {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setGeometry(20, y, 490, 2);
    }
    m_contentTextEdit = new QTextEdit(this);
    m_contentTextEdit->setReadOnly(true);
    place(m_contentTextEdit, "contentTextEdit", 27, 51, 483, 181);
    m_copyButton = new QPushButton(tr("复制"), this);
    place(m_copyButton, "copyButton", 20, 256, 50, 24);
    m_widget = new QWidget(this);
    // Same rectangle as contentTextEdit: only one of the two may be visible at a time.
    place(m_widget, "widget", 27, 51, 483, 181);
    auto* layout = new QVBoxLayout(m_widget);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_contentLabel = new QLabel(m_widget);
    m_contentLabel->setTextFormat(Qt::RichText); // the program's own messages (message())
    m_contentLabel->setObjectName(QStringLiteral("contentLabel"));
    m_contentLabel->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    m_textLabel = new QLabel(m_widget);
    m_textLabel->setObjectName(QStringLiteral("textLabel"));
    m_textLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Two thirds of the height go to the animation, aligned to the bottom, and one third to the
    // text, aligned to the top, so the two meet at their common edge.
    layout->addWidget(m_contentLabel, 2);
    layout->addWidget(m_textLabel, 1);

    m_widget->hide();
    m_contentTextEdit->clear();
    m_pinableButton->setToolTip(tr("锁定面板"));
    m_pinableButton->setChecked(false);
    m_closeButton->setToolTip(tr("关闭"));
    m_closeButton->setCursor(Qt::PointingHandCursor);
    connect(m_pinableButton, &QPushButton::toggled, this, &PinableTranslateForm::togglePinned);
    connect(m_copyButton, &QPushButton::clicked, this, &PinableTranslateForm::copyTranslation);
    // With the button's signals blocked togglePinned does not run, which is why the tooltip is
    // reset by hand here.
    connect(m_closeButton, &QPushButton::clicked, this, [this] {
        close();
        m_pinableButton->setToolTip(tr("锁定面板"));
        // Unchecked quietly: the window keeps its place in the stacking order.
        const QSignalBlocker quiet(m_pinableButton);
        m_pinableButton->setChecked(false);
    });
}

// parent counts only when a window has to be created; while one exists it is returned with the
// parent it already has.
PinableTranslateForm* PinableTranslateForm::instance(QWidget* parent)
{
    QPointer<PinableTranslateForm>& popup = thePopup();
    if (!popup)
        popup = new PinableTranslateForm(parent);
    return popup;
}

// Never creates the window, so the result may be null and callers must check it.
PinableTranslateForm* PinableTranslateForm::existing()
{
    return thePopup();
}

bool PinableTranslateForm::isPinned() const
{
    return m_pinableButton->isChecked();
}

QString PinableTranslateForm::message(const QString& text) const
{
    const QString colour =
        ThemeHelper::isDarkTheme() ? QStringLiteral("#E1E1E1") : QStringLiteral("#5F5F5F");
    // The two-argument arg() fills both places in one pass, so a "%1" inside text would stay as it
    // is.
    return QStringLiteral("\n                          <html><body style=\"text-align: center;\">\n"
                          "                           <span style=\"font-size: 12px; color: %1; "
                          "vertical-align:middle;\">%2</span>\n"
                          "                           </body></html>\n                       ")
        .arg(colour, text);
}

// Needs m_widget to be visible already, since the label is its child; setContents shows it before
// any path leads here. Setting the text also takes the movie off the label.
void PinableTranslateForm::showMessage(const QString& html)
{
    m_contentLabel->setAlignment(Qt::AlignCenter);
    m_contentLabel->setText(html);
    m_contentLabel->show();
    m_textLabel->hide();
    m_contentTextEdit->hide();
}

void PinableTranslateForm::setContents(const QString& text, int direction)
{
    m_text = text;
    m_direction = direction;
    const QString loading = message(tr("翻译中，请稍后。"));
    const QString failure = message(tr("翻译失败，请重试。"));
    const QString offline = message(tr("网络连接失败，请检查您的网络!"));
    // Created on first use and then kept as a child of the dialog, so later translations reuse the
    // same animation.
    if (!m_movie) {
        m_movie = new QMovie(ThemeHelper::picPath() + QStringLiteral("autofixLoading.gif"),
                             QByteArray(), this);
        m_movie->setScaledSize(QSize(80, 80));
        if (!m_movie->isValid())
            qCWarning(lcTranslate()) << "Something went wrong :(";
    }
    m_widget->show();
    m_contentLabel->clear();
    m_textLabel->clear();
    // Emptied before anything can fail, so the copy button cannot hand out the previous text's
    // translation while loading or after an error.
    m_translation.clear();
    if (!isNetworkOnline()) {
        showMessage(offline);
        return;
    }
    m_contentLabel->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    m_contentLabel->setMovie(m_movie);
    m_movie->start();
    m_textLabel->setText(loading);
    m_contentLabel->show();
    m_textLabel->show();
    m_contentTextEdit->hide();

    QString directionPart;
    QString directionLabel;
    // Any other direction leaves both strings empty: the request then names no languages and a
    // failure clears the language label.
    if (direction == 1) {
        directionPart = QStringLiteral("from=zh&to=en");
        directionLabel = tr("自动检测：中译英");
    } else if (direction == 2) {
        directionPart = QStringLiteral("from=en&to=zh");
        directionLabel = tr("自动检测：英译中");
    }
    const QString themePart =
        QStringLiteral("ThemeMode=") + (ThemeHelper::isDarkTheme() ? "2" : "1");
    // On failure the label shows the direction that was asked for; on success showTranslation
    // builds it from the languages the answer names.
    const auto fail = [this, directionLabel, failure] {
        m_movie->stop();
        m_languageLabel->setText(directionLabel);
        showMessage(failure);
    };
    const QString base = g_sentenceTranslationUrl.url();
    if (base.isEmpty()) {
        fail(); // no configured service: the answer a refused request gives
        return;
    }
    // A local object: its connections end when this function returns, so they are made before the
    // request is sent.
    HttpRequest request;
    request.setHeaderPreset(7);
    request.addHeader(QString::fromLatin1(kTranslationAuthHeader), g_strCloudAuth);
    connect(&request, &HttpRequest::on_response, this,
            [this](const RequestPersonInfo&, const QByteArray& body) { showTranslation(body); });
    connect(&request, &HttpRequest::on_response_error, this, fail);
    // For direction 1 in the light theme the address is base + text +
    // "&from=zh&to=en&ThemeMode=1", so the configured base must end where the text belongs.
    request.requestToServer(RequestPersonInfo(),
                            base + text + "&" + directionPart + "&" + themePart,
                            HttpRequest::Get, kWordTranslationTimeoutMs, true);
}

void PinableTranslateForm::showTranslation(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (document.isNull())
        return;
    // Missing or mistyped fields read as empty objects and strings, so an answer without
    // "translation" leaves the copy button without effect.
    const QJsonObject data = document.object().value(QStringLiteral("data")).toObject();
    QString content = data.value(QStringLiteral("content")).toString();
    m_translation = data.value(QStringLiteral("translation")).toString();
    const QString from = data.value(QStringLiteral("tranfrom")).toString();
    const QString to = data.value(QStringLiteral("tranto")).toString();
    if (content.contains(QStringLiteral("<body"))) {
        const bool dark = ThemeHelper::isDarkTheme();
        // Only the start of the tag is replaced, so whatever followed "<body", attributes or the
        // closing bracket, still follows the inserted style.
        content.replace(QStringLiteral("<body"),
                        QStringLiteral("<body style=\"background-color: %1; color: %2;\"")
                            .arg(dark ? "#2b2b2b" : "white", dark ? "#E1E1E1" : "#5F5F5F"));
    }
    if (m_movie)
        m_movie->stop();
    m_contentTextEdit->setHtml(content);
    m_widget->hide();
    m_contentTextEdit->show();
    // With 中 and 英 in the answer this reads 自动检测：中译英, the same form as the fixed labels in
    // setContents.
    m_languageLabel->setText(tr("自动检测：") + from + tr("译") + to);
}

void PinableTranslateForm::togglePinned(bool on)
{
    // Read before the flag change, which hides the window. Without it, a toggle on a hidden window
    // would bring it up.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible)
        show(); // changing the flags hides a shown window
    m_pinableButton->setToolTip(on ? tr("取消锁定") : tr("锁定面板"));
    // The wider pinned size ends at x 483 (469 + 14), still clear of the close button at 497.
    m_pinableButton->resize(on ? 14 : 11, 14);
}

void PinableTranslateForm::copyTranslation()
{
    // Copies the answer's plain "translation" field, not the HTML on display; with nothing
    // translated the clipboard keeps its content.
    if (m_translation.isEmpty())
        return;
    QApplication::clipboard()->setText(m_translation);
    Toast::instance().showTip(1, tr("所选内容已复制到剪贴板"), this);
}

void PinableTranslateForm::mousePressEvent(QMouseEvent* event)
{
    m_dragging = true;
    // Global coordinates, because positions relative to the window would shift as the window moves
    // under the pointer.
    m_lastPos = event->globalPos();
    QDialog::mousePressEvent(event);
}

void PinableTranslateForm::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging) {
        move(pos() + event->globalPos() - m_lastPos);
        // Each event adds only its own step: from 400,300 to 410,305 the window moves by 10,5, and
        // the next step is measured from 410,305.
        m_lastPos = event->globalPos();
    }
    QDialog::mouseMoveEvent(event);
}

void PinableTranslateForm::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

void PinableTranslateForm::moveEvent(QMoveEvent* event)
{
    setFixedSize(kWidth, kHeight);
    QDialog::moveEvent(event);
}

// Does not create the window just to hide it, and leaves a pinned one alone.
void PinableTranslateForm::hideUnpinned()
{
    if (PinableTranslateForm* popup = existing(); popup && !popup->isPinned())
        popup->hide();
}

void PinableTranslateForm::showEvent(QShowEvent* event)
{
    // The pop-up seldom holds the focus itself (the page keeps it), so focus-out alone would
    // not hide it: clicks elsewhere and Escape are watched while it shows.
    qApp->installEventFilter(this);
    QDialog::showEvent(event);
}

void PinableTranslateForm::hideEvent(QHideEvent* event)
{
    // Pairs with showEvent, so the program's events pass through this filter only while the window
    // is shown.
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}

// Installed on the application, so it sees events for all of its objects, not just this dialog's.
// It hides the window but passes the event on to the base class, so a click elsewhere still does
// its usual work.
bool PinableTranslateForm::eventFilter(QObject* watched, QEvent* event)
{
    if (isPinned() || !isVisible())
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // Mouse presses also pass through for objects that are not widgets; the cast gives null
        // for those and they are ignored.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget != this && !isAncestorOf(widget))
            hide();
        break;
    }
    // Qt sends ShortcutOverride ahead of the key press. If Escape is a shortcut elsewhere no
    // KeyPress follows, so both are watched; once the first has hidden the window, the visibility
    // check above skips the second.
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            hide();
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void PinableTranslateForm::focusOutEvent(QFocusEvent* event)
{
    // Covers the case where the dialog itself held the focus, including a switch to another
    // program, which the click check in eventFilter does not see.
    if (!isPinned()) {
        qCDebug(lcTranslate()) << "QDialog 失去焦点，自动隐藏";
        hide();
    }
    QDialog::focusOutEvent(event);
}
