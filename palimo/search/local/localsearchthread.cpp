// LocalSearchThread: the run, the folder walk and the four searches of one document.
#include "search/local/localsearchthread.h"

#include "annotations/model/noteobject.h"
#include "annotations/xml/notexml.h"
#include "docora.h"
#include "foundation/data/sqlitehelp.h"
#include "foundation/files/engineopen.h"
#include "foundation/files/fileidentity.h"
#include "foundation/files/fileoperations.h"
#include "foundation/files/notepaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlQuery>

#include <map>
#include <vector>

namespace {
Q_LOGGING_CATEGORY(lcLocalSearch, "localSearch")

// Annotation types whose description is searched.
bool searchedNoteType(int type, bool onlyNotes)
{
    switch (type) {
    case 15: // free text
    case 16: // text box
    case 17: // arrow text box
        return true;
    case 1:  // highlight
    case 2:  // strike-out
    case 3:  // underline
    case 18: // wavy underline
        return onlyNotes;
    default:
        return false;
    }
}
} // namespace

LocalSearchThread::LocalSearchThread()
{
    qRegisterMetaType<LocalSearchResult>();
    initDatabasePath();
}

LocalSearchThread::~LocalSearchThread()
{
    stop();
    wait();
}

void LocalSearchThread::run()
{
    openDatabase();
    // An empty keyword would match nothing and never advance: the search ends at once.
    if (!m_keyword.trimmed().isEmpty()) {
        for (const QString& folder : m_folders)
            searchFolder(folder.trimmed());
    }
    emit LocalSearchFinishSignal(m_errorList, m_resultCount);
    if (!m_cleanupDone)
        ClearInvalidDatabaseData();
    closeDatabase();
}

void LocalSearchThread::searchFolder(const QString& folder)
{
    if (m_stop)
        return;
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return;
    const QStringList patterns = {QStringLiteral("*.pdf"), QStringLiteral("*.zek"),
                                  QStringLiteral("*.vri"), QStringLiteral("*.zq"),
                                  QStringLiteral("*.wem")};
    dir.setNameFilters(patterns);
    const QFileInfoList files =
        dir.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        if (m_stop)
            return;
        searchDocument(file.absoluteFilePath());
    }
    // Links to folders are left out: a link cycle would otherwise recurse for ever.
    QDir sub(folder);
    const QFileInfoList folders = sub.entryInfoList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& child : folders) {
        if (m_stop)
            return;
        searchFolder(child.absoluteFilePath());
    }
}

void LocalSearchThread::searchDocument(const QString& path)
{
    emit LocalSearchingFileSignal(path);
    m_current = LocalSearchResult();
    m_current.path = path;
    if (m_options.match & LocalSearchOptions::OnlyTitle) {
        searchTitle(path);
    } else {
        const EngineOpen opened = openEngineDocument(path, 1);
        if (!opened.document)
            m_errorList << path;
        if (m_options.scope & LocalSearchOptions::OnlyNotes) {
            searchNotes(path);
        } else {
            searchTitle(path);
            if (opened.document && (m_options.match & LocalSearchOptions::IncludeCatalog))
                searchCatalog(opened.document);
            if (m_options.match & LocalSearchOptions::IncludeNotes)
                searchNotes(path);
            if (opened.document)
                search_content(opened.document, path);
        }
        closeEngineOpen(opened);
    }
    if (m_current.count > 0) {
        ++m_resultCount;
        emit LocalSearchResultSignal(m_current);
    }
}

void LocalSearchThread::addHit(int type, const QString& text, int page, int position, int fromScan)
{
    LocalSearchHit hit;
    hit.type = type;
    hit.surroundingText = text;
    hit.page = page;
    hit.position = position;
    hit.fromScan = fromScan;
    m_current.hits.append(hit);
    ++m_current.count;
}

void LocalSearchThread::searchTitle(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    if (matchText(name, m_keyword))
        addHit(LocalSearchHit::FileName, markMatches(name, m_keyword), 0, 0);
}

void LocalSearchThread::searchCatalog(void* document)
{
    DocoraCatalogNode* root = docora_252(document, nullptr, nullptr, nullptr);
    if (!root)
        return;
    // Pre-order: a node, its children's subtrees, then its next siblings.
    std::vector<const DocoraCatalogNode*> pending{root};
    int index = 0;
    while (!pending.empty()) {
        const DocoraCatalogNode* node = pending.back();
        pending.pop_back();
        if (node->next)
            pending.push_back(node->next);
        if (node->child)
            pending.push_back(node->child);
        const QString title = QString::fromUtf16(node->title, node->titleLength);
        if (matchText(title, m_keyword)) {
            // An entry of kind 2 carries no page of its own.
            const int page = node->kind == 2 ? 0 : node->page;
            addHit(LocalSearchHit::CatalogEntry, markMatches(title, m_keyword), page, index);
        }
        ++index;
    }
}

void LocalSearchThread::searchNotes(const QString& path)
{
    const QString notePath = getNoteXmlPath(path, false, QString());
    if (!isFileExist(notePath))
        return;
    QFile file(notePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    std::vector<NoteObject*> notes;
    std::map<int, PageNotes> byPage;
    std::map<int, int> rotations;
    readNotesXml(bytes.constData(), bytes.size(), notes, byPage, rotations, false);
    const bool onlyNotes = m_options.scope & LocalSearchOptions::OnlyNotes;
    const bool withNotes = m_options.match & LocalSearchOptions::IncludeNotes;
    for (size_t n = 0; n < notes.size(); ++n) {
        const NoteObject* note = notes[n];
        if (!(onlyNotes || withNotes) || !searchedNoteType(note->type, onlyNotes))
            continue;
        for (int p : occurrences(note->description, m_keyword))
            addHit(LocalSearchHit::Annotation, makeSnippet(note->description, m_keyword, p, 10),
                   note->page, int(n));
    }
    for (NoteObject* note : notes)
        delete note;
}

void LocalSearchThread::search_content(void* document, const QString& path)
{
    const QString id = getFileMd5(path);
    readEntry(id);
    const bool scanDocuments = m_options.scope & LocalSearchOptions::ScanDocuments;
    if (m_scanned && !scanDocuments)
        return;
    if (m_status == NoEntry) {
        saveFileInfoToDB(document, path, id);
    } else if (m_status == Incomplete) {
        qCInfo(lcLocalSearch).noquote() << "File : " + path + ", status : " +
                                               QString::number(m_status) + ", reinsert pages!";
        deletePageTextData(id);
        saveFileInfoToDB(document, path, id);
    }
    for (const auto& page : searchSelectTextInFile(id, m_keyword)) {
        for (const auto& hit : findAllInPage(page.second, m_keyword, 10))
            addHit(LocalSearchHit::PageText, hit.second, page.first, hit.first, m_scanned);
    }
}
