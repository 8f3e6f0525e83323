/*
 * Takes a keyword and a scope, starts the search and lists the hits as they arrive. Scope 0 fills
 * the table from one document, scope 1 fills the tree from the open ones, and scope 2 only emits a
 * JSON request. search() clears the old results, hands the path and file list to the finder and
 * starts it; then onSearchFileBegin, OnSearchResult and OnSearchFinish build the list and its
 * summary. Selecting a row or tree item leads through GotoResult to the page view. m_clearing
 * keeps the selection handlers quiet while the lists are emptied.
 */
#include "search/find/searchdialog.h"

#include "foundation/widgets/themehelper.h"
#include "pageview/view/pagerender.h"
#include "search/find/contentfinder.h"
#include "search/find/findhost.h"
#include "search/find/hitrichtext.h"
#include "search/find/mycombobox.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(searchLog, "searchLog")

SearchDialog::SearchDialog(FindHost* host, QWidget* parent)
    : QBaseShowDialog(parent, Qt::WindowFlags()), m_host(host)
{
    setAttribute(Qt::WA_StyledBackground);
    m_finder = new ContentFinder(host, this);
    buildForm();
    connectForm();
    // Needs the widgets and spacers, which are null until the form has been built.
    onCurIndexChanged(0);
    setFolderPath(defaultFolder());
    // Nothing is summed up before the first search.
    m_summary->hide();
    m_searchButton->setEnabled(false);
    m_input->setFocus();
}

SearchDialog::~SearchDialog()
{
    // Hits still on their way are delivered to this dialog while it is whole.
    m_finder->waitForWorker();
}

void SearchDialog::GotoResult(const QString& path, int index)
{
    qCInfo(searchLog) << "SearchDialog::GotoResult::" << index;
    // Stays true after a stopped search until startSearch launches the next worker, so the hits
    // listed by a stopped search are not shown.
    if (m_finder->isStopped())
        return;
    // The document must be in front first, because the finder shows the hit in the host's active
    // view.
    if (m_host)
        m_host->findOpenFile(path);
    m_finder->gotoResult(path, index);
}

void SearchDialog::showResultRow(const QString& path, int row)
{
    if (m_scope == 0 && row >= 0 && row < m_table->rowCount()) {
        m_table->setCurrentCell(row, 0);
        return;
    }
    GotoResult(path, row);
}

// Only raises a flag; the search is over when OnSearchFinish runs.
void SearchDialog::stopSearch()
{
    m_finder->stop();
}

void SearchDialog::clearResults()
{
    // Emptying the lists can change the current item, and the selection handlers would otherwise
    // jump to a hit.
    m_clearing = true;
    m_table->setRowCount(0);
    m_tree->clear();
    // Clearing the tree deletes its items. While this is null, OnSearchResult discards hits meant
    // for the tree.
    m_currentTreeDocument = nullptr;
    m_summary->clear();
    m_prev->hide();
    m_next->hide();
    m_clearing = false;
    emit resultRowChanged();
}

// The active document's results belong to it: another document brought forward drops them,
// with a search still running in the one left, so no row points into a document not shown.
void SearchDialog::followActiveDocument(const QString& path)
{
    // In scope 1 the tree's own selection switches tabs, so a change of document must not clear
    // it.
    if (m_scope != 0 || path.isEmpty() || path == m_currentFilePath)
        return;
    // Set before clearResults, whose signal may lead a listener to read currentFilePath().
    m_currentFilePath = path;
    if (m_searching)
        stopSearch();
    clearResults();
    showNoResult(false);
}

int SearchDialog::currentResultRow() const
{
    return m_table->currentRow();
}

int SearchDialog::resultRowCount() const
{
    return m_table->rowCount();
}

void SearchDialog::focusSearchInput(bool focus)
{
    if (focus)
        m_input->setFocus(Qt::PopupFocusReason);
}

