/*
 * Shows one download as a row and turns its state into texts, buttons and signals. Both
 * constructors build the same widgets; a history row is filled at once, while a live row is filled
 * shortly afterwards by refreshNames() and then by repeated updateWidget() calls that read the
 * shared transfer. m_isDone makes a live row report its end once, through setDoneFlag or, if the
 * finished state is lost again, through removeClicked. Opening and removing are only asked for by
 * signals, so the receiver does the work on files and records.
 */
#include "web/downloads/downloadwidget.h"

#include "foundation/files/jsontext.h"
#include "foundation/widgets/themehelper.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <qcefdownloaditem.h>

namespace {
// Finished transfers of these kinds get the open buttons; the test is a substring search, so a
// file without a suffix gets them too.
const char kOpenableSuffixes[] = "*.pdf*.zek*.wem*.zq*.vri";

QString finishedText(double bytes, const QString& url) {
    return QStringLiteral("已完成-%1-%2")
        .arg(DownloadWidget::formatSize(bytes), DownloadWidget::sitePrefix(url));
}

// The fixed width matters beyond the layout: setElidedText() cuts text to label->width(), which
// must already be right before the row is first shown.
QLabel* textLabel(const char* name, int pointSize) {
    auto* label = new QLabel(QObject::tr("..."));
    label->setObjectName(QLatin1String(name));
    label->setFixedWidth(305);
    QFont font = label->font();
    font.setPointSize(pointSize);
    label->setFont(font);
    return label;
}

QToolButton* rowButton(const char* name) {
    auto* button = new QToolButton;
    button->setObjectName(QLatin1String(name));
    button->setMaximumSize(32, 32);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
} // namespace

// download must not be null, as the constructor, the button handlers and refreshNames() use it
// unchecked. The shared pointer keeps the transfer object alive as long as the row. m_elapsed
// starts here, so the speed shown later is an average since the row was made.
DownloadWidget::DownloadWidget(QSharedPointer<QCefDownloadItem> download, QString id,
                               QString date, int sort, QWidget* parent)
    : QFrame(parent), m_isHistory(false), m_download(std::move(download)), m_isDone(false),
      m_id(std::move(id)), m_date(std::move(date)), m_sort(sort) {
    m_elapsed.start();
    buildUi();
    // While the transfer runs, the progress text stands in for the source line; updateWidget()
    // shows this label again at completion.
    m_srcUrl->hide();
    m_progressInfoEx->clear();
    setFileIcon(m_download->suggestedFileName());
    // One button serves two purposes: it stops a running transfer first, and in either case then
    // asks the owner to remove the row.
    connect(m_cancelButton, &QToolButton::clicked, this, [this] {
        if (m_download->isInProgress())
            m_download->cancel();
        emit removeClicked(this, m_id);
    });
    // The path is read at the click and not captured here, since it can still be empty when the
    // row is made.
    connect(m_openButton, &QToolButton::clicked, this,
            [this] { emit openLocalFile(m_download->fullPath()); });
    connect(m_dirButton, &QToolButton::clicked, this,
            [this] { emit openLocalFileDir(m_download->fullPath()); });
    // The labels show "..." until this fires. Passing this as the context drops the call if the
    // row is destroyed earlier.
    QTimer::singleShot(10, this, &DownloadWidget::refreshNames);
}

// The text parameters are moved into the members, so the body must read the members and not the
// emptied parameters.
DownloadWidget::DownloadWidget(QString id, QString name, QString path, double size, QString url,
                               QString date, bool isDeleted, int sort, QWidget* parent)
    : QFrame(parent), m_isHistory(true), m_isDone(true), m_id(std::move(id)),
      m_name(std::move(name)), m_path(std::move(path)), m_size(size), m_url(std::move(url)),
      m_date(std::move(date)), m_isDeleted(isDeleted), m_sort(sort) {
    buildUi();
    setFileIcon(m_path);
    connect(m_cancelButton, &QToolButton::clicked, this,
            [this] { emit removeClicked(this, m_id); });
    connect(m_openButton, &QToolButton::clicked, this, [this] { emit openLocalFile(m_path); });
    connect(m_dirButton, &QToolButton::clicked, this, [this] { emit openLocalFileDir(m_path); });
    setElidedText(m_dstName, m_name, true, 14);
    setElidedText(m_srcUrl, finishedText(m_size, m_url), false, 12);
    m_progressBar->setValue(100);
    m_progressBar->setEnabled(false);
    m_progressBar->hide();
    // The icon is loaded for the first history row and shared by all later ones, so a later change
    // of picPath() does not reach it.
    static const QIcon deleteIcon(ThemeHelper::picPath() +
                                  QStringLiteral("images/browser/edit-clear.png"));
    m_cancelButton->setIcon(deleteIcon);
    m_cancelButton->setToolTip(tr("删除"));
    m_progressInfoEx->hide();
    // This comes last because it replaces the source text and greys the icon set above. It passes
    // false because the record already carries the flag.
    if (isDeleted)
        markDeleted(false);
}

void DownloadWidget::buildUi() {
    setObjectName(QStringLiteral("DownloadWidget"));
    resize(450, 122);
    setFixedWidth(450);
    setMaximumHeight(122);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_StyledBackground);

