// SearchDialog: the find panel beside the document area. It searches the current document or
// every open document through its own ContentFinder, lists each hit with its context and page
// (a table for one document, a tree by document for all), and moves the page view to the hit
// the user picks. For a local folder (scope 2) it only hands a JSON request to the start page
// (requestLocalSearchOnSearchDlg).
//
// Ownership: created once by the main window (its parent), which also implements the FindHost
// that must outlive the dialog. The destructor stops a running search and waits for it. GUI
// thread only; nothing throws. Log category "searchLog".
#pragma once

#include "web/qbaseshowdialog.h"

#include <QLoggingCategory>
#include <QVariantList>

class ContentFinder;
class FindHost;
class MyComboBox;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMovie;
class QPushButton;
class QSpacerItem;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

Q_DECLARE_LOGGING_CATEGORY(searchLog)

class SearchDialog : public QBaseShowDialog {
    Q_OBJECT
public:
    SearchDialog(FindHost* host, QWidget* parent);
    ~SearchDialog() override;

    // Shows hit index of path when the last search was not stopped: the document is brought
    // forward first.
    void GotoResult(const QString& path, int index);
    // In scope 0 makes row current (which shows its hit); otherwise GotoResult(path, row).
    void showResultRow(const QString& path, int row);
    void stopSearch();
    void clearResults();
    // The document in front changed (the path of its file).
    void followActiveDocument(const QString& path);
    int currentResultRow() const;
    int resultRowCount() const;
    void focusSearchInput(bool focus);

    // The main window records here whether it shows the dialog.
    void setShown(bool shown) { m_shown = shown; }
    bool isShown() const { return m_shown; }
    bool isSearching() const { return m_searching; }
    int scope() const { return m_scope; }
    // The document whose hits are listed (scope 0) or whose tree item is selected (scope 1).
    QString currentFilePath() const { return m_currentFilePath; }
    ContentFinder* finder() const { return m_finder; }
    // Stores and shows the folder of scope 2.
    void setFolderPath(const QString& folder);

signals:
    void requestLocalSearchOnSearchDlg(QString searchPathJson);
    void isSearchingFlagChanged(bool isSearching);
    void requestHideDlg();
    // The result list or its current row changed (the previous and next commands follow it).
    void resultRowChanged();

public slots:
    void onCurIndexChanged(int index);
    void onSearchFileBegin(QString curFile);
    void search();
    void onTreeWidgetSelectChanged();
    void onTableWidgetSelectChanged();
    void OnSearchResult(QVariantList list);
    void OnSearchFinish(uint searchResultCount);
    void OnSearchPage(int page) { Q_UNUSED(page) }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A theme switch re-polishes every widget: the hits and the summary take the new colours.
    void changeEvent(QEvent* event) override;

private:
    void buildForm();
    void connectForm();
    void connectOptionRules();
    void setScopeWidgetsVisible(int scope);
    void setSearching(bool visible);
    void setSearchingFlag(bool searching);
    void showFolderPath();
    void chooseFolder();
    void stepSelection(bool forward);
    QString summaryText(int documents, uint hits) const;
    // The rich texts whose colours depend on the theme, made again for the theme in force.
    void recolourResults();
    QString localSearchJson() const;
    void showNoResult(bool none);
    // The user's download folder, the folder of scope 2 until one is chosen.
    static QString defaultFolder();

    bool m_clearing = false;
    int m_scope = 0;
    int m_hitIndex = 0;
    QTreeWidgetItem* m_currentTreeDocument = nullptr;
    bool m_searching = false;
    QString m_keyword;
    int m_summaryDocuments = 0;
    uint m_summaryHits = 0;
    FindHost* m_host;
    ContentFinder* m_finder = nullptr;
    QString m_currentFilePath;
    bool m_shown = false;

    // The form.
    QLabel* m_title = nullptr;
    QPushButton* m_close = nullptr;
    MyComboBox* m_scopeBox = nullptr;
    QLineEdit* m_input = nullptr;
    QAction* m_clearAction = nullptr;
    QPushButton* m_searchButton = nullptr;
    QLabel* m_folderLabel = nullptr;
    QPushButton* m_folderButton = nullptr;
    QCheckBox* m_scan = nullptr;
    QCheckBox* m_onlyNote = nullptr;
    QCheckBox* m_matchCase = nullptr;
    QCheckBox* m_width = nullptr;
    QCheckBox* m_fileName = nullptr;
    QCheckBox* m_catalog = nullptr;
    QCheckBox* m_includeNote = nullptr;
    QWidget* m_progress = nullptr;
    QLabel* m_progressText = nullptr;
    QLabel* m_progressGif = nullptr;
    QMovie* m_movie = nullptr;
    QLabel* m_searchingLabel = nullptr;
    QPushButton* m_stop = nullptr;
    QLabel* m_summary = nullptr;
    QPushButton* m_prev = nullptr;
    QPushButton* m_next = nullptr;
    QTreeWidget* m_tree = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_noResult = nullptr;
    QLabel* m_noResultText = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QSpacerItem* m_scopeSpacer = nullptr;
    QSpacerItem* m_topSpacer = nullptr;
    QSpacerItem* m_bottomSpacer = nullptr;
};
