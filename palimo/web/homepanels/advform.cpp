/*
 * Builds an advertisement panel from a cache file: the constructor reads the entry for its kind
 * into the fields, then lays out a picture or a line of text from them. A panel with nothing to
 * show hides itself. The cache is read only once, so a refresh started here serves panels
 * constructed afterwards. A click follows the entry's link in the way its openway number selects.
 */
#include "web/homepanels/advform.h"

#include "foundation/services/servicehosts.h"
#include "foundation/widgets/themehelper.h"
#include "markup.h"
#include "ui_advform.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <childprocess.h>

namespace {

constexpr char kCacheFile[] = "ADV.xml";
constexpr char kTimeFormat[] = "yyyy-MM-dd hh:mm:ss";
constexpr int kPictureWidth = 122;
constexpr int kPictureHeight = 100;

} // namespace

ADVForm::ADVForm(QWidget* parent) : ADVForm(0, parent) {}

ADVForm::ADVForm(int kind, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::ADVForm>()), m_kind(kind),
      m_cacheDir(cacheFolder()) {
    ui->setupUi(this);
    // Must come before the layout, which decides from m_pic or m_text whether the panel is shown.
    readCache();
    if (m_kind == 1)
        layOutText();
    else
        layOutPicture();
    setAttribute(Qt::WA_StyledBackground);
}

ADVForm::~ADVForm() = default;

QString ADVForm::cacheFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Vosk/ADVFile");
}

QString ADVForm::listUrl() {
    return serviceUrl(QLatin1String(ServiceHost::AppService),
                      QStringLiteral("/vozod/zekadvert/list"));
}

// Each early return leaves the remaining fields at their defaults; with no picture path and no
// text, either layout then hides the panel.
void ADVForm::readCache() {
    CMarkup xml;
    if (!xml.Load(QDir(m_cacheDir).filePath(QLatin1String(kCacheFile)).toStdString()))
        return;
    if (!xml.FindElem("ADV"))
        return;
    // A missing or malformed time gives an invalid date, which layOutText counts as an age of 0
    // hours.
    m_listTime = QDateTime::fromString(QString::fromStdString(xml.GetAttrib("time")),
                                       QLatin1String(kTimeFormat));
    if (!xml.IntoElem() || !xml.FindElem(m_kind == 1 ? "RTADV" : "LBADV"))
        return;
    m_link = QString::fromStdString(xml.GetAttrib("link"));
    m_pic = QString::fromStdString(xml.GetAttrib("pic"));
    m_text = QString::fromStdString(xml.GetAttrib("text"));
    // A missing or non-numeric value becomes 0, the built-in browser.
    m_openway = QString::fromStdString(xml.GetAttrib("openway")).toInt();
}

void ADVForm::layOutPicture() {
    setGeometry(0, 0, kPictureWidth, kPictureHeight);
    ui->advPic->setGeometry(0, 0, kPictureWidth, kPictureHeight);
    ui->close->move(100, 0);
    // A missing file and one that cannot be decoded both end as a null pixmap.
    const QPixmap picture = QFile::exists(m_pic) ? QPixmap(m_pic) : QPixmap();
    if (picture.isNull()) {
        hide();
        return;
    }
    // The ratio is kept, so a 244x100 picture becomes 122x50.
    ui->advPic->setPixmap(picture.scaled(kPictureWidth, kPictureHeight, Qt::KeepAspectRatio,
                                         Qt::SmoothTransformation));
}

void ADVForm::layOutText() {
    if (m_text.isEmpty()) {
        // Nothing to show: ask for the list now, for the panels built later.
        hide();
        sendHttpPostRequest(listUrl());
        return;
    }
    QFont font = ui->advPic->font();
    font.setPixelSize(12);
    ui->advPic->setFont(font);
    const int width = QFontMetrics(font).boundingRect(m_text).width();
    // For a text 100 wide the panel is 138 wide: the text spans 12 to 112, and the close button
    // starts at 119 and ends at 133, 5 short of the edge.
    m_rect = std::make_unique<QRect>(0, 0, width + 38, 22);
    setGeometry(*m_rect);
    ui->advPic->setGeometry(12, 5, width, 12);
    ui->advPic->setText(m_text);
    ui->close->setIconSize(QSize(18, 18));
    ui->close->setGeometry(m_rect->width() - 19, 4, 14, 14);
    setMinimumWidth(this->width());
    setMaximumHeight(height());
    // Whole hours only: an age of 2 h 59 min counts as 2 and starts no refresh, 3 h does.
    const qint64 hours = m_listTime.isValid() ? m_listTime.secsTo(QDateTime::currentDateTime()) / 3600 : 0;
    // Runs from the event loop after construction, and not at all if the panel is destroyed first.
    if (hours >= 3)
        QTimer::singleShot(5, this, [] { sendHttpPostRequest(listUrl()); });
}

void ADVForm::on_close_clicked() {
    hide();
}

// Openway 0 hands the link to the built-in browser by signal, 1 opens it outside; other values do
// nothing.
void ADVForm::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (m_openway == 0) {
        emit openUrlInBrowser(m_link);
    } else if (m_openway == 1) {
        // The cache comes from the network: only web addresses go to the desktop.
        const QUrl url(m_link, QUrl::TolerantMode);
        if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
            openUrlAsChild(url);
    }
}

void ADVForm::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // m_rect is set only once there is text to lay out.
    if (m_kind != 1 || !m_rect)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ThemeHelper::theme() == 2 ? QColor(Qt::blue) : QColor(2, 135, 255));
    // The radius of 11 is half the height of 22, which makes the ends semicircles.
    painter.drawRoundedRect(*m_rect, 11, 11, Qt::AbsoluteSize);
}