    m_icon = new QLabel;
    m_icon->setObjectName(QStringLiteral("m_icon"));
    m_dstName = textLabel("m_dstName", 14);
    m_dstName->setTextFormat(Qt::PlainText);
    m_srcUrl = textLabel("m_srcUrl", 13);
    m_progressInfoEx = textLabel("m_progressInfoEx", 13);
    m_progressBar = new QProgressBar;
    m_progressBar->setObjectName(QStringLiteral("m_progressBar"));
    m_progressBar->setFixedWidth(300);
    m_progressBar->setMaximumHeight(5);
    m_progressBar->setValue(24);
    m_progressBar->setTextVisible(false);
    m_openButton = rowButton("m_openButton");
    m_dirButton = rowButton("m_dirButton");
    m_cancelButton = rowButton("m_cancelButton");
    m_openButton->setToolTip(tr("打开文件"));
    m_dirButton->setToolTip(tr("打开文件夹"));

    // The labels and buttons were made without a parent; they become children of the row when
    // their layouts join this one, and are deleted with it.
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(5);
    outer->setContentsMargins(5, 9, 5, 10);
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(5);
    QMargins margins = row->contentsMargins();
    margins.setRight(0);
    row->setContentsMargins(margins);
    outer->addLayout(row);

    auto* iconColumn = new QVBoxLayout;
    iconColumn->setObjectName(QStringLiteral("verticalLayout_4"));
    iconColumn->addSpacerItem(new QSpacerItem(20, 3, QSizePolicy::Fixed, QSizePolicy::Fixed));
    iconColumn->addWidget(m_icon);
    iconColumn->addStretch();
    row->addLayout(iconColumn);

    auto* texts = new QVBoxLayout;
    texts->setObjectName(QStringLiteral("verticalLayout_2"));
    texts->setSpacing(5);
    texts->addStretch();
    texts->addWidget(m_dstName);
    texts->addWidget(m_srcUrl);
    texts->addWidget(m_progressBar);
    texts->addWidget(m_progressInfoEx);
    texts->addStretch();
    row->addLayout(texts);
    row->addWidget(m_openButton);
    row->addWidget(m_dirButton);
    row->addWidget(m_cancelButton);
    row->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // The row filters its own events. Clicks on the labels also arrive here because QLabel passes
    // on mouse events it does not use, while the buttons keep theirs.
    installEventFilter(this);
    m_dirButton->setCursor(Qt::PointingHandCursor);
}

// Until the transfer has a target path, the suggested name stands in for the file name. The
// closing updateWidget() gives the row its first progress state without waiting for the panel.
void DownloadWidget::refreshNames() {
    const QString path = m_download->fullPath();
    const QString name = path.isEmpty() ? m_download->suggestedFileName()
                                        : QFileInfo(path).fileName();
    setElidedText(m_dstName, name, true, 14);
    setElidedText(m_srcUrl, m_download->url().toString(), false, 12);
    updateWidget();
}

