/*
 * Builds a row of one check box and four captions and passes the user's clicks on the box on as
 * toggled(). The box itself holds the only state, which isChecked() and setChecked() reach
 * directly.
 */
#include "home/favorites/favoritelistheader.h"

#include "foundation/widgets/frame/stylewidget.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>

FavoriteListHeader::FavoriteListHeader(QWidget* parent) : QWidget(parent) {
    resize(873, 38);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setWindowTitle(QStringLiteral("Form"));
    horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    checkBox = new QCheckBox(this);
    checkBox->setObjectName(QStringLiteral("checkBox"));
    checkBox->setMinimumHeight(34);
    checkBox->setMaximumHeight(35);
    checkBox->setFocusPolicy(Qt::NoFocus);
    horizontalLayout->addWidget(checkBox, 1);
    const char* const names[] = {"label", "label_2", "label_3", "label_4"};
    const char* const texts[] = {"标题", "类型", "添加时间", "位置"};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QString::fromUtf8(texts[i]), this);
        label->setObjectName(QLatin1String(names[i]));
        // The last caption's own text width is ignored, so only its stretch share sizes that
        // column.
        if (i == 3)
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        horizontalLayout->addWidget(label, 20);
    }
    horizontalLayout->setContentsMargins(0, 0, 0, 5);
    // clicked() is not emitted by setChecked(), so syncing the box from code never comes back as
    // toggled(); QCheckBox::toggled would.
    connect(checkBox, &QCheckBox::clicked, this, &FavoriteListHeader::clicked);
}

bool FavoriteListHeader::isChecked() const {
    return checkBox->isChecked();
}

void FavoriteListHeader::setChecked(bool checked) {
    checkBox->setChecked(checked);
}

void FavoriteListHeader::clicked(bool checked) {
    emit toggled(checked);
}

// A plain QWidget subclass does not paint its style sheet background by itself.
void FavoriteListHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawStyledBackground(this, painter);
}
