// ShowUrlForm as a window: title bar and floating close buttons, border, dragging by its own
// surface, and the events that keep the close button in place.
#include "web/showurlform.h"

#include "foundation/dialogs/buttondialog.h"
#include "web/qcefviewimpl.h"

#include <QEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>

// Keeps a separate close-button window on the top-right corner of m_frame and lets the left mouse
// button drag the form. setShowCloseButton creates the button on first use; moves, resizes and
// shows then go through placeCloseButton, and hiding the form hides the button. Closing ends in
// hideOrSignalClose: without hostWindow the form hides itself, with one it only emits a signal and
// leaves the rest to the receiver.
void ShowUrlForm::hideOrSignalClose(bool fromPage) {
    if (!hostWindow) {
        hide();
        return;
    }
    if (fromPage)
        emit clickCloseOnWeb();
    else
        emit clickFrameClosBtn();
}

// The floating button is a window of its own; it sits with its top-right corner on the page's.
void ShowUrlForm::setShowCloseButton(bool show) {
    // The wish is stored even while the form is hidden, so that showEvent can bring the button up
    // later.
    m_showCloseButton = show;
    if (show && !m_closeButton) {
        m_closeButton = new ButtonDialog(this, false);
        connect(m_closeButton, &ButtonDialog::clicked, this, [this] { hideOrSignalClose(true); });
    }
    if (m_closeButton) {
        placeCloseButton();
        m_closeButton->setVisible(m_showCloseButton && isVisible());
    }
}

void ShowUrlForm::placeCloseButton() {
    if (!m_closeButton)
        return;
    // The button is placed in screen coordinates: a corner at x 800 and a button 30 wide give x
    // 770.
    const QPoint topRight = m_frame->mapToGlobal(QPoint(m_frame->width(), 0));
    m_closeButton->setGeometry(topRight.x() - m_closeButton->width(), topRight.y(),
                               m_closeButton->width(), m_closeButton->height());
}

void ShowUrlForm::moveEvent(QMoveEvent* event) {
    placeCloseButton();
    QWidget::moveEvent(event);
}

bool ShowUrlForm::eventFilter(QObject* watched, QEvent* event) {
    // The button does not follow the host by itself. The event is only observed, never consumed.
    if (watched == hostWindow && event->type() == QEvent::Move)
        placeCloseButton();
    return QWidget::eventFilter(watched, event);
}

void ShowUrlForm::mousePressEvent(QMouseEvent* event) {
    // With the frame at (500, 300), a press at (510, 320) stores (10, 20); moving to (560, 340)
    // then puts the frame at (550, 320).
    if (event->button() == Qt::LeftButton)
        m_pressOffset = event->globalPos() - frameGeometry().topLeft();
    event->accept();
}

void ShowUrlForm::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPos() - m_pressOffset);
    event->accept();
}

void ShowUrlForm::paintEvent(QPaintEvent* event) {
    if (!m_drawBorder) {
        QWidget::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(rect(), 3, 3);
    painter.setClipPath(path);
    painter.fillPath(path, Qt::white);
    painter.setPen(QPen(QColor(0xCC, 0xCC, 0xCC), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawPath(path);
}

void ShowUrlForm::resizeEvent(QResizeEvent* event) {
    placeCloseButton();
    QWidget::resizeEvent(event);
}

void ShowUrlForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_closeButton && m_showCloseButton) {
        // Inside a host the layout settles after the show; place the button once it has.
        if (hostWindow)
            QTimer::singleShot(200, this, &ShowUrlForm::placeCloseButton);
        // Placed at once as well, so the button does not appear at an old position before the
        // timer fires.
        placeCloseButton();
        m_closeButton->show();
    }
    emit widgetShow();
}

void ShowUrlForm::hideEvent(QHideEvent* event) {
    // The button is a window of its own, so it is hidden explicitly; m_showCloseButton stays set
    // for the next show.
    QWidget::hideEvent(event);
    if (m_closeButton)
        m_closeButton->hide();
    emit widgetHidden();
}

void ShowUrlForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ParentChange)
        emit parentChange();
    QWidget::changeEvent(event);
}
