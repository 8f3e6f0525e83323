// An X server of a benchmark's own (Xvfb, 1920x1080, 24 bits, no TCP) with a window manager
// (openbox) that maximises every window as it is mapped, for the benchmarks that run whole
// programs on a display. Needs Xvfb and openbox on the PATH; display() stays empty when the server
// does not start. Ends both when it goes.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

namespace bench {

class MaximisingDisplay {
public:
    static constexpr int kDisplayDeadlineMs = 60000;

    MaximisingDisplay() {
        const QString config = m_folder.filePath(QStringLiteral("rc.xml"));
        QFile rc(config);
        if (!rc.open(QIODevice::WriteOnly))
            return;
        rc.write("<?xml version=\"1.0\"?>\n<openbox_config xmlns=\"http://openbox.org/3.4/rc\">"
                 "<applications><application class=\"*\" type=\"normal\">"
                 "<maximized>yes</maximized></application></applications></openbox_config>\n");
        rc.close();
        // The server writes its display number to the descriptor when it is ready.
        m_server.setProcessChannelMode(QProcess::SeparateChannels);
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1920x1080x24"),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_server.waitForStarted(kDisplayDeadlineMs))
            return;
        QByteArray number;
        while (!number.contains('\n') && m_server.waitForReadyRead(kDisplayDeadlineMs))
            number += m_server.readAllStandardOutput();
        if (number.trimmed().isEmpty())
            return;
        m_display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        m_manager.setProcessEnvironment(env);
        m_manager.start(QStringLiteral("openbox"), {QStringLiteral("--config-file"), config});
        // Ready once it has claimed the screen.
        for (int i = 0; i < 600 && !managerReady(); ++i)
            QThread::msleep(50);
    }
    ~MaximisingDisplay() {
        for (QProcess* p : {&m_manager, &m_server}) {
            p->terminate();
            if (!p->waitForFinished(10000))
                p->kill();
            p->waitForFinished(10000);
        }
    }
    QString display() const { return m_display; }

private:
    bool managerReady() const {
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral("xprop"),
                    {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        probe.waitForFinished(10000);
        return probe.readAllStandardOutput().contains("window id");
    }

    QTemporaryDir m_folder;
    QProcess m_server;
    QProcess m_manager;
    QString m_display;
};

} // namespace bench
