/*
 * Shows one group in either of two layouts, chosen by the count given to setData, and turns mouse
 * input into two signals: clicked() for the row and contextMenu() for its button. The check box
 * holds the checked state even while hidden, and paintEvent reads it for the background. Receivers
 * find the row through sender().
 */
#include "home/favorites/favoritegroupitem.h"

#include "foundation/widgets/frame/stylewidget.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QVBoxLayout>

FavoriteGroupItem::FavoriteGroupItem(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FavoriteGroupItem"));
    resize(202, 58);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(50);
    setMaximumHeight(58);
    setWindowTitle(QStringLiteral("Form"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 4, 8, 4);
    auto* row = new QHBoxLayout();
    checkBox = new QCheckBox(this);
    checkBox->setObjectName(QStringLiteral("checkBox"));
    row->addWidget(checkBox);
    auto* labels = new QVBoxLayout();
    nameLabel = new QLabel(QStringLiteral("TextLabel"), this);
    // Plain text shows a group name containing markup characters literally.
    nameLabel->setTextFormat(Qt::PlainText);
    nameLabel->setObjectName(QStringLiteral("name"));
    nameLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    countLabel = new QLabel(QStringLiteral("TextLabel"), this);
    countLabel->setObjectName(QStringLiteral("count"));
    labels->addWidget(nameLabel);
    labels->addWidget(countLabel);
    row->addLayout(labels);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButton = new QPushButton(QStringLiteral("..."), this);
    pushButton->setObjectName(QStringLiteral("pushButton"));
    pushButton->setFixedWidth(30);
    row->addWidget(pushButton);
    grid->addLayout(row, 0, 0);

    // Count mode is the starting state; setData shows the box only for a count of -1.
    checkBox->hide();
    // Makes Qt repaint the row when the mouse enters or leaves, so a hover style can take effect.
    setAttribute(Qt::WA_Hover);
    connect(pushButton, &QPushButton::clicked, this, &FavoriteGroupItem::buttonClicked);
}

// The count branch only sets the text and relies on the constructor's state, with the count
// visible and the box hidden. A count of 3 gives "共3篇" and 0 gives "共0篇".
void FavoriteGroupItem::setData(const QString& name, const QString& code, int count,
                                bool editable) {
    m_code = code;
    m_name = name;
    nameLabel->setText(name);
    if (count == -1) {
        countLabel->hide();
        checkBox->show();
    } else {
        countLabel->setText(QStringLiteral("共%1篇").arg(count));
    }
    pushButton->setVisible(editable);
}

bool FavoriteGroupItem::isChecked() const {
    return checkBox->isChecked();
}

// Emits none of the row's own signals. While the box is hidden its change does not repaint the
// row, so a caller that needs the new look at once also calls update().
void FavoriteGroupItem::setChecked(bool checked) {
    checkBox->setChecked(checked);
}

// Passing the click on as the row's own signal makes sender() the row, not the button, in the
// receiver.
void FavoriteGroupItem::buttonClicked(bool) {
    emit contextMenu();
}

void FavoriteGroupItem::mousePressEvent(QMouseEvent* event) {
    m_pressPos = event->pos();
}

// The positions must match exactly: a press at (10, 12) released at (11, 12) is no click.
void FavoriteGroupItem::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && event->pos() == m_pressPos)
        emit clicked();
}

// The state handed to the background drawing is what sets the selected row apart when no box is
// visible.
void FavoriteGroupItem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawStyledBackground(this, painter, isChecked() ? QStyle::State_On : QStyle::State_Off);
}
