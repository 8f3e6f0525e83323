/*
 * Puts navigation buttons and a path line above a scrolling folder list. The buttons only forward
 * to the list, which owns the current path and both histories; the list answers each change of
 * folder with pathChanged, and that signal alone updates the path line. The form therefore keeps
 * no path of its own.
 */
#include "home/browser/computerform.h"

#include "home/browser/filelist.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

namespace {
// The name becomes the object name, by which a style sheet can select the button.
QPushButton* navigationButton(QWidget* parent, const char* name, const QString& tip) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(40, 40);
    button->setToolTip(tip);
    return button;
}
} // namespace

ComputerForm::ComputerForm(QWidget* parent) : StyleWidget(parent) {
    resize(662, 428);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    const QMargins margins = grid->contentsMargins();
    // Only the top and bottom margins are tightened; left and right keep the style's values.
    grid->setContentsMargins(margins.left(), 2, margins.right(), 2);

    auto* row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(5);
    QPushButton* backButton = navigationButton(this, "back", QStringLiteral("显示之前查看过的文件夹"));
    QPushButton* forwardButton =
        navigationButton(this, "forward", QStringLiteral("显示之前查看过的文件夹"));
    QPushButton* upButton = navigationButton(this, "back_up", QStringLiteral("返回上一级"));
    m_pathLine = new QLineEdit(this);
    m_pathLine->setObjectName(QStringLiteral("lineEdit"));
    m_pathLine->setFixedHeight(38);
    row->addWidget(backButton);
    row->addWidget(forwardButton);
    row->addWidget(upButton);
    row->addWidget(m_pathLine);
    grid->addLayout(row, 0, 0);

    auto* scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    // Lets the list follow the width of the viewport, which in turn stretches its rows.
    scrollArea->setWidgetResizable(true);
    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it.
    m_list = new FileList();
    m_list->setObjectName(QStringLiteral("file_list"));
    m_list->setGeometry(0, 0, 642, 374);
    scrollArea->setWidget(m_list);
    grid->addWidget(scrollArea, 1, 0);

    connect(upButton, &QPushButton::clicked, this, &ComputerForm::back_up);
    connect(backButton, &QPushButton::clicked, this, &ComputerForm::back);
    connect(forwardButton, &QPushButton::clicked, this, &ComputerForm::forward);
    connect(m_list, &FileList::pathChanged, this, &ComputerForm::pathChanged);
    // Must come after the connections, or the path line would miss the first pathChanged. The
    // empty path selects the default folder, and setPath leaves the histories empty.
    m_list->setPath(QString());
    m_pathLine->setReadOnly(true);
}

void ComputerForm::back_up() {
    m_list->goUp();
}

void ComputerForm::back() {
    m_list->goBack();
}

void ComputerForm::forward() {
    m_list->goForward();
}

void ComputerForm::pathChanged(QString path) {
    m_pathLine->setText(path == QLatin1String("root") ? QStringLiteral("此设备") : path);
}
