/*
 * Places a message box on the roomiest side of a marked spot and gives the frame the two ends of a
 * curve joining them. The constructor builds the widgets, setSpecialPath() passes the path on and
 * keeps its bounds, and showEvent() starts the placement. A spot or size changed while the dialog
 * is shown moves nothing until reAdjustModulsPos() is called again. The outer layout has no
 * margins, so dialog and frame coordinates are the same.
 */
#include "foundation/dialogs/guidpagedialog.h"

#include "foundation/dialogs/guidpageframe.h"
#include "foundation/widgets/autoresizetextedit.h"
#include "foundation/widgets/frame/translucency.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

GuidPageDialog::GuidPageDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("GuidPageDialog"));
    setWindowTitle(QStringLiteral("Dialog"));
    resize(400, 300);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* outer = new QHBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_center = new GuidPageFrame(this);
    m_center->setObjectName(QStringLiteral("centerFrame"));
    m_center->setFrameShape(QFrame::StyledPanel);
    m_center->setFrameShadow(QFrame::Raised);
    outer->addWidget(m_center);

    // The box is a child of the centre frame but in no layout, so reAdjustModulsPos() can move it
    // freely.
    m_box = new QFrame(m_center);
    m_box->setObjectName(QStringLiteral("frame"));
    m_box->setProperty("guide", true);
    m_box->setFrameShape(QFrame::StyledPanel);
    m_box->setFrameShadow(QFrame::Raised);
    m_box->setGeometry(60, 30, 200, 100);
    auto* boxLayout = new QVBoxLayout(m_box);
    boxLayout->setSpacing(2);
    boxLayout->setContentsMargins(2, 2, 2, 2);
    m_info = new AutoResizeTextEdit(m_box);
    m_info->setObjectName(QStringLiteral("textEdit_info"));
    m_info->setReadOnly(true);
    m_info->setMinimumSize(130, 20);
    m_info->setMaximumSize(300, 300);
    m_info->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_info->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_info->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    boxLayout->addWidget(m_info);
    auto* row = new QHBoxLayout;
    m_showNextTime = new QRadioButton(QStringLiteral("下次不再提示"), m_box);
    m_showNextTime->setObjectName(QStringLiteral("rbtn_showNextTime"));
    m_showNextTime->setFixedSize(100, 25);
    auto* ok = new QPushButton(QStringLiteral("好的"), m_box);
    ok->setObjectName(QStringLiteral("ptn_ok"));
    ok->setMinimumSize(25, 25);
    ok->setMaximumHeight(25);
    row->addWidget(m_showNextTime);
    row->addStretch();
    row->addWidget(ok);
    boxLayout->addLayout(row);
    // Connected by hand. The slot's name also fits the pattern of
    // QMetaObject::connectSlotsByName(), so calling that as well would run it twice per click.
    connect(ok, &QPushButton::clicked, this, &GuidPageDialog::on_ptn_ok_clicked);

    // This replaces all the flags, the dialog type among them: without a parent the dialog stays a
    // window, with one it would become a child widget inside it.
    setWindowFlags(Qt::FramelessWindowHint);
    setTranslucentWhereComposed(this);
    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_MouseTracking);
    m_showNextTime->hide();
}

void GuidPageDialog::setInfoText(const QString& text) { m_info->setText(text); }

void GuidPageDialog::setSpecialPath(QPainterPath path) {
    m_center->setSpecialPath(path);
    // The rectangle around the control points contains the whole path but can be larger than the
    // drawn shape where a curve bends. An empty path gives an empty rectangle, which means no
    // spot.
    m_spot = path.controlPointRect();
    qDebug() << "path.controlPointRect()" << m_spot;
}

void GuidPageDialog::on_ptn_ok_clicked() {
    setAttribute(Qt::WA_MouseTracking, false);
    close();
}

void GuidPageDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Placement waits for the show, as the dialog may have been resized since the constructor.
    reAdjustModulsPos();
}

void GuidPageDialog::changeEvent(QEvent* event) {
    // ActivationChange comes on losing activation too, so isActiveWindow() picks out the gain. The
    // other window is raised first and the dialog last, which keeps the dialog on top.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (m_keepRaised && !m_keepRaised->isActiveWindow())
            m_keepRaised->raise();
        raise();
    }
    QDialog::changeEvent(event);
}

void GuidPageDialog::reAdjustModulsPos() {
    // Example: in a 400 x 300 dialog with a spot at 20, 40 of 100 x 50, the spaces are 40, 280,
    // 210 and 20, so the right side wins. The area then starts at x 120, a 200 x 100 box lands at
    // 160, 100, and the curve runs from 120, 65 at the spot to 160, 149 at the box.
    const QSize S = size();
    const QRectF& q = m_spot;
    // Free space on each side, in the order ties are broken.
    const int spaces[] = {int(q.top()), int(S.width() - q.right()), int(S.height() - q.bottom()),
                          int(q.left())};
    int side = 0;
    for (int i = 1; i < 4; ++i)
        if (spaces[i] > spaces[side])
            side = i;

    QRect box = m_box->geometry();
    QRect area(QPoint(0, 0), S);
    QPoint start, end;
    // Without a spot both curve points stay at 0, 0, and the frame draws no curve between equal
    // points.
    if (q.isEmpty()) {
        box.moveCenter(area.center());
    } else {
        switch (side) {
        case 0: area.setBottom(spaces[0]); break;
        case 1: area.setLeft(int(q.right())); break;
        case 2: area.setTop(int(q.bottom())); break;
        default: area.setRight(int(q.left())); break;
        }
        box.moveCenter(area.center());
        const QPoint c = q.center().toPoint();
        switch (side) {
        case 0: start = QPoint(c.x(), int(q.top())); end = QPoint(box.center().x(), box.bottom()); break;
        case 1: start = QPoint(int(q.right()), c.y()); end = QPoint(box.left(), box.center().y()); break;
        case 2: start = QPoint(c.x(), int(q.bottom())); end = QPoint(box.center().x(), box.top()); break;
        default: start = QPoint(int(q.left()), c.y()); end = QPoint(box.right(), box.center().y()); break;
        }
    }
    m_box->setGeometry(box);
    m_center->setCurvePoints(start, end);
    qDebug() << "pStartForCurve,pEndForCurve" << start << end << box << rect();
    // setCurvePoints() only stores the points, so the repaint is requested here.
    m_center->update();
}