void SearchDialog::setSearchingFlag(bool searching)
{
    if (m_searching == searching)
        return;
    m_searching = searching;
    emit isSearchingFlagChanged(searching);
}

void SearchDialog::onCurIndexChanged(int index)
{
    m_scope = index;
    setScopeWidgetsVisible(index);
    // Scope 2 keeps its widgets at the top; the lists of scopes 0 and 1 take the room.
    m_scopeSpacer->changeSize(0, 0, QSizePolicy::Minimum,
                              index == 2 ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    // A spacer's changeSize takes effect only once the layout is invalidated.
    m_layout->invalidate();
    setSearching(false);
    showNoResult(false);
    clearResults();
}

void SearchDialog::showNoResult(bool none)
{
    m_noResult->setVisible(none);
    m_noResultText->setVisible(none);
    const QSizePolicy::Policy policy = none ? QSizePolicy::Expanding : QSizePolicy::Fixed;
    m_topSpacer->changeSize(0, 0, QSizePolicy::Minimum, policy);
    m_bottomSpacer->changeSize(0, 0, QSizePolicy::Minimum, policy);
    m_layout->invalidate();
}

void SearchDialog::search()
{
    const QString keyword = m_input->text().trimmed();
    if (keyword.isEmpty())
        return;
    // Kept apart from the input field, so later typing does not change which words are coloured in
    // arriving hits.
    m_keyword = keyword;
    clearResults();
    showNoResult(false);
    m_summary->hide();
    const bool matchCase = m_matchCase->isChecked();
    // The checked box asks for widths to be told apart, so the finder's option is its opposite.
    const bool ignoreWidth = !m_width->isChecked();
    if (m_scope == 0) {
        m_table->show();
        m_tree->hide();
        setSearching(true);
        PageRender* view = m_host ? m_host->findActiveView() : nullptr;
        if (!view) {
            // Nothing to search: the searching row goes again, the button stays usable.
            setSearching(false);
            return;
        }
        m_currentFilePath = view->filePath();
        m_finder->setCurrentPath(m_currentFilePath);
        m_finder->setFileList({m_currentFilePath});
        // Set before startSearch, which can emit its finish signal before returning; set
        // afterwards, the flag and button would undo what OnSearchFinish had reset.
        setSearchingFlag(true);
        m_searchButton->setEnabled(false);
        m_finder->startSearch(keyword, matchCase, ignoreWidth);
    } else if (m_scope == 1) {
        m_table->hide();
        m_tree->show();
        PageRender* current = m_host ? m_host->findCurrentView() : nullptr;
        m_currentFilePath = current ? current->filePath() : QString();
        setSearching(true);
        setSearchingFlag(true);
        m_searchButton->setEnabled(false);
        QVector<QString> paths = m_host ? m_host->findOpenedPaths() : QVector<QString>();
        const int at = paths.indexOf(m_currentFilePath);
        // Puts the current document first: A, B, C with C current becomes C, B, A. An index of 0
        // needs no swap, and -1 means the path is not among the open ones.
        if (paths.size() >= 2 && at > 0)
            std::swap(paths[0], paths[at]);
        m_finder->setCurrentPath(m_currentFilePath);
        m_finder->setFileList(paths);
        m_finder->startSearch(keyword, matchCase, ignoreWidth);
    } else {
        m_table->hide();
        m_tree->hide();
        setSearching(false);
        clearResults();
        emit requestLocalSearchOnSearchDlg(localSearchJson());
    }
}

// The width box is sent as it stands here, while search() negates it for the finder. m_keyword
// must be set before the call.
QString SearchDialog::localSearchJson() const
{
    QJsonObject first{{"COND_SCAN", m_scan->isChecked()},
                      {"COND_ONLY_NOTE", m_onlyNote->isChecked()}};
    QJsonObject second{{"COND_CASE", m_matchCase->isChecked()},
                       {"COND_FULLAndHALF", m_width->isChecked()},
                       {"COND_ONLY_Title", m_fileName->isChecked()},
                       {"COND_CATALOG", m_catalog->isChecked()},
                       {"COND_NOTE", m_includeNote->isChecked()}};
    QJsonObject request{
        {"status", true},
        {"search", true},
        {"conditions", QJsonArray{first, second}},
        {"searchPath", QJsonArray{m_folderLabel->property("folderPath").toString()}},
        {"keyWords", m_keyword}};
    return QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
}

void SearchDialog::onSearchFileBegin(QString curFile)
{
    if (m_scope == 1) {
        m_currentTreeDocument = new QTreeWidgetItem(m_tree, QStringList{curFile});
        // Hits are numbered per document, matching their positions in the finder's list for that
        // path.
        m_hitIndex = 0;
    }
    m_movie->setFileName(ThemeHelper::picPath() + "progress_flow.gif");
    m_movie->start();
    m_progressText->setText(QFileInfo(curFile).fileName());
}

void SearchDialog::OnSearchResult(QVariantList list)
{
    if (list.size() < 2)
        return;
    const QString rich =
        hitRichText(list.at(0).toString(), m_keyword, hitColour(ThemeHelper::isDarkTheme()));
    auto* hitLabel = new QLabel(rich);
    hitLabel->setTextFormat(Qt::RichText);
    hitLabel->setProperty("resultText", true);
    // The raw context and keyword stay with the label, so recolourResults can rebuild its text for
    // another theme.
    hitLabel->setProperty("hitContext", list.at(0));
    hitLabel->setProperty("hitKeyword", m_keyword);
    auto* pageLabel = new QLabel(QStringLiteral("<font>%1</font>").arg(list.at(1).toInt()));
    pageLabel->setAlignment(Qt::AlignCenter);
    if (m_scope == 0) {
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        m_table->setCellWidget(row, 0, hitLabel);
        m_table->setCellWidget(row, 1, pageLabel);
    } else if (m_scope == 1 && m_currentTreeDocument) {
        auto* item = new QTreeWidgetItem(m_currentTreeDocument);
        item->setData(0, Qt::UserRole + 1, rich);
        item->setData(0, Qt::UserRole, m_hitIndex++);
        m_tree->setItemWidget(item, 0, hitLabel);
        m_tree->setItemWidget(item, 1, pageLabel);
    } else {
        // No list took the labels and they have no parent, so they are freed here.
        delete hitLabel;
        delete pageLabel;
    }
}

void SearchDialog::changeEvent(QEvent* event)
{
    QBaseShowDialog::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        recolourResults();
}

void SearchDialog::recolourResults()
{
    const QString colour = hitColour(ThemeHelper::isDarkTheme());
    for (QLabel* label : findChildren<QLabel*>()) {
        const QVariant context = label->property("hitContext");
        // The property marks a hit label; labels without it are left alone.
        if (context.isValid())
            label->setText(hitRichText(context.toString(),
                                       label->property("hitKeyword").toString(), colour));
    }
    // clearResults empties the text but not the counts, so an empty text means there is no summary
    // to recolour.
    if (m_summary && !m_summary->text().isEmpty() && m_summaryHits > 0)
        m_summary->setText(summaryText(m_summaryDocuments, m_summaryHits));
}

QString SearchDialog::summaryText(int documents, uint hits) const
{
    // The counts stand out from the dialog's ground (4.5:1 or more in both themes).
    const QString colour =
        QLatin1String(ThemeHelper::isDarkTheme() ? "#E1E1E1" : "#1F5FCC");
    // The colour must go in first: arg fills the lowest marker, and %1 occurs twice. Documents
    // then fill %2 and hits %3.
    return tr("查找结果：共<b><font color=%1>%2</font></b>个文档，<b><font color=%1>%3</font></b>个实例")
        .arg(colour)
        .arg(documents)
        .arg(hits);
}

void SearchDialog::OnSearchFinish(uint searchResultCount)
{
    m_table->setVisible(m_scope == 0);
    m_tree->setVisible(m_scope == 1);
    setSearching(false);
    setSearchingFlag(false);
    m_searchButton->setEnabled(!m_input->text().trimmed().isEmpty());
    if (m_scope == 2)
        return;
    if (searchResultCount > 0) {
        qCDebug(searchLog) << "search result count" << searchResultCount;
        // Documents without hits have no tree item, so the item count is the number of documents
        // with hits.
        m_summaryDocuments = m_scope == 0 ? 1 : m_tree->topLevelItemCount();
        m_summaryHits = searchResultCount;
        m_summary->setText(summaryText(m_summaryDocuments, m_summaryHits));
        m_summary->show();
        m_prev->show();
        m_next->show();
        if (m_scope == 0 && m_table->currentRow() < 0 && m_table->rowCount() > 0) {
            m_table->setCurrentCell(0, 0);
        } else if (m_scope == 1 && m_tree->selectedItems().isEmpty() &&
                   m_tree->topLevelItemCount() > 0 && m_tree->topLevelItem(0)->childCount() > 0) {
            m_tree->setCurrentItem(m_tree->topLevelItem(0)->child(0));
            // Selecting a hit can expand its document, so the tree is collapsed after that, not
            // before.
            m_tree->collapseAll();
        }
    } else {
        for (QWidget* list : std::initializer_list<QWidget*>{m_table, m_tree}) {
            // Hiding a focused widget would pass the focus on to another one.
            list->clearFocus();
            list->hide();
        }
        showNoResult(true);
    }
    emit resultRowChanged();
}

void SearchDialog::onTableWidgetSelectChanged()
{
    if (m_clearing)
        return;
    const int row = m_table->currentRow();
    m_prev->setEnabled(row > 0);
    m_next->setEnabled(row < m_table->rowCount() - 1);
    GotoResult(m_currentFilePath, row);
    emit resultRowChanged();
}

void SearchDialog::onTreeWidgetSelectChanged()
{
    if (m_clearing)
        return;
    QTreeWidgetItem* item = m_tree->currentItem();
    // A document's own item is no hit; stepSelection may land on it, and the view then stays as it
    // is.
    if (!item || !item->parent())
        return;
    QTreeWidgetItem* document = item->parent();
    m_currentFilePath = document->text(0);
    if (m_host)
        m_host->findActivateTab(m_currentFilePath);
    const int documentIndex = m_tree->indexOfTopLevelItem(document);
    const int hitIndex = document->indexOfChild(item);
    // Only the first hit of the first document and the last hit of the last one end the walk.
    m_prev->setEnabled(!(documentIndex == 0 && hitIndex == 0));
    m_next->setEnabled(!(documentIndex == m_tree->topLevelItemCount() - 1 &&
                         hitIndex == document->childCount() - 1));
    GotoResult(m_currentFilePath, item->data(0, Qt::UserRole).toInt());
}

void SearchDialog::stepSelection(bool forward)
{
    if (m_scope == 0) {
        const int row = m_table->currentRow() + (forward ? 1 : -1);
        if (row >= 0 && row < m_table->rowCount())
            m_table->setCurrentCell(row, 0);
        return;
    }
    if (m_scope != 1)
        return;
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item)
        return;
    if (forward) {
        // itemBelow skips the children of a collapsed item, so the document is opened first and
        // its first hit follows.
        if (!item->parent())
            item->setExpanded(true);
        if (QTreeWidgetItem* below = m_tree->itemBelow(item))
            m_tree->setCurrentItem(below);
        return;
    }
    QTreeWidgetItem* above = m_tree->itemAbove(item);
    // From document B with a collapsed A above it, itemAbove gives A. Once A is expanded, the
    // second call gives A's last hit.
    if (!item->parent() && above && !above->parent()) {
        above->setExpanded(true);
        above = m_tree->itemAbove(item);
    }
    if (above)
        m_tree->setCurrentItem(above);
}
