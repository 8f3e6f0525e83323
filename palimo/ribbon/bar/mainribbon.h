#pragma once
// MainRibbon: the main window's ribbon. Builds the SARibbonBar with its eight categories
// ("主页", "标注", "视图", "页面", "工具", "转换", "服务" and the hidden EPUB category "阅读"),
// places the actions of MainActions on their pannels (those of a tab other than the first when
// it first comes up), and owns the boxes that are widgets of their own: the page-number and zoom
// boxes (one copy on "主页", one on "视图", kept showing the same values) and the page-subset
// box of "页面". The service category hosts a web page when the browser runtime exists.
//
// The page-number and zoom boxes follow their window titles, which the page view writes
// through the widget actions; the view copies pass every title on to the main copies.
//
// Ownership: the bar is a child of the main window (the caller places it); MainRibbon is a
// child of the main window too and must not outlive MainActions. GUI thread only; nothing
// throws.
#include <QObject>
#include <QSize>

class MainActions;
class PageNumberBox;
class PageSubsetBox;
class QActionGroup;
class SARibbonBar;
class ShowUrlForm;
class ZoomBox;

class MainRibbon : public QObject {
    Q_OBJECT
public:
    // The bar is made as a child of barParent (the main window when null), the place it is
    // shown in: moved there afterwards, its whole tree would be styled again.
    MainRibbon(MainActions& actions, QWidget* mainWindow, QWidget* barParent = nullptr);

    SARibbonBar* bar() const { return m_bar; }
    PageNumberBox* mainPageBox() const { return m_mainPageBox; }
    PageNumberBox* viewPageBox() const { return m_viewPageBox; }
    ZoomBox* mainZoomBox() const { return m_mainZoomBox; }
    ZoomBox* viewZoomBox() const { return m_viewZoomBox; }
    PageSubsetBox* pageSubsetBox() const { return m_subsetBox; }
    QActionGroup* noteToolGroup() const { return m_noteToolGroup; }
    // The service category's page; null without the browser runtime.
    ShowUrlForm* servicePage() const { return m_servicePage; }

    // Connects the boxes' entry signals to receiver's slots turnToPage(), zoomTo() and
    // onEditPageRangeEdited(), and the note-tool group to OnDisplayNoteControl(bool), those of
    // them receiver has.
    void connectCommands(QObject* receiver);

    // Installs filter on the boxes' inputs (page line edits, zoom and subset combo boxes, the
    // subset list), so that it sees their focus and show events.
    void installBoxEventFilter(QObject* filter);

    // Applies the stored tab alignment ("saribbon-IsTabAlignCenter", default centred).
    void applyStoredAlignment();

    // The page-subset box: a subset chosen from its list, a range selected in a document, and
    // a document window announcing its selection (index below 6: a subset; else the range).
    void onEditPageSubsetChosen(int index);
    void onSelectChangedInEditPage(const QString& range);
    void onUpdateEditPage(int index, const QString& range);
    bool editPageTextEdited() const { return m_editPageTextEdited; }

    // The service page asked for a size (the page message "changeWebWidgetSize" with the JSON
    // {count, height, width}); it gets min(width, ribbon width - 150) x height, again after
    // every resize of the main window (applyServiceWebSize).
    void onChangeWebWidgetSize(const QString& json);
    void setServiceWebSize(const QSize& requested);
    void applyServiceWebSize();
    static int serviceWidthFor(int requestedWidth, int ribbonWidth);

private:
    void createMainCategory();
    void createNoteCategory();
    void createViewCategory();
    void createEditPageCategory();
    void createToolCategory();
    void createConversionCategory();
    void createServiceCategory();
    void createReadEpubCategory();
    void createBars();
    void connectSubsetBox();

    MainActions& m_actions;
    QWidget* m_mainWindow;
    QObject* m_commands = nullptr;
    SARibbonBar* m_bar = nullptr;
    PageNumberBox* m_mainPageBox = nullptr;
    PageNumberBox* m_viewPageBox = nullptr;
    ZoomBox* m_mainZoomBox = nullptr;
    ZoomBox* m_viewZoomBox = nullptr;
    PageSubsetBox* m_subsetBox = nullptr;
    QActionGroup* m_noteToolGroup = nullptr;
    ShowUrlForm* m_servicePage = nullptr;
    QSize m_serviceWebSize;
    bool m_editPageTextEdited = false;
};