// May be called any number of times. The first part handles completion, the second handles running
// or stopped, and a transfer that was stopped early passes through the unfinished branch of the
// first and the stopped branch of the second.
void DownloadWidget::updateWidget() {
    if (m_isHistory || !m_download)
        return;
    const double total = double(m_download->totalBytes());
    const double received = double(m_download->receivedBytes());
    const qint64 elapsed = m_elapsed.elapsed();
    // Without a known total there is no percentage and the bar keeps its value. With 150 of 300
    // bytes the value is 50; results outside 0 to 100 are ignored.
    if (total > 0) {
        const int value = qRound(received * 100 / total);
        if (value >= 0 && value <= 100)
            m_progressBar->setValue(value);
    }
    m_progressBar->setEnabled(true);

    const QString path = m_download->fullPath();
    if (m_download->percentComplete() == 100 || m_download->isComplete()) {
        m_completeSeen = true;
        // Completion can be seen before the path is known; m_isDone then stays false and a later
        // call reports it. The flag is set before the signal because toJson() returns an empty
        // object for a live row that is not done, and it keeps later calls from reporting again.
        if (!m_isDone && !path.isEmpty()) {
            m_isDone = true;
            const QString suffix = QFileInfo(path).suffix().toLower();
            // "pdf" is found in the list and "docx" is not; for the latter the buttons stay as the
            // previous update left them.
            if (QString::fromLatin1(kOpenableSuffixes).contains(suffix)) {
                m_openButton->setEnabled(true);
                m_openButton->show();
                m_dirButton->setEnabled(true);
                m_dirButton->show();
            }
            emit setDoneFlag(path, getStringFromJsonObject(toJson()));
        }
        m_progressBar->setValue(100);
        m_progressBar->setEnabled(false);
        m_progressBar->hide();
        setElidedText(m_srcUrl, finishedText(received, m_download->url().toString()), false, 12);
        m_srcUrl->show();
        m_cancelButton->setEnabled(true);
    } else {
        // An earlier call saw completion but no path, and now the transfer no longer counts as
        // complete, so the row asks to be removed, once. The code below still uses the row, so a
        // receiver must not delete it during the signal.
        if (m_completeSeen && !m_isDone) {
            m_isDone = true;
            emit removeClicked(this, m_id);
        }
        m_openButton->setEnabled(false);
        m_openButton->hide();
        m_dirButton->setEnabled(false);
        m_dirButton->hide();
    }

    // This test differs from the one above: a cancelled transfer is not complete but also gets the
    // delete tip, and one at 100 percent counts as ended even if it is still in progress.
    if (!m_download->isInProgress() || m_download->percentComplete() == 100) {
        // "doing" is a dynamic property that style sheet rules can select on. It is compared first
        // so that the style is recomputed only on a change; a property never set reads as false.
        if (m_cancelButton->property("doing").toBool()) {
            m_cancelButton->setProperty("doing", false);
            repolish(m_cancelButton);
        }
        m_cancelButton->setToolTip(tr("删除"));
        m_progressInfoEx->hide();
    } else {
        if (!m_cancelButton->property("doing").toBool()) {
            m_cancelButton->setProperty("doing", true);
            repolish(m_cancelButton);
        }
        m_cancelButton->setToolTip(tr("停止下载"));
        // Bytes per millisecond times 1000: 2048 bytes in 500 ms give 4096, shown as "4.00 KB/s".
        // The test for zero avoids a division by zero right after the start.
        const double speed = elapsed > 0 ? received / double(elapsed) * 1000 : 0;
        setElidedText(m_progressInfoEx,
                      QStringLiteral("%1 of %2 downloaded - %3/s")
                          .arg(formatSize(received), formatSize(total), formatSize(speed)),
                      false, 12);
        m_progressInfoEx->show();
    }
}

// Qt does not reapply style sheet rules when a dynamic property changes; taking the style off and
// putting it on again makes it do so.
void DownloadWidget::repolish(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

// Both kinds of row give the same keys, so the page can treat them alike. "path" is the folder
// alone: "/tmp/r.pdf" is split into "/tmp" and, for a live row, the name "r.pdf". The size is sent
// as text in both cases.
QJsonObject DownloadWidget::toJson() const {
    if (m_isHistory) {
        return QJsonObject{{"id", m_id},
                           {"name", m_name},
                           {"path", QFileInfo(m_path).path()},
                           {"webpath", m_url},
                           {"size", QString::number(m_size, 'g', 6)},
                           {"date", m_date},
                           {"isDeleted", m_isDeleted},
                           {"sort", m_sort}};
    }
    if (!m_isDone || !m_download)
        return QJsonObject();
    const QFileInfo file(m_download->fullPath());
    return QJsonObject{{"id", m_id},
                       {"name", file.fileName()},
                       {"path", file.path()},
                       {"webpath", m_download->url().toString()},
                       {"size", QString::number(m_download->totalBytes())},
                       {"date", m_date},
                       {"isDeleted", m_isDeleted},
                       {"sort", m_sort}};
}

// A left click on a history row or a finished live row asks to open the file; on a running row it
// does nothing. The event is then passed on as usual.
bool DownloadWidget::eventFilter(QObject* object, QEvent* event) {
    if (object == this && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (m_isHistory)
            emit openLocalFile(m_path);
        else if (m_isDone && m_download)
            emit openLocalFile(m_download->fullPath());
    }
    return QFrame::eventFilter(object, event);
}

void DownloadWidget::markDeleted(bool notify) {
    m_isDeleted = true;
    QFont struck = m_dstName->font();
    struck.setStrikeOut(true);
    m_dstName->setFont(struck);
    m_srcUrl->setText(QStringLiteral("已删除"));
    const QPixmap* pixmap = m_icon->pixmap();
    if (pixmap && !pixmap->isNull()) {
        // In this format each pixel is one QRgb, which the cast of the scan line below relies on.
        QImage image = pixmap->toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = line[x];
                // The weights add up to 32 and the shift divides by 32, so white stays 255 and
                // pure red becomes 2805 >> 5 = 87. Alpha is kept, so transparent parts stay
                // transparent.
                const int grey = (11 * qRed(p) + 16 * qGreen(p) + 5 * qBlue(p)) >> 5;
                line[x] = qRgba(grey, grey, grey, qAlpha(p));
            }
        }
        m_icon->setPixmap(QPixmap::fromImage(image));
    }
    m_openButton->hide();
    m_dirButton->hide();
    if (notify)
        emit setIsDeletedFlag(m_id);
    setCursor(Qt::ArrowCursor);
}

