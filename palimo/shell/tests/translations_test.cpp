// The Chinese translations the start-up installs reach the web views' own menus.
#include "shell/start/winmain.h"
#include "realbrowser.h"

#include <QAction>
#include <QCoreApplication>
#include <QTranslator>
#include <QWebEnginePage>

#include <gtest/gtest.h>

TEST(Translations, TheWebViewsContextMenuIsChinese) {
    ASSERT_NE(testsupport::realBrowser(), nullptr);
    // The result stays in a variable to the end of the test: a QTranslator that is destroyed is
    // taken out of the application, and its texts go with it.
    const auto translators = installTranslations();
    // The page is made after the translators are installed, because a web action takes its text
    // when it is created and a later translator does not change it.
    QWebEnginePage page;
    const struct {
        QWebEnginePage::WebAction action;
        const char* text;
    } cases[] = {
        {QWebEnginePage::Back, "后退"},
        {QWebEnginePage::Forward, "前进"},
        {QWebEnginePage::Reload, "重新加载"},
        {QWebEnginePage::Copy, "复制"},
        {QWebEnginePage::SelectAll, "全选"},
        {QWebEnginePage::ViewSource, "查看网页源代码"},
        {QWebEnginePage::Stop, "停止"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(page.action(c.action)->text(), QString::fromUtf8(c.text));
    // Qt's own texts come with the others.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
}
