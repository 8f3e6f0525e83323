// A real page view over a generated PDF, offscreen, for the annotation tests that need one.
#pragma once

#include "enginerouter.h"
#include "testhost.h"
#include "viewtestsupport.h"

#include "foundation/files/engineopen.h"
#include "pageview/render/documentrelease.h"
#include "pageview/view/pagerender.h"

#include <pdffixture.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class NoteViewFixture : public ::testing::Test {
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

    // pages of 595 x 842 points.
    PageRender* openView(int pages, QSize size = QSize(600, 500))
    {
        testsupport::PdfFixture f;
        for (int i = 0; i < pages; ++i)
            f.addPage(595, 842);
        const QString path = dir.filePath("notes.pdf");
        f.save(path.toStdString());
        const EngineOpen opened = openEngineDocument(path);
        EXPECT_NE(opened.document, nullptr);
        view = new PageRender(&host, nullptr, 0, &window, path, opened.document, opened.context,
                              QString());
        router->add(view, opened.document);
        view->resize(size);
        view->show();
        EXPECT_TRUE(viewtest::waitUntil([this] { return view->zoomPercent() > 0; }, 10000));
        return view;
    }

    QTemporaryDir dir;
    TestHost host;
    QWidget window;
    std::unique_ptr<EngineRouter> router;
    PageRender* view = nullptr;
};
