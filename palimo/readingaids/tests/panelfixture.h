// A fixture for the information panel: the services stand-in behind the literature and
// application hosts, a service token, a document, its common-data and document-information
// results written by the test, and a shown panel that has received them.
#pragma once

#include "fakeservices.h"
#include "foundation/process/processstate.h"
#include "readingaids/info/auxreadwidget.h"
#include "readingaids/info/auxreadwidgetform.h"
#include "readingaidstest.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class PanelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QSettings settings;
        settings.clear();
        settings.setValue("Services/literatureHost", services.baseUrl());
        settings.setValue("Services/appService", services.baseUrl());
        settings.setValue("Services/literatureTypes", "Literature{JNLA,DSRT,MSTR,NWSP,PRCD}");
        g_strCloudAuth = "token-1";
        document = dir.filePath("paper.pdf");
        readingaidstest::writeFile(document, "%PDF-1.4\n%%EOF\n");
        result = dir.filePath("info.xml");
        common = dir.filePath("datas.xml");
    }
    void TearDown() override {
        panel.reset();
        g_strCloudAuth.clear();
    }

    // A result with the title, the authors, the abstract and the keywords given.
    void writeResult(const QString& title, const QStringList& authors = {},
                     const QString& abstract = "An abstract.",
                     const QStringList& keywords = {}) {
        QString xml = "<Extract><Title><text>" + title.toHtmlEscaped() + "</text></Title><Authors>";
        for (const QString& a : authors)
            xml += "<Author><text>" + a.toHtmlEscaped() + "</text></Author>";
        xml += "</Authors><Abstract><text>" + abstract.toHtmlEscaped() + "</text></Abstract><KeyWords>";
        for (const QString& k : keywords)
            xml += "<KeyWord><text>" + k.toHtmlEscaped() + "</text></KeyWord>";
        xml += "</KeyWords></Extract>";
        readingaidstest::writeFile(result, xml.toUtf8());
    }
    void writeCommon(bool chinese, bool scanned = false) {
        readingaidstest::writeFile(
            common, QString("<Extract><CommonDatas><fileType isScanFile=\"%1\"/>"
                            "<language isChinese=\"%2\"/></CommonDatas></Extract>")
                        .arg(scanned ? "true" : "false", chinese ? "true" : "false")
                        .toUtf8());
    }
    // The panel, shown, given the common data (when written) and the result: it refreshes and
    // looks the document up at once.
    AuxReadWidget* showPanel(int width = 320) {
        panel = std::make_unique<AuxReadWidget>();
        panel->resize(width, 900);
        panel->show();
        readingaidstest::spin(80);
        if (QFileInfo::exists(common))
            panel->setCommonDatasPath(common);
        panel->setAuxReadingData(dir.path(), result, document);
        return panel.get();
    }
    AuxReadWidgetForm& form() { return panel->form(); }

    QTemporaryDir dir;
    FakeServices services;
    QString document, result, common;
    std::unique_ptr<AuxReadWidget> panel;
};
