#pragma once
// HomeTabForm: the widget tree of the home tab: the side column (six side buttons, a line and
// the advertisement panel) and the page area with its ten pages, in this order. Every widget is
// a child of the home tab it is built on. GUI thread only.
#include <functional>
#include <vector>

class ADVForm;
class AboutForm;
class CloudForm;
class ComputerForm;
class FavoriteForm;
class HomeTranslateForm;
class MyDownloadForm;
class QFrame;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;
class RecentForm;
class ShowUrlForm;
class StartForm;

struct HomeTabForm {
    void setupUi(QWidget* hometab);
    // The same in steps, each building a part (the side column, one page ...), to be run in
    // their order: the pages together hold the thread for longer than a window may stall.
    std::vector<std::function<void()>> setupSteps(QWidget* hometab);

    QHBoxLayout* horizontalLayout = nullptr;
    QWidget* widget = nullptr; // the side column
    QVBoxLayout* verticalLayout = nullptr;
    QPushButton* my_start = nullptr;
    QPushButton* my_recent = nullptr;
    QPushButton* my_favorite = nullptr;
    QPushButton* my_download = nullptr;
    QPushButton* my_translate = nullptr;
    QPushButton* my_cloud = nullptr;
    QFrame* line_2 = nullptr;
    ADVForm* advWidget = nullptr;
    QWidget* line = nullptr;
    QWidget* content = nullptr; // the page area
    QVBoxLayout* verticalLayout_2 = nullptr;
    HomeTranslateForm* translate_form = nullptr;
    CloudForm* cloud_form = nullptr;
    AboutForm* about_form = nullptr;
    ShowUrlForm* showURLForm = nullptr;
    ComputerForm* computer_form = nullptr;
    MyDownloadForm* mydownload_form = nullptr;
    FavoriteForm* favorite_form = nullptr;
    RecentForm* recent_form = nullptr;
    ComputerForm* download_form = nullptr;
    StartForm* start_form = nullptr;
};
