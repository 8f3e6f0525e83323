// A test fixture holding one real page view over a PDF, offscreen: the temporary folder, the
// host, the parent window, the engine's event router, and the view's clean-up after each test.
#pragma once

#include "enginerouter.h"
#include "testhost.h"
#include "viewtestsupport.h"

#include "foundation/files/engineopen.h"
#include "pageview/render/documentrelease.h"
#include "pageview/view/pagerender.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

class SingleViewFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        router = std::make_unique<EngineRouter>();
        host.current = &window;
    }

    void TearDown() override
    {
        if (view) {
            router->remove(view);
            delete view;
        }
        QCoreApplication::processEvents();
        router.reset();
        joinDocumentCloseThreads();
    }

    // Opens path in the engine and shows it as the fixture's view, once it has its scale.
    PageRender* showView(const QString& path, QSize size)
    {
        const EngineOpen opened = openEngineDocument(path);
        EXPECT_NE(opened.document, nullptr);
        view = new PageRender(&host, nullptr, 0, &window, path, opened.document, opened.context,
                              QString());
        router->add(view, opened.document);
        view->resize(size);
        view->show();
        EXPECT_TRUE(testsupport::waitFor([this] { return view->zoomPercent() > 0; }));
        return view;
    }

    // Waits until page (1-based) has its picture at the view's zoom. Only over a picture are the
    // page's annotations painted, and they take the size of their hit zones from that paint.
    bool waitForPicture(int page = 1) { return viewtest::waitForPicture(view, page); }

    // A viewport point at (x, y) points of page (1-based).
    QPoint at(int page, double x, double y) const
    {
        const double px = view->layoutState().dpi / 72.0 * view->zoomPercent() / 100.0;
        return view->getPagePosition(page - 1, true) + QPoint(int(x * px), int(y * px));
    }

    void mouse(QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent e(type, pos, view->viewport()->mapToGlobal(pos), button, buttons, mods);
        QApplication::sendEvent(view->viewport(), &e);
    }

    void drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, mods);
        mouse(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton, mods);
        mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, mods);
        mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, mods);
    }

    QTemporaryDir dir;
    TestHost host;
    QWidget window;
    std::unique_ptr<EngineRouter> router;
    PageRender* view = nullptr;
};
