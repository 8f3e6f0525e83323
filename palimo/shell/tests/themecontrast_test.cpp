// Every surface readable in both themes, switched as a user switches them (the settings page's
// appearance choice, then back to the document): the texts of the find panel, the note list,
// Qt's file dialog, the print dialog, the picture reader, the home tab, the ribbon's 服务 tab
// and the tab menu stand at least 4.5:1 against their grounds, their pictures are drawn, and
// the start page (a web page) follows the switch without being loaded again. 文档信息's
// captions and headers, 提取页面's range example and placeholder and the title bar's 更新 are
// read as any text. The close buttons' × (the word
// pop-up's, the print dialog's), the unchecked boxes' frames and radio buttons' rings stand out
// as a text would, the 最近 page's search placeholder too, a disabled control (the print
// dialog's 确定 without a printer, its page-range field) is greyed. What is not text stands out
// 3:1: a browser tab's ×, the selected page's frame in the 页面 grid, the enabled 上传到云 icon.
#include "documentwindowfixture.h"

#include "contrast.h"
#include "dialoganswers.h"
#include "realbrowser.h"
#include "ribbonpress.h"

#include "annotations/notelist/notelistwidget.h"
#include "document/mdichildleftsidewidget.h"
#include "document/thumbnails/lazyloadlistwidget.h"
#include "foundation/files/pagerange.h"
#include "foundation/widgets/themehelper.h"
#include "home/hometab.h"
#include "home/recentform.h"
#include "home/startform.h"
#include "print/printerseam.h"
#include "print/tests/printfixture.h"
#include "readingaids/info/auxreadwidget.h"
#include "readingaids/popup/pinabletranslateform.h"
#include "saribbonbar.h"
#include "search/find/contentfinder.h"
#include "search/find/searchdialog.h"
#include "search/pictures/customlabel.h"
#include "search/pictures/piclistwidget.h"
#include "search/pictures/picreadwidget.h"
#include "shell/settings/settingdialog.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"
#include "tools/merge/mergedocumentdialog.h"
#include "web/browser/browsermanager.h"
#include "web/browser/browserwindow.h"
#include "web/browser/tabwidget.h"
#include "web/qcefviewimpl.h"
#include "web/showurlform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <functional>

namespace {

using testsupport::contrastRatio;
using testsupport::inkPixels;

constexpr double kTextContrast = 4.5;
// What is not text (a control's glyph, a frame, a state's icon) stands out at least this much.
constexpr double kControlContrast = 3.0;
// A picture stands out from its ground where this many of its pixels do by 3:1 or more.
constexpr int kPictureInk = 12;
// An enabled control's text stands out at least this many times as far as a disabled one's.
constexpr double kDisabledDimming = 2.0;

// One text to measure: show(true) puts it on its widget, show(false) takes it away. ground says
// what it is measured against (a combo box draws its text on a gradient).
struct Surface {
    QString name;
    QWidget* widget;
    std::function<void(bool)> show;
    testsupport::TextGround ground = testsupport::TextGround::Common;
};

Surface textOf(const QString& name, QLineEdit* edit, const QString& text) {
    return {name, edit, [edit, text](bool on) { edit->setText(on ? text : QString()); }};
}
Surface textOf(const QString& name, QAbstractButton* button) {
    const QString text = button->text();
    return {name, button, [button, text](bool on) { button->setText(on ? text : QString()); }};
}
Surface textOf(const QString& name, QLabel* label) {
    const QString text = label->text();
    return {name, label, [label, text](bool on) { label->setText(on ? text : QString()); }};
}
// A text box's placeholder, the box left empty.
Surface placeholderOf(const QString& name, QLineEdit* edit) {
    const QString placeholder = edit->placeholderText();
    return {name, edit, [edit, placeholder](bool on) {
                edit->setPlaceholderText(on ? placeholder : QString());
            }};
}
// A combo box's shown entry, or its placeholder when it has none, against the lightest and the
// darkest of the box's gradient alike.
Surface textOf(const QString& name, QComboBox* combo) {
    if (combo->currentIndex() < 0) {
        const QString placeholder = combo->placeholderText();
        return {name, combo,
                [combo, placeholder](bool on) {
                    combo->setPlaceholderText(on ? placeholder : QString());
                },
                testsupport::TextGround::Closest};
    }
    const int index = combo->currentIndex();
    return {name, combo, [combo, index](bool on) { combo->setCurrentIndex(on ? index : -1); },
            testsupport::TextGround::Closest};
}

// What the user sees of widget: its window's picture where it stands, with whatever the widget
// lets show through from behind.
QImage seen(QWidget* widget) {
    QWidget* window = widget->window();
    return window->grab(QRect(widget->mapTo(window, QPoint()), widget->size())).toImage();
}

double measure(const Surface& s) {
    // A text box's caret moves with its text and would count as text.
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    s.show(true);
    const QImage with = seen(s.widget);
    s.show(false);
    const QImage without = seen(s.widget);
    s.show(true);
    return testsupport::drawnTextContrast(with, without, s.ground);
}

// "rgb(r, g, b)" as the page's computed style gives it.
QColor cssColour(const QString& text) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("(\\d+), (\\d+), (\\d+)")).match(text);
    return m.hasMatch()
               ? QColor(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt())
               : QColor();
}