void DownloadWidget::setFileIcon(const QString& fileName) {
    static const QMap<QString, QString> icons{
        {"pdf", "images/ico00002.ico"}, {"zek", "images/ico00005.ico"},
        {"ykt", "images/ico00007.ico"}, {"epub", "images/ico00006.ico"},
        {"wem", "images/ico00003.ico"}, {"zq", "images/ico00001.ico"},
        {"vri", "images/ico00004.ico"}};
    // Lower-casing lets "A.PDF" find the "pdf" entry; unknown or absent suffixes get the same
    // picture as "zek".
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    const QString name = icons.value(suffix, QStringLiteral("images/ico00005.ico"));
    // The pictures keep their ".ico" names; the reader goes by their content.
    QImageReader reader(ThemeHelper::picPath() + name);
    reader.setDecideFormatFromContent(true);
    const QPixmap pixmap = QPixmap::fromImage(reader.read());
    // An unreadable picture leaves the label empty; scaling is skipped because QPixmap warns when
    // a null pixmap is scaled.
    m_icon->setPixmap(pixmap.isNull() ? pixmap
                                      : pixmap.scaled(16, 16, Qt::KeepAspectRatio,
                                                      Qt::SmoothTransformation));
}

// The text is measured with the very font the label gets, otherwise the cut would not fit. The
// tool tip carries the full text.
void DownloadWidget::setElidedText(QLabel* label, const QString& text, bool withToolTip,
                                   int pixelSize) {
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setText(QFontMetrics(font).elidedText(text, Qt::ElideRight, label->width()));
    if (withToolTip)
        label->setToolTip(wrapForToolTip(label, text));
}

// Grows a piece letter by letter and breaks after the letter that reaches the width, without
// regard to words. If letters were 10 pixels wide and the widget 30, "abcdefgh" would become
// "abc", "def" and "gh" on three lines.
QString DownloadWidget::wrapForToolTip(QWidget* widget, const QString& text) {
    const QFontMetrics metrics(QToolTip::font());
    const int width = widget->width();
    if (metrics.boundingRect(text).width() <= width)
        return text;
    QString result;
    int start = 0;
    for (int i = 1; i <= text.length(); ++i) {
        const QString chunk = text.mid(start, i - start);
        if (metrics.boundingRect(chunk).width() >= width) {
            result += chunk + QLatin1Char('\n');
            start = i;
        }
    }
    result += text.mid(start);
    return result;
}

// Units step at powers of 1024: 500 gives "500 B" and 1536 gives "1.50 KB". The L in the mark
// formats the number by the default locale.
QString DownloadWidget::formatSize(double bytes) {
    if (bytes < 1024)
        return QStringLiteral("%L1 B").arg(bytes);
    if (bytes < 1048576)
        return QStringLiteral("%L1 KB").arg(bytes / 1024, 0, 'f', 2);
    if (bytes < 1073741824)
        return QStringLiteral("%L1 MB").arg(bytes / 1048576, 0, 'f', 2);
    return QStringLiteral("%L1 GB").arg(bytes / 1073741824, 0, 'f', 2);
}

// If no slash follows the first dot, as in "example.org", indexOf() gives -1, the length becomes 0
// and the result is empty.
QString DownloadWidget::sitePrefix(const QString& address) {
    return address.left(address.indexOf(QLatin1Char('/'), address.indexOf(QLatin1Char('.'))) + 1);
}
