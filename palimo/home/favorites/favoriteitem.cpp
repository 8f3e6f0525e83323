/*
 * Shows one stored favourite as a row of columns and reports clicks on the row and on its box as
 * separate signals. setData fills the columns and keeps the whole record, which info() and path()
 * hand back to the list when documents are opened, moved or removed. The checked state is held by
 * the box alone.
 */
#include "home/favorites/favoriteitem.h"

#include "foundation/widgets/elidedlabel.h"
#include "foundation/widgets/frame/stylewidget.h"
#include "shell/window/mainwindow.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

FavoriteItem::FavoriteItem(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FavoriteItem"));
    resize(947, 94);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(94);
    setWindowTitle(QStringLiteral("Form"));
    horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    checkBox = new QCheckBox(this);
    checkBox->setObjectName(QStringLiteral("checkBox"));
    checkBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    checkBox->setFixedHeight(35);
    checkBox->setFocusPolicy(Qt::NoFocus);
    fav_title = new ElidedLabel(this);
    fav_title->setObjectName(QStringLiteral("fav_title"));
    fav_type = new QLabel(QStringLiteral("type"), this);
    fav_type->setTextFormat(Qt::PlainText);
    fav_type->setObjectName(QStringLiteral("fav_type"));
    fav_date = new QLabel(QStringLiteral("date"), this);
    fav_date->setObjectName(QStringLiteral("fav_date"));
    fav_path = new ElidedLabel(this);
    fav_path->setObjectName(QStringLiteral("fav_path"));
    fav_path->setText(QStringLiteral("path"));
    // Ignoring the size hint stops a long path from claiming extra width.
    fav_path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The box gets a stretch of 1 and each text column 20, so the four columns share the spare
    // width evenly and the box gets hardly any.
    const int stretches[] = {1, 20, 20, 20, 20};
    const QWidget* parts[] = {checkBox, fav_title, fav_type, fav_date, fav_path};
    for (int i = 0; i < 5; ++i)
        horizontalLayout->addWidget(const_cast<QWidget*>(parts[i]), stretches[i]);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    // clicked comes from the user's clicks and not from QCheckBox::setChecked, which is what keeps
    // setChecked silent. With the box's toggled signal instead, select-all would send a signal
    // back for each row it changes.
    connect(checkBox, &QCheckBox::clicked, this, &FavoriteItem::setChecked1);
}

// The type is the upper-cased part after the last dot: "report.final.docx" gives "DOCX", "README"
// gives an empty type and ".profile" gives "PROFILE".
void FavoriteItem::setData(const FavoriteFileInfo& info) {
    m_info = info;
    fav_title->setText(info.title);
    fav_title->setIcon(MainWindow::getFileIcon(info.pathname), QSize(24, 24));
    // Only the file name is searched, so a dot in a folder name is not taken for an extension.
    const QString name = QFileInfo(info.pathname).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    fav_type->setText(dot < 0 ? QString() : name.mid(dot + 1).toUpper());
    // atime is read as seconds since 1970 and shown in local time.
    fav_date->setText(QDateTime::fromSecsSinceEpoch(info.atime).toString(
        QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    fav_path->setText(info.pathname);
}

bool FavoriteItem::isChecked() const {
    return checkBox->isChecked();
}

void FavoriteItem::setChecked(bool checked) {
    checkBox->setChecked(checked);
}

// Emitting from the row lets the list find it through sender(), which would otherwise be the box.
void FavoriteItem::setChecked1(bool checked) {
    emit toggled(checked);
}

void FavoriteItem::mousePressEvent(QMouseEvent* event) {
    m_pressPos = event->pos();
}

// A press on the box is handled by the box, so ticking it does not also open the document.
void FavoriteItem::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && event->pos() == m_pressPos)
        emit clicked();
}

void FavoriteItem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawStyledBackground(this, painter);
}