class ThemeContrast : public DocumentWindowTest {
protected:
    void SetUp() override {
        testsupport::realBrowser(); // before the window: its home tab's pages are web pages
        DocumentWindowTest::SetUp();
    }
    void TearDown() override {
        PrinterSeam::setBackend(nullptr);
        DocumentWindowTest::TearDown();
    }

    void expectReadable(const QList<Surface>& surfaces, const char* theme) {
        for (const Surface& s : surfaces) {
            ASSERT_TRUE(s.widget) << s.name.toStdString();
            EXPECT_GE(measure(s), kTextContrast) << theme << ": " << s.name.toStdString();
        }
    }
    void expectDrawn(const QString& name, const QImage& picture, const char* theme) {
        EXPECT_GE(inkPixels(picture, QRect(), 3.0), kPictureInk)
            << theme << ": " << name.toStdString();
    }

    // A button that shows only a glyph (a close button's ×): its strokes against the ground
    // around them, as a text's.
    void expectGlyphReadable(const QString& name, QWidget* button, const char* theme) {
        ASSERT_TRUE(button) << name.toStdString();
        EXPECT_GE(testsupport::regionTextContrast(seen(button)), kTextContrast)
            << theme << ": " << name.toStdString();
    }
    // Where a check box or a radio button draws its box or ring.
    static QRect indicatorOf(QAbstractButton* button) {
        QStyleOptionButton option;
        option.initFrom(button);
        return button->style()->subElementRect(qobject_cast<QRadioButton*>(button)
                                                   ? QStyle::SE_RadioButtonIndicator
                                                   : QStyle::SE_CheckBoxIndicator,
                                               &option, button);
    }
    static void clickIndicator(QAbstractButton* button) {
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, indicatorOf(button).center());
    }
    // An unchecked check box's frame or radio button's ring against the ground it stands on.
    void expectBoxFramed(const QString& name, QAbstractButton* box, const char* theme) {
        ASSERT_TRUE(box) << name.toStdString();
        ASSERT_FALSE(box->isChecked()) << name.toStdString();
        const QImage shot = seen(box);
        EXPECT_GE(testsupport::standOut(shot, indicatorOf(box), testsupport::commonColour(shot)),
                  kTextContrast)
            << theme << ": " << name.toStdString() << "'s frame";
    }
    // A disabled control looks disabled: its text stands out from its ground clearly less than
    // the same kind of control's text does enabled, which is readable.
    void expectGreyed(const QString& name, double greyed, double enabled, const char* theme) {
        EXPECT_GE(enabled, kTextContrast) << theme << ": " << name.toStdString() << ", enabled";
        EXPECT_GE(enabled, kDisabledDimming * greyed)
            << theme << ": " << name.toStdString() << " greyed at " << greyed
            << ":1, enabled at " << enabled << ":1";
    }

    QList<Surface> findPanel(const char* theme) {
        if (!actions().searchAct->isChecked())
            EXPECT_TRUE(testsupport::pressRibbonButton(*window, actions().searchAct));
        SearchDialog* find = window->searchDialog();
        auto* input = find->findChild<QLineEdit*>("lineEdit");
        input->clear();
        QTest::keyClicks(input, "paper");
        QSignalSpy finished(find->finder(), &ContentFinder::searchFinishSignal);
        QTest::keyClick(input, Qt::Key_Return);
        EXPECT_TRUE(testsupport::waitForSignals(finished));
        EXPECT_TRUE(testsupport::waitFor([find] { return !find->isSearching(); }));
        // The hit's own colour against the list row it stands in.
        auto* table = find->findChild<QTableWidget*>("tableWidget");
        auto* hit = table && table->rowCount() > 0
                        ? qobject_cast<QLabel*>(table->cellWidget(0, 0)) : nullptr;
        EXPECT_TRUE(hit) << theme;
        if (hit) {
            const QColor red(QRegularExpression(QStringLiteral("color=(#[0-9A-Fa-f]{6})"))
                                 .match(hit->text()).captured(1));
            const QColor row = testsupport::commonColour(seen(hit));
            EXPECT_GE(contrastRatio(red, row), kTextContrast) << theme << ": hit words";
        }
        expectDrawn("find close", seen(find->findChild<QPushButton*>("pushButton_close")), theme);
        expectBoxFramed("区分大小写", find->findChild<QCheckBox*>("checkBox"), theme);
        expectBoxFramed("区分全半角", find->findChild<QCheckBox*>("checkBox_2"), theme);
        QToolButton* clear = input->findChild<QToolButton*>();
        EXPECT_TRUE(clear && clear->isVisible()) << theme;
        if (clear)
            expectDrawn("find field's clear", seen(clear), theme);
        return {textOf("find field", input, "paper"),
                textOf("find button", find->findChild<QPushButton*>("pushButton_search")),
                textOf("find scope", find->findChild<QComboBox*>("comboBox"))};
    }

    QList<Surface> noteRow(PageRender* view) {
        MdiChild* document = window->activeMdiChild();
        NotelistWidget* list = document->notelistWidget();
        if (list->findChildren<QLineEdit*>("line_desc").isEmpty()) {
            EXPECT_TRUE(testsupport::pressRibbonButton(*window, actions().rectangleAct));
            QWidget* viewport = view->viewport();
            QTest::mousePress(viewport, Qt::LeftButton, {}, viewportPoint(view, 1, 40, 120));
            QMouseEvent move(QEvent::MouseMove, viewportPoint(view, 1, 120, 160), Qt::LeftButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, viewportPoint(view, 1, 120, 160));
        }
        // The note list shows beside the page once its strip button is pressed.
        auto* strip = document->findChild<QPushButton*>("mdi_left_note");
        EXPECT_TRUE(strip) << "the note list's strip button";
        if (strip && !list->isVisible())
            QTest::mouseClick(strip, Qt::LeftButton);
        EXPECT_TRUE(testsupport::waitFor([list] { return list->isVisible(); }));
        const QList<QLineEdit*> rows = list->findChildren<QLineEdit*>("line_desc");
        EXPECT_FALSE(rows.isEmpty());
        if (rows.isEmpty())
            return {};
        return {textOf("note row's text box", rows.first(), "A note on the method")};
    }

    // The word pop-up, as the word-translation tool opens it on a word dragged over.
    void expectWordPopupReadable(PageRender* view, const char* theme) {
        ASSERT_TRUE(testsupport::pressRibbonButton(*window, actions().wordTranslateAct));
        QWidget* viewport = view->viewport();
        const QPoint from = viewportPoint(view, 1, 35, 45), to = viewportPoint(view, 1, 200, 65);
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
        PinableTranslateForm* popup = nullptr;
        ASSERT_TRUE(testsupport::waitFor([&] {
            popup = PinableTranslateForm::existing();
            return popup && popup->isVisible();
        })) << theme;
        expectGlyphReadable("word pop-up's ×", popup->closeButton(), theme);
        // Its text once the look-up has answered: the translation, or the message why there is
        // none.
        QWidget* answer = nullptr;
        ASSERT_TRUE(testsupport::waitFor([&] {
            QTextEdit* content = popup->contentTextEdit();
            if (content->isVisible() && !content->toPlainText().trimmed().isEmpty())
                answer = content->viewport();
            for (QLabel* label : popup->findChildren<QLabel*>())
                if (label->isVisible() && label->text().contains(QStringLiteral("失败")))
                    answer = label;
            return answer != nullptr;
        })) << theme;
        expectGlyphReadable("word pop-up's answer", answer, theme);
        QTest::mouseClick(popup->closeButton(), Qt::LeftButton);
        EXPECT_FALSE(popup->isVisible()) << theme;
        EXPECT_TRUE(testsupport::pressRibbonButton(*window, actions().handAct));
    }

    // The 最近 page's search box (a web page's): its placeholder as drawn, against the box's
    // ground, from two pictures of the box, with and without the placeholder.
    void expectRecentSearchReadable(int theme, const char* name) {
        showHome();
        auto* button = window->homeTab()->findChild<QPushButton*>("my_recent");
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        auto* recent = qobject_cast<RecentForm*>(window->homeTab()->page("recent_form"));
        ASSERT_TRUE(recent && recent->isVisible()) << name;
        QCefView* page = recent->pageView()->view();
        const QString box = QStringLiteral("document.querySelector('.recent-view input')");
        ASSERT_TRUE(pageSays(page, "String(!!" + box + ")", "true")) << name;
        ASSERT_TRUE(pageSays(page, "String(document.body.classList.contains('dark'))",
                             theme == 2 ? "true" : "false"))
            << name;
        const QStringList place =
            testsupport::pageValue(page, QStringLiteral("(function (r) { return [r.left, r.top, "
                                                        "r.width, r.height].join(','); })(%1."
                                                        "getBoundingClientRect())")
                                             .arg(box))
                .split(',');
        ASSERT_EQ(place.size(), 4) << name;
        const QRect area(place[0].toDouble(), place[1].toDouble(), place[2].toDouble(),
                         place[3].toDouble());
        const QColor ground = cssColour(
            testsupport::pageValue(page, "getComputedStyle(" + box + ").backgroundColor"));
        // The page paints a while after a change: each picture is waited for, the first until
        // the box shows the theme's ground and a placeholder on it.
        const auto picture = [&] { return page->grab().toImage().copy(area); };
        QImage with, without;
        EXPECT_TRUE(testsupport::waitFor([&] {
            with = picture();
            return testsupport::commonColour(with) == ground && inkPixels(with) > 0;
        })) << name << ": the box in the theme's colours";
        testsupport::pageValue(page, box + ".placeholder = ''");
        EXPECT_TRUE(testsupport::waitFor([&] {
            without = picture();
            return without != with;
        })) << name << ": the placeholder goes";
        testsupport::pageValue(page, box + ".placeholder = '搜索...'");
        EXPECT_GE(testsupport::drawnTextContrast(with, without), kTextContrast)
            << name << ": 最近's search placeholder";
        window->titleBar()->setCurrentTab(1);
    }

    QList<Surface> fileDialog(QFileDialog& files) {
        return {textOf("file name box", files.findChild<QLineEdit*>("fileNameEdit"), "paper.pdf"),
                textOf("file type box", files.findChild<QComboBox*>("fileTypeCombo")),
                textOf("file dialog label", files.findChild<QLabel*>("fileNameLabel"))};
    }

    QList<Surface> pictureReader(PicReadWidget* reader, const char* theme) {
        // A light picture as wide as the reader: the button bar lies over it, and without a
        // ground of its own its light (dark-theme) buttons vanish.
        QPixmap picture(1600, 1000);
        picture.fill(Qt::white);
        reader->showImage(dir.filePath("picture.png"), picture, 3);
        reader->resize(900, 800);
        reader->show();
        CustomLabel* label = reader->pictureLabel();
        auto* page = reader->findChild<QLabel*>("label_page");
        // The reader lays itself out again once shown.
        EXPECT_TRUE(testsupport::waitFor(
            [&] { return page->geometry().top() > label->geometry().bottom(); }));
        label->buttonBar()->show();
        for (const char* name : {"saveAs", "cpoy", "sendTo", "ocr", "print"})
            expectDrawn(QStringLiteral("picture reader's %1").arg(name),
                        seen(label->buttonBar()->findChild<QPushButton*>(name)), theme);
        return {textOf("picture reader's page", page),
                textOf("picture reader's location",
                       reader->findChild<QPushButton*>("pbt_location"))};
    }

    QList<Surface> homeAndRibbon(const char* theme) {
        showHome();
        auto* download = window->homeTab()->findChild<QPushButton*>("my_download");
        const QString text = download->text();
        download->setText(QString());
        expectDrawn("我的下载's picture", seen(download), theme);
        download->setText(text);
        QList<Surface> surfaces{textOf("我的下载", download)};
        expectReadable(surfaces, theme);
        window->titleBar()->setCurrentTab(1);
        auto* bar = window->findChild<SARibbonBar*>();
        bar->setCurrentIndex(bar->categoryPages().indexOf(
            bar->categoryByObjectName(QStringLiteral("categoryService"))));
        QApplication::processEvents();
        surfaces.clear();
        for (QToolButton* b : bar->findChildren<QToolButton*>())
            if (b->isVisible() && b->defaultAction() == actions().handAct)
                surfaces << textOf("服务's 手型", b);
        EXPECT_EQ(surfaces.size(), 1) << theme;
        return surfaces;
    }

    // The tab menu's entries are measured where they are drawn: the menu resizes with its texts.
    void expectTabMenuReadable(const char* theme) {
        window->tabBarContextMenu(0, window->mapToGlobal(QPoint(60, 60)));
        auto* menu = window->findChild<QMenu*>("tabContextMenu");
        ASSERT_TRUE(menu) << theme;
        const QImage shot = menu->grab().toImage();
        for (QAction* a : menu->actions()) {
            const QRect row = menu->actionGeometry(a);
            QRect icon = row;
            icon.setWidth(28);
            if (a->text() == QStringLiteral("关闭标签页"))
                expectDrawn("关闭标签页's ×", shot.copy(icon), theme);
            EXPECT_GE(testsupport::regionTextContrast(shot, row.adjusted(28, 0, 0, 0)),
                      kTextContrast)
                << theme << ": tab menu's " << a->text().toStdString();
        }
        menu->close();
    }

    // The home tab, through the title bar's home button.
    void showHome() {
        auto* home = window->titleBar()->findChild<QPushButton*>("btnHome");
        ASSERT_TRUE(home);
        QTest::mouseClick(home, Qt::LeftButton);
        ASSERT_TRUE(testsupport::waitFor([this] { return window->homeTab()->isVisible(); }));
    }

    // Texts of a web page, measured from the colours the page computes for them: each selector's
    // first element against the first ground behind it that is not transparent.
    void expectPageReadable(QCefView* page, const QStringList& selectors, const char* theme) {
        const QString list = QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(selectors)).toJson(QJsonDocument::Compact));
        const QString colours = testsupport::pageValue(page, QStringLiteral(R"((function () {
            function ground(e) {
                for (; e; e = e.parentElement) {
                    var c = getComputedStyle(e).backgroundColor;
                    if (c != 'rgba(0, 0, 0, 0)' && c != 'transparent') return c;
                }
                return 'rgb(255, 255, 255)';
            }
            return %1.map(function (s) {
                var e = document.querySelector(s);
                return s + '=' + (e ? getComputedStyle(e).color + '/' + ground(e) : '');
            }).join(';');
        })())").arg(list));
        const QStringList entries = colours.split(';');
        EXPECT_EQ(entries.size(), selectors.size()) << colours.toStdString();
        for (const QString& entry : entries) {
            const QStringList pair = entry.section('=', 1).split('/');
            ASSERT_EQ(pair.size(), 2) << theme << ": " << entry.toStdString();
            EXPECT_GE(contrastRatio(cssColour(pair[0]), cssColour(pair[1])), kTextContrast)
                << theme << ": " << entry.toStdString();
        }
    }
    // Waits until the page's script gives expected.
    static bool pageSays(QCefView* page, const QString& script, const QString& expected) {
        return testsupport::waitForPageValue(page, script, [&](const QString& v) {
                   return v == expected;
               }) == expected;
    }

    // The start page was loaded once, before the switches: it follows each without a new load.
    void expectStartPageReadable(int theme, const char* name) {
        showHome();
        QCefView* page = startPage();
        EXPECT_TRUE(pageSays(page, "String(document.body.classList.contains('dark'))",
                             theme == 2 ? "true" : "false"))
            << name;
        expectPageReadable(page, {"select", "#searchInput", ".chip", "button", ".muted"}, name);
        window->titleBar()->setCurrentTab(1);
    }
    // The 服务 tab's web panel shows its page in the theme's colours (no service is configured
    // here: its note that none is there).
    void expectServicePanelReadable(int theme, const char* name) {
        ShowUrlForm* panel = nullptr;
        for (ShowUrlForm* form : window->findChildren<ShowUrlForm*>())
            if (form->parentWidget() && form->parentWidget()->inherits("SARibbonPannel"))
                panel = form;
        ASSERT_TRUE(panel) << name;
        QCefView* page = panel->view();
        EXPECT_TRUE(pageSays(page, "String(!!document.querySelector('#services .none') && "
                                   "document.body.classList.contains('zek-dark'))",
                             theme == 2 ? "true" : "false"))
            << name;
        expectPageReadable(page, {"#services .none"}, name);
    }
    // 文档信息, opened from the document's left strip: the captions of its 题录 and 属性 pages
    // and the page headers, each as the page it stands on shows, are read as any text.
    void expectDocumentInfoReadable(MdiChild* document, const char* theme) {
        QAbstractButton* tab = document->leftSideWidget()->tabButton(4);
        ASSERT_TRUE(tab);
        if (!tab->isChecked())
            tab->click();
        QWidget* panel = document->auxReadWidget();
        auto* title = panel->findChild<QLabel*>("label_title");
        ASSERT_TRUE(title);
        ASSERT_TRUE(testsupport::waitFor([title] { return title->isVisible(); })) << theme;
        auto* scroll = panel->findChild<QScrollArea*>("scrollArea");
        ASSERT_TRUE(scroll);
        for (const char* page : {"pbt_attr_header", "pbt_info_header"}) {
            auto* header = panel->findChild<QPushButton*>(page);
            ASSERT_TRUE(header) << page;
            QTest::mouseClick(header, Qt::LeftButton);
            for (const char* name : {"pbt_info_header", "pbt_attr_header"}) {
                auto* other = panel->findChild<QPushButton*>(name);
                scroll->ensureWidgetVisible(other);
                expectReadable({textOf(QStringLiteral("文档信息's header %1").arg(name), other)},
                               theme);
            }
            int captions = 0;
            for (QLabel* caption : panel->findChildren<QLabel*>()) {
                if (caption->property("layer").toString() != QLatin1String("1") ||
                    !caption->isVisible())
                    continue;
                scroll->ensureWidgetVisible(caption); // read where the user scrolls to it
                expectReadable({textOf(QStringLiteral("文档信息's %1 caption").arg(caption->text()),
                                       caption)},
                               theme);
                ++captions;
            }
            EXPECT_GE(captions, 7) << theme << ": " << page;
        }
    }
    // 提取页面, opened by its ribbon button with pages picked: its range example, and the
    // page-range field's placeholder both while the field is greyed (the picked pages are
    // chosen) and once 自定义页面 is chosen and the field emptied.
    void expectExtractDialogReadable(MdiChild* document, const char* theme) {
        document->setPageSubset(PageSubsetEven, getPageSubsetName(PageSubsetEven));
        auto* bar = window->findChild<SARibbonBar*>();
        const int tab = bar->currentIndex(); // the button's tab is brought up to press it
        ScopedDialogAnswers answers;
        answers.push([&](const ModalRequest& r) {
            r.dialog->show();
            QDialog* d = r.dialog;
            auto* range = d->findChild<QLineEdit*>("lineEdit_ownSetPageRange");
            EXPECT_FALSE(range->isEnabled()) << theme;
            EXPECT_TRUE(range->text().isEmpty()) << theme;
            expectReadable({textOf("提取页面's example", d->findChild<QLabel*>("label_exampleForOwnSet")),
                            placeholderOf("提取页面's greyed range field", range)},
                           theme);
            clickIndicator(d->findChild<QRadioButton*>("radioBtn_customSet"));
            EXPECT_TRUE(range->isEnabled()) << theme;
            range->clear();
            expectReadable({placeholderOf("提取页面's range field", range)}, theme);
            r.dialog->reject();
            return QVariant();
        });
        ASSERT_TRUE(testsupport::pressRibbonButton(*window, actions().extractPageAct));
        EXPECT_EQ(answers.requests().size(), 1) << theme;
        document->setPageSubset(PageSubsetNone, QString());
        bar->setCurrentIndex(tab);
        QApplication::processEvents();
    }
    // Controls and states that are not text stand out from their grounds at least 3:1: a
    // browser tab's ×, the selected page's frame in the 页面 grid and the enabled 上传到云
    // icon once the document's command states are refreshed after the switch.
    void expectControlsStandOut(PageRender* view, const char* theme) {
        emit view->updateActionsSignal(view);
        ASSERT_TRUE(actions().uploadCloudAct->isEnabled()) << theme;
        QToolButton* upload = nullptr;
        for (QToolButton* b : window->findChildren<QToolButton*>())
            if (b->isVisible() && b->defaultAction() == actions().uploadCloudAct)
                upload = b;
        ASSERT_TRUE(upload) << theme;
        EXPECT_GE(inkPixels(seen(upload), QRect(), kControlContrast), kPictureInk)
            << theme << ": 上传到云's icon";

        {
            QWidget host;
            host.resize(800, 500);
            BrowserManager browser(&host);
            BrowserWindow* web = browser.createWindow(&host);
            web->resize(800, 500);
            host.show();
            QTabBar* tabs = web->tabWidget()->tabBar();
            ASSERT_TRUE(testsupport::waitFor([&] { return tabs->isVisible(); })) << theme;
            QWidget* close = tabs->tabButton(0, QTabBar::RightSide);
            ASSERT_TRUE(close) << theme;
            EXPECT_GE(testsupport::regionTextContrast(seen(close)), kControlContrast)
                << theme << ": browser tab's ×";
        }

        MdiChild* document = window->activeMdiChild();
        clickRibbonTab(QStringLiteral("页面"));
        ASSERT_TRUE(testsupport::waitFor([document] {
            return document->editPageList() && document->editPageList()->isVisible() &&
                   document->editPageList()->count() > 1 &&
                   !document->editPageList()->item(0)->icon().isNull();
        })) << theme;
        LazyLoadListWidget* grid = document->editPageList();
        ASSERT_GE(grid->count(), 2) << theme;
        const QRect cell = grid->visualItemRect(grid->item(0));
        // Page 2 picked, page 1 not; then page 1 picked.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualItemRect(grid->item(1)).center());
        ASSERT_FALSE(grid->item(0)->isSelected()) << theme;
        const QImage without = seen(grid->viewport()).copy(cell);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_TRUE(grid->item(0)->isSelected()) << theme;
        const QImage with = seen(grid->viewport()).copy(cell);
        // The frame's colour: what the selection changed most often; the ground: the cell's.
        QHash<QRgb, int> changed;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                if (with.pixel(x, y) != without.pixel(x, y))
                    ++changed[with.pixel(x, y)];
        ASSERT_FALSE(changed.isEmpty()) << theme << ": no frame drawn";
        QRgb frame = changed.cbegin().key();
        for (auto it = changed.cbegin(); it != changed.cend(); ++it)
            if (it.value() > changed.value(frame))
                frame = it.key();
        EXPECT_GE(contrastRatio(QColor::fromRgb(frame), QColor::fromRgb(without.pixel(1, 1))),
                  kControlContrast)
            << theme << ": the selected page's frame in the 页面 grid";
        clickRibbonTab(QStringLiteral("主页"));
    }
    QCefView* startPage() const {
        auto* start = qobject_cast<StartForm*>(window->homeTab()->page("start_form"));
        return start ? start->pageView()->view() : nullptr;
    }
};

