/*
 * Hosts a web page and a loading label in one layout and shows one of them at a time, switched by
 * the page host's load signals. Login changes from the main window go to the page as script
 * messages, and the page's history calls go the other way, into answerDownloadHistory. The
 * constructor makes all connections before it opens the address, so the first load already passes
 * through them.
 */
#include "web/home/mydownloadform.h"

#include "foundation/process/appenvironment.h"
#include "foundation/widgets/notices/shownmovie.h"
#include "foundation/widgets/themehelper.h"
#include "shell/window/mainwindow.h"
#include "web/showurlform.h"

#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

MyDownloadForm::MyDownloadForm(QWidget* parent)
    : QWidget(parent), m_showUrlForm(new ShowUrlForm(this, false, false, QSize(10, 10), true)),
      m_loadingLabel(new QLabel(QStringLiteral("loadingForm"))) {
    setAttribute(Qt::WA_StyledBackground);
    m_showUrlForm->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_showUrlForm->hide();

    auto* movie = new QMovie(ThemeHelper::picPath() + QStringLiteral("autofixLoading.gif"),
                             QByteArray(), m_loadingLabel);
    m_loadingLabel->setMovie(movie);
    m_loadingLabel->setGeometry(QRect(QPoint(0, 0), movie->currentPixmap().size()));

    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_showUrlForm);
    layout->addWidget(m_loadingLabel, 0, Qt::AlignCenter);
    // The movie runs only while the label is visible, so it rests behind a loaded page.
    shownmovie::playWhileShown(m_loadingLabel, movie);
    setLayout(layout);

    connect(m_showUrlForm, &ShowUrlForm::sigLoadStart, this, [this] {
        m_showUrlForm->hide();
        m_loadingLabel->show();
    });
    connect(m_showUrlForm, &ShowUrlForm::sigLoadEnd, this, [this] {
        m_showUrlForm->show();
        m_loadingLabel->hide();
    });
    // Without a main window of this type the form still works, but the page hears no login
    // changes.
    if (auto* main = qobject_cast<MainWindow*>(MainWindow::instance())) {
        connect(main, &MainWindow::uidValid, this, [this](bool isLogin) {
            emit m_showUrlForm->sigSendMessageToJS(QStringLiteral("toZekloginStateChanged"),
                                                   loginStateMessage(isLogin));
        });
    }
    connect(m_showUrlForm, &ShowUrlForm::transmitInvokeMethod, this,
            [this](int, qlonglong, const QString& method, const QVariantList& arguments) {
                // The first argument is the period and the last the callback name; a call with
                // fewer than two is ignored, as one value would serve as both.
                if (method == QLatin1String("zekGetDownloadHistory") && arguments.size() >= 2)
                    answerDownloadHistory(arguments.first().toString(),
                                          arguments.last().toString());
            });
    setWindowState(Qt::WindowMaximized);
    m_showUrlForm->setLoadWhenShown(this); // the page stays hidden until it has loaded
    m_showUrlForm->openUrl(AppEnvironment::instance().startPageUrl() +
                               QStringLiteral("#/download"),
                           false, QString(), false);
}

// The result is an object literal, so a login gives "login":1 and a logout "login":0.
QString MyDownloadForm::loginStateMessage(bool isLogin) {
    return QStringLiteral("\n        {\n            \"login\":%1\n        }").arg(isLogin ? 1 : 0);
}
