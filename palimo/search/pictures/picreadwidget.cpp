/*
 * Shows one picture scaled to the window above a strip of thumbnails. The full-size picture stays
 * in m_picture, and showFitted derives the displayed copy from it both when showImage brings a new
 * picture and when the window is resized. The strip renders nothing itself: a selection, by the
 * user or through tableWidget_itemSelection_changed, goes out as imageSelectionChanged, and the
 * owner is expected to answer with showImage.
 */
#include "search/pictures/picreadwidget.h"

#include "search/pictures/customlabel.h"
#include "search/pictures/picturegeometry.h"
#include "ui_picreadwidget.h"

#include <QIcon>
#include <QListWidget>
#include <QLoggingCategory>
#include <QResizeEvent>

Q_LOGGING_CATEGORY(lcPicRead, "picread")

PicReadWidget::PicReadWidget(QWidget* parent) : QWidget(parent), ui(new Ui::PicReadWidget) {
    ui->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/icons/res/palimo_icon.png")));
    setWindowTitle(QStringLiteral("查看图片"));
    ui->label_img->setAttribute(Qt::WA_StyledBackground);
    ui->listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ui->listWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->listWidget->setFlow(QListView::LeftToRight);
    ui->listWidget->setSpacing(10);
    setAttribute(Qt::WA_StyledBackground);
    connect(ui->listWidget, &QListWidget::itemSelectionChanged, this,
            &PicReadWidget::onImageSelectionChanged);
}

PicReadWidget::~PicReadWidget() = default;

CustomLabel* PicReadWidget::pictureLabel() const { return ui->label_img; }

QListWidget* PicReadWidget::strip() const { return ui->listWidget; }

// Items are appended without a key, so the order of the calls is the numbering that
// imageSelectionChanged reports.
void PicReadWidget::addImage(const QPixmap& thumbnail) {
    auto* item = new QListWidgetItem(QIcon(thumbnail), QString());
    ui->listWidget->addItem(item);
}

void PicReadWidget::showFitted(const QSize& labelSize) {
    const QSize target = fitPictureSize(m_picture.size(), labelSize);
    // An empty target, from a missing picture or a label without size, clears the label instead of
    // scaling to nothing.
    const QPixmap scaled = target.isEmpty()
                               ? QPixmap()
                               : m_picture.scaled(target, Qt::KeepAspectRatio,
                                                  Qt::SmoothTransformation);
    ui->label_img->setPixmap(scaled);
    ui->label_img->setPicture(scaled);
}

void PicReadWidget::showImage(const QString& picturePath, const QPixmap& picture, int page,
                              int index, int rotation) {
    m_picturePath = picturePath;
    m_picture = picture;
    showFitted(ui->label_img->size());
    ui->label_img->setFullPicture(picture);
    ui->label_img->setPicturePath(picturePath);
    ui->label_img->setDocumentPath(m_documentPath);
    // Without an embedded picture (index -1) the page is passed as 0, while the page text below
    // still shows the real one.
    ui->label_img->setEmbeddedPicture(index >= 0 ? page : 0, index, rotation);
    ui->label_page->setText(QStringLiteral("页码 : %1").arg(page));
}

void PicReadWidget::resizeEvent(QResizeEvent* event) {
    const int h = event->size().height();
    // At h = 630 the label gets 450 and the strip 90, which makes d = 45 and the icons 80 × 45.
    // Both shares come from h - 30, so the remaining tenth and the 30 pixels are left to the rest
    // of the form.
    const int labelHeight = int((h - 30) * 0.75);
    ui->label_img->setFixedHeight(labelHeight);
    // Fitted from the full-size picture, so growing the window again shows it sharp.
    showFitted(QSize(ui->label_img->width(), labelHeight));
    const int stripHeight = int((h - 30) * 0.15);
    ui->listWidget->setFixedHeight(stripHeight);
    const int d = int(stripHeight * 0.5);
    ui->listWidget->setIconSize(QSize(d * 16 / 9, d));
    QWidget::resizeEvent(event);
}

void PicReadWidget::onImageSelectionChanged() {
    qCDebug(lcPicRead) << "Selected item indexes";
    // A cleared selection has no indexes and so emits nothing; the picture on show stays.
    for (const QModelIndex& index : ui->listWidget->selectionModel()->selectedIndexes())
        emit imageSelectionChanged(index.row());
}

void PicReadWidget::on_pbt_location_clicked() { emit turnToOriginPosition(); }

void PicReadWidget::tableWidget_itemSelection_changed(int index) {
    qCDebug(lcPicRead) << "pos changed in left";
    // Selecting a row that is already current changes no selection, so no imageSelectionChanged
    // follows.
    ui->listWidget->setCurrentRow(index);
}