TEST_F(ThemeContrast, EveryTextAndPictureStandsOutInBothThemes) {
    PageRender* view = open(makePdf("theme.pdf", 2));
    ASSERT_TRUE(view);
    MdiChild* document = window->activeMdiChild();
    // The test shows the picture reader itself, not through the list's read button, which gives
    // it the title bar of the theme in force as it shows it: the list (and its reader) is made
    // here, in the light theme the test starts in.
    PicReadWidget* reader = document->piclistWidget()->reader();
    // The start page loads once, in the light theme; every later switch reaches it live.
    switchTheme(1);
    showHome();
    ASSERT_TRUE(startPage());
    ASSERT_TRUE(pageSays(startPage(), "String(!!document.querySelector('.start-view'))", "true"));
    window->titleBar()->setCurrentTab(1);

    for (int theme : {2, 1}) {
        SCOPED_TRACE(theme == 2 ? "dark" : "light");
        const char* name = theme == 2 ? "dark" : "light";
        switchTheme(theme);
        expectReadable(findPanel(name), name);
        expectReadable(noteRow(view), name);
        expectWordPopupReadable(view, name);
        expectReadable(homeAndRibbon(name), name);
        expectServicePanelReadable(theme, name);
        expectTabMenuReadable(name);
        expectDocumentInfoReadable(document, name);
        expectExtractDialogReadable(document, name);
        {
            // 合并文档 with no file in its list yet: the hint where the list will stand.
            MergeDocumentDialog merge(window.get());
            merge.show();
            expectReadable({textOf("合并文档's empty list", merge.findChild<QLabel*>("label_empty_text"))},
                           name);
        }
        {
            // The orange OK button of the program's message boxes, white text on the brand colour.
            QPushButton ok(QStringLiteral("确定"), window.get());
            ok.setObjectName(QStringLiteral("msgOkQPushButton"));
            ok.setGeometry(20, 20, 120, 32);
            ok.show();
            expectReadable({textOf("message box OK", &ok)}, name);
        }
        {
            // The title bar's 更新, red on its tinted bar, as an update check that found a new
            // version shows it.
            TitleBarWithTab* bar = window->titleBar();
            bar->setHaveNewAppVersion(true);
            expectReadable({textOf("title bar's 更新", bar->findChild<QPushButton*>("btnUpdate"))},
                           name);
            bar->setHaveNewAppVersion(false);
        }

        QFileDialog files(window.get(), QStringLiteral("打开"), dir.path(), "PDF (*.pdf)");
        files.setOption(QFileDialog::DontUseNativeDialog);
        files.show();
        expectReadable(fileDialog(files), name);
        files.hide();

        expectReadable(pictureReader(reader, name), name);
        reader->hide();

        // The print dialog of a machine without printers, opened by its ribbon button.
        PrinterSeam::setBackend(
            std::make_shared<printtest::FakePrinters>(QList<PrinterRecord>{}, dir.path()));
        ScopedDialogAnswers answers;
        answers.push([&](const ModalRequest& r) {
            r.dialog->show();
            QDialog* d = r.dialog;
            expectReadable({textOf("no printer", d->findChild<QComboBox*>("printers")),
                            textOf("copies", d->findChild<QLineEdit*>("print_copies"), "2"),
                            textOf("colour", d->findChild<QComboBox*>("print_color")),
                            textOf("margins", d->findChild<QPushButton*>("print_setup_paper"))},
                           name);
            expectGlyphReadable("print dialog's ×", d->findChild<QPushButton*>("print_close"),
                                name);
            for (const char* box : {"print_reverse_order", "print_note", "print_auto_rotate"})
                expectBoxFramed(box, d->findChild<QCheckBox*>(box), name);
            // Every text the dialog shows is whole in its label.
            for (QLabel* label : d->findChildren<QLabel*>()) {
                if (!label->isVisible() || label->text().isEmpty())
                    continue;
                const QSize need =
                    label->wordWrap()
                        ? QSize(label->width(), label->heightForWidth(label->width()))
                        : label->sizeHint();
                EXPECT_TRUE(need.width() <= label->width() && need.height() <= label->height())
                    << name << ": " << label->text().toStdString();
            }
            // Without a printer 确定 is greyed, beside 取消; the page-range field is greyed
            // until 自定义页码范围 is chosen, and then readable.
            auto* buttons = d->findChild<QDialogButtonBox*>("button_box");
            QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
            EXPECT_FALSE(ok->isEnabled()) << name;
            expectGreyed("确定 without a printer, beside 取消", measure(textOf("确定", ok)),
                         measure(textOf("取消", buttons->button(QDialogButtonBox::Cancel))),
                         name);
            auto* range = d->findChild<QLineEdit*>("print_page_range");
            EXPECT_FALSE(range->isEnabled()) << name;
            const double greyedRange = measure(textOf("page range", range, "1-2"));
            clickIndicator(d->findChild<QRadioButton*>("print_custom_page"));
            EXPECT_TRUE(range->isEnabled()) << name;
            expectGreyed("page range", greyedRange, measure(textOf("page range", range, "1-2")),
                         name);
            // 双面打印 shows its two choices, 长边翻转 and 短边翻转: every unchecked choice
            // shown has a ring that stands out.
            clickIndicator(d->findChild<QCheckBox*>("print_duplex"));
            int radios = 0;
            for (QRadioButton* radio : d->findChildren<QRadioButton*>())
                if (radio->isVisible() && radio->isEnabled() && !radio->isChecked()) {
                    expectBoxFramed(radio->text(), radio, name);
                    ++radios;
                }
            EXPECT_TRUE(d->findChild<QRadioButton*>("print_duplex_shortedge")->isVisible());
            EXPECT_TRUE(d->findChild<QRadioButton*>("print_duplex_longedge")->isVisible());
            EXPECT_GE(radios, 2) << name;
            r.dialog->reject();
            return QVariant();
        });
        ASSERT_TRUE(testsupport::pressRibbonButton(*window, actions().printAct));
        EXPECT_EQ(answers.requests().size(), 1);
        PrinterSeam::setBackend(nullptr);

        expectStartPageReadable(theme, name);
        expectRecentSearchReadable(theme, name);
    }
}

// Switched as a user switches, from the light theme the window starts in to the dark and back.
TEST_F(ThemeContrast, ControlsAndStatesStandOutInBothThemes) {
    PageRender* view = open(makePdf("controls.pdf", 2));
    ASSERT_TRUE(view);
    switchTheme(1);
    for (const char* name : {"dark", "light"}) {
        SCOPED_TRACE(name);
        switchTheme(QString(name) == "dark" ? 2 : 1);
        expectControlsStandOut(view, name);
    }
}

} // namespace
