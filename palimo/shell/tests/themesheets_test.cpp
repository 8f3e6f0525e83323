#include "shownmainwindow.h"

#include "annotations/notelist/notelistwidget.h"
#include "annotations/widgets/notesetupsimple.h"
#include "document/attachments/attachlistwidget.h"
#include "document/catalog/catalogwidget.h"
#include "document/mdichildleftsidewidget.h"
#include "foundation/widgets/themehelper.h"
#include "readingaids/info/auxreadwidget.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>

#include <memory>
#include <vector>

// The theme sheets name some ancestors by class and name (HomeTab#hometab QWidget), which
// matches the same widgets as QWidget#hometab QWidget only while every widget of that name is of
// that class. Each such ancestor in both sheets names widgets the program makes (the main
// window with its home tab, the panels of a document window), all of that class.
using ThemeSheets = ShownMainWindow;
TEST_F(ThemeSheets, NameEachAncestorByTheClassOfTheWidgetsSoNamed) {
    std::vector<std::unique_ptr<QWidget>> panels;
    panels.emplace_back(new CatalogWidget);
    panels.emplace_back(new NotelistWidget);
    panels.emplace_back(new AttachListWidget);
    panels.emplace_back(new MdiChildLeftSideWidget);
    panels.emplace_back(new NoteSetupSimple(nullptr, 0xF));
    panels.emplace_back(new AuxReadWidget);
    ASSERT_NE(window.homeTab(), nullptr);

    ThemeHelper::initResources();
    const QRegularExpression ancestor(
        QStringLiteral(R"((?<![\w#.:-])([A-PR-Z][A-Za-z0-9]*)#([A-Za-z0-9_]+)\s*[\s>]\s*[A-Za-z#.*])"));
    int pairs = 0;
    for (const QString sheet : {QStringLiteral(":/qss/theme_light.qss"),
                                QStringLiteral(":/qss/theme_dark.qss")}) {
        QFile file(sheet);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << sheet.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = ancestor.globalMatch(text); match.hasNext();) {
            const QRegularExpressionMatch pair = match.next();
            const QByteArray className = pair.captured(1).toLatin1();
            const QString name = pair.captured(2);
            SCOPED_TRACE(sheet.toStdString() + ": " + pair.captured(0).toStdString());
            ++pairs;
            int named = 0;
            for (QWidget* widget : QApplication::allWidgets()) {
                if (widget->objectName() != name)
                    continue;
                ++named;
                EXPECT_TRUE(widget->inherits(className.constData()))
                    << "named so, of class " << widget->metaObject()->className();
            }
            EXPECT_GT(named, 0) << "no widget is named so";
        }
    }
    EXPECT_GT(pairs, 0);
}
