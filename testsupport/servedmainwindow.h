// Starts the reader's main window for tests that open documents: the service settings point at
// the services stand-in (which answers the probe and the usage events), the shared recent-file
// list is emptied, and the window is shown once its initialisation step has run. Header-only,
// for test programs that link palimo_core.
#pragma once

#include "eventwait.h"
#include "fakeservices.h"
#include "foundation/data/publicdatabase.h"
#include "foundation/data/sqlitehelp.h"
#include "shell/window/mainwindow.h"

#include <QSettings>
#include <QSignalSpy>
#include <QSqlQuery>

#include <memory>

namespace testsupport {

// Fresh settings whose service addresses lead to the stand-in, which answers the probe and the
// usage events an open sends.
inline void startServices(FakeServices& services)
{
    QSettings settings;
    settings.clear();
    settings.setValue(QStringLiteral("Services/appService"), services.baseUrl());
    settings.setValue(QStringLiteral("Services/probeSite"), services.baseUrl());
    services.route("GET", "/", FakeReply::text("ok"));
    services.route("POST", "/vozod/embeddingpoint/collect", FakeReply::json("{}"));
}

// The window, or null when its initialisation never finished.
inline std::unique_ptr<MainWindow> startServedMainWindow(FakeServices& services)
{
    startServices(services);
    auto window = std::make_unique<MainWindow>();
    // The tests share one database: no recent file of an earlier test.
    QSqlQuery(window->publicDatabase()->sqliteHelp()->database()).exec("delete from recent_files");
    QSignalSpy initialised(window.get(), &MainWindow::initialised);
    if (!waitForSignals(initialised))
        return nullptr;
    window->show();
    return window;
}

} // namespace testsupport
