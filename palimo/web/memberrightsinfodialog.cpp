#include "web/memberrightsinfodialog.h"

#include "foundation/dialogs/dialogseam.h"
#include "foundation/widgets/frame/decoratedtitlebar.h"
#include "foundation/widgets/frame/screenhelpers.h"
#include "web/bridgehost.h"
#include "web/showurlform.h"
#include "web/webresources.h"

#include <QCloseEvent>
#include <QFile>
#include <QLoggingCategory>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>

Q_DECLARE_LOGGING_CATEGORY(lcWebForm)

MemberRightsInfoDialog::MemberRightsInfoDialog(QWidget* parent) : QDialog(parent) {
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MemberRightsInfoDialog"));
    resize(400, 300);
    setWindowTitle(tr("Dialog"));
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_form = new ShowUrlForm(this, false, false, QSize(10, 10), true);
    layout->addWidget(m_form, 1);
    m_form->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(m_form, &ShowUrlForm::requestSetParentDlgWH, this,
            &MemberRightsInfoDialog::responseSetShowUrlWH);
    connect(m_form, &ShowUrlForm::sigLoadEnd, this, &MemberRightsInfoDialog::onWebLoadEnd);
    connect(m_form, &ShowUrlForm::transmitInvokeMethod, this,
            [this](int browserId, qlonglong frameId, QString method, QVariantList arguments) {
                emit transmitInvokeMethod(browserId, frameId, method, arguments);
            });
    setLayout(layout);
    // Its own title bar in both themes: closed by a button of its own where no window manager
    // draws a frame.
    attachOwnTitleBar(*this);
}

void MemberRightsInfoDialog::setUrl(const QString& url) {
    m_url = url;
    if (m_form)
        m_form->openUrl(url, false, QString(), false);
}

void MemberRightsInfoDialog::setWindowFlagsForUse() {
    // A window of its own again (a new parent makes it a child), under its own title bar.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
}

void MemberRightsInfoDialog::attachToParent(QWidget* parent) {
    setParent(parent);
    setWindowFlagsForUse();
}

int MemberRightsInfoDialog::runModal() {
    m_runningModal = true;
    const int result = DialogSeam::exec(this);
    m_runningModal = false;
    return result;
}

void MemberRightsInfoDialog::runModalSoon() {
    if (m_runDue || m_runningModal)
        return;
    m_runDue = true;
    QTimer::singleShot(0, this, [this] {
        m_runDue = false;
        if (!m_runningModal)
            runModal();
    });
}

void MemberRightsInfoDialog::responseSetShowUrlWH(int width, int height) {
    m_form->setMinimumSize(width, height);
    // The page's room and what stands around it (the title bar, the border), 10 pixels to spare
    // on each side the page sized. A hidden dialog's layouts hear of no size change until it
    // shows: each one from the page up is told here.
    for (QWidget* w = m_form; w != this && w->parentWidget(); w = w->parentWidget()) {
        w->updateGeometry();
        if (QLayout* holder = w->parentWidget()->layout())
            holder->invalidate();
    }
    const QSize size =
        layout()->totalMinimumSize() + QSize(width > 0 ? 10 : 0, height > 0 ? 10 : 0);
    resize(size);
    QWidget* anchor = parentWidget() ? parentWidget() : programMainWindow();
    if (!anchor)
        return;
    QRect target(0, 0, size.width(), size.height());
    target.moveCenter(getGlobalWidgetRect(anchor).center());
    setGeometry(target);
}

void MemberRightsInfoDialog::onWebLoadEnd() {
    if (QUrlQuery(QUrl(m_form->url())).queryItemValue(QStringLiteral("ownResize")) !=
        QLatin1String("1"))
        return;
    m_form->show();
    ensureWebResources();
    QFile file(QStringLiteral(":/js/js/zek_auto_size.js"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCWarning(lcWebForm) << "无法打开 JS 文件";
        return;
    }
    // The file is a function expression; the page host is one level below this dialog.
    m_form->runJavaScript(QLatin1Char('(') + QString::fromUtf8(file.readAll()) +
                          QStringLiteral(")(1);"));
}

void MemberRightsInfoDialog::reject() {
    close();
}

void MemberRightsInfoDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
    emit requestClose();
    setParent(programMainWindow());
    setWindowFlagsForUse();
}
