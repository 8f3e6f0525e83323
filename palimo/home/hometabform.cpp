/*
 * Creates the home tab's widgets as a list of closures, so that the caller can run them in one go
 * or spread them over time. Each closure stores what it builds in the form's members, and later
 * ones use those members as parents and layouts, so the order is fixed. The column comes first,
 * then the page area, then one page per step, and the last step puts the page area into the outer
 * layout and sets the texts. Object names given here are the keys by which the home tab later
 * finds pages and buttons.
 */
#include "home/hometabform.h"

#include "accounts/cloudform.h"
#include "foundation/dialogs/aboutform.h"
#include "home/browser/computerform.h"
#include "home/favorites/favoriteform.h"
#include "home/recentform.h"
#include "home/startform.h"
#include "readingaids/translate/hometranslateform.h"
#include "web/homepanels/advform.h"
#include "web/home/mydownloadform.h"
#include "web/showurlform.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace {
// HomeTabForm is not a QObject and has no tr of its own, so the texts are looked up under the
// fixed context "hometab". Renaming the context would lose their translations.
QString tr(const char* text) {
    return QCoreApplication::translate("hometab", text);
}

// Buttons are checkable but not exclusive among themselves: the home tab unchecks the old one when
// it switches. With plainFont the button also gives up keyboard focus, not just the default font.
QPushButton* sideButton(QWidget* parent, const char* name, bool plainFont) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumHeight(35);
    button->setCheckable(true);
    if (plainFont) {
        QFont font;
        font.setFamily(QStringLiteral("黑体"));
        font.setStyleStrategy(QFont::PreferAntialias);
        button->setFont(font);
        button->setFocusPolicy(Qt::NoFocus);
    }
    return button;
}

// Being a template, it returns the page in its own type, so the result can go straight into a
// typed member. Layout order follows call order.
template <typename Page>
Page* addPage(QVBoxLayout* layout, const char* name, Page* page) {
    page->setObjectName(QString::fromLatin1(name));
    layout->addWidget(page);
    return page;
}
} // namespace

void HomeTabForm::setupUi(QWidget* hometab) {
    for (const std::function<void()>& step : setupSteps(hometab))
        step();
}

// Nothing is built by this call; it only returns the closures. They hold the form and hometab as
// plain pointers, so both must still exist when the last step runs, and each step should run once.
std::vector<std::function<void()>> HomeTabForm::setupSteps(QWidget* hometab) {
    std::vector<std::function<void()>> steps;
    steps.push_back([this, hometab] {
        // A name the caller has already set is kept.
        if (hometab->objectName().isEmpty())
            hometab->setObjectName(QStringLiteral("hometab"));
        hometab->resize(784, 479);
        hometab->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
        hometab->setMinimumSize(624, 300);

        horizontalLayout = new QHBoxLayout(hometab);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        // The layout may not impose its own size limits, so the minimum of 624 by 300 set above
        // stays in force.
        horizontalLayout->setSizeConstraint(QLayout::SetNoConstraint);
        horizontalLayout->setContentsMargins(2, 2, 2, 2);

        widget = new QWidget(hometab);
        widget->setObjectName(QStringLiteral("widget"));
        widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        widget->setMinimumWidth(140);
        widget->setMaximumWidth(300);
        verticalLayout = new QVBoxLayout(widget);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(12);
        my_start = sideButton(widget, "my_start", false);
        my_recent = sideButton(widget, "my_recent", true);
        my_favorite = sideButton(widget, "my_favorite", true);
        my_download = sideButton(widget, "my_download", true);
        my_translate = sideButton(widget, "my_translate", false);
        my_cloud = sideButton(widget, "my_cloud", false);
        for (QPushButton* button :
             {my_start, my_recent, my_favorite, my_download, my_translate, my_cloud})
            verticalLayout->addWidget(button);
        line_2 = new QFrame(widget);
        line_2->setObjectName(QStringLiteral("line_2"));
        line_2->setFrameShape(QFrame::HLine);
        line_2->setFrameShadow(QFrame::Sunken);
        line_2->setFixedHeight(1);
        verticalLayout->addWidget(line_2);
    });
    steps.push_back([this] {
        advWidget = new ADVForm(widget);
        advWidget->setObjectName(QStringLiteral("advWidget"));
        advWidget->setMinimumHeight(100);
        // The panel is the last item added here, but not the last in the column:
        // HomeTab::finishBuild appends the common folders below it.
        verticalLayout->addWidget(advWidget);
    });
    steps.push_back([this, hometab] {
        // The column joins the outer layout before the line, and the page area joins in the last
        // step, which gives the order left to right.
        horizontalLayout->addWidget(widget);
        line = new QWidget(hometab);
        line->setObjectName(QStringLiteral("line"));
        line->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        line->setFixedWidth(1);
        horizontalLayout->addWidget(line);

        content = new QWidget(hometab);
        // The page area expands in both directions while the column stays between 140 and 300
        // wide, so extra window width goes to the pages.
        content->setObjectName(QStringLiteral("content"));
        content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        verticalLayout_2 = new QVBoxLayout(content);
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    });
    // The pages, one a step: each is a widget tree of its own, some with a web view.
    steps.push_back([this] {
        // The parent must be content itself, because HomeTab::page looks among its direct children
        // only. The same holds for every page below.
        translate_form =
            addPage(verticalLayout_2, "translate_form", new HomeTranslateForm(content));
    });
    steps.push_back(
        [this] { cloud_form = addPage(verticalLayout_2, "cloud_form", new CloudForm(content)); });
    steps.push_back(
        [this] { about_form = addPage(verticalLayout_2, "about_form", new AboutForm(content)); });
    steps.push_back([this] {
        showURLForm = addPage(verticalLayout_2, "showURLForm",
                              new ShowUrlForm(content, false, false, QSize(10, 10), true));
    });
    steps.push_back([this] {
        computer_form = addPage(verticalLayout_2, "computer_form", new ComputerForm(content));
    });
    steps.push_back([this] {
        mydownload_form =
            addPage(verticalLayout_2, "mydownload_form", new MyDownloadForm(content));
    });
    steps.push_back([this] {
        favorite_form = addPage(verticalLayout_2, "favorite_form", new FavoriteForm(content));
        // Copies the page area's policy, which is Expanding both ways, in place of the page's own.
        favorite_form->setSizePolicy(content->sizePolicy());
    });
    steps.push_back(
        [this] { recent_form = addPage(verticalLayout_2, "recent_form", new RecentForm(content)); });
    steps.push_back([this] {
        // A second instance of the class used for computer_form; only the object name tells the
        // two apart in a lookup.
        download_form = addPage(verticalLayout_2, "download_form", new ComputerForm(content));
    });
    steps.push_back(
        [this] { start_form = addPage(verticalLayout_2, "start_form", new StartForm(content)); });
    steps.push_back([this, hometab] {
        horizontalLayout->addWidget(content);
        // Texts last, as a designer form sets them.
        hometab->setWindowTitle(tr("Frame"));
        // The buttons date from the first step, so this one cannot move ahead of it. The
        // translation is looked up once, when the step runs.
        my_start->setText(tr("开始"));
        my_recent->setText(tr("最近"));
        my_favorite->setText(tr("收藏"));
        my_download->setText(tr("我的下载"));
        my_translate->setText(tr("翻译"));
        my_cloud->setText(tr("云文档"));
    });
    return steps;
}
