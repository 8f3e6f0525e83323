// xmlutils: readers of the result files the background analysis leaves in a document's cache
// folders, and the editors that write the user's corrections back into the
// document-information result.
//
// Three results are read: the document-information result (root "Extract" with "Title",
// "Authors", "Abstract", "KeyWords", "Catalogs" and the "FileType" element these editors add),
// the common-data result (root "Extract" with "CommonDatas" and "FullTextParagraphs") and the
// page-image result (root "root" with "page" and "pic"). Each call loads the file into a fresh
// document, reads or edits it, saves it when it edited it, and keeps nothing: no state, no lock,
// no open file between calls. Callers use them on the GUI thread.
//
// Failures: a missing, unreadable or malformed file logs "xmlFile : <path> open failed" and the
// reader returns its default (empty text or list, nothing appended, 5 for the type); editors
// then return false and change nothing. Missing elements give the same defaults; numbers that
// are missing or not decimal read as 0. Nothing throws and nothing is shown to the user.
#pragma once

#include "readingaids/info/analysisrecords.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

class CMarkup;
class QRegion;

// ---- common-data result ----
CommonDatasValues readCommonDatas(const QString& path);
// With exactly one page (0-based) that page's text, otherwise the whole document's; paragraphs
// that start anew ("connectPara" exactly "false") begin with a line feed.
QString readFullText(const QString& path, const QList<int>& pages);
// Writes the text of each listed page (0-based), in list order and without separators, into
// textFile (replaced whole by saveFileWhole's rules, UTF-8). False, with nothing written, when
// the result cannot be loaded or textFile cannot be saved at.
bool saveFullTextToFile(const QString& path, const QString& textFile, const QList<int>& pages);
// Appends one heap region per "Paragraphs" element: its paragraph rectangles mapped onto the
// caller's page rectangle of that page (x from the rectangle's left edge, y offset by its top).
// A page number outside the rectangles appends one empty region and ends the list. The caller
// owns and deletes the regions.
void readParagraphRegions(const QString& path, const QList<QRect>& pageRects,
                          QList<QRegion*>& regions);

// ---- document-information result ----
QString readTitle(const QString& path);
QString readAbstract(const QString& path);
QStringList readAuthors(const QString& path);
QStringList readKeyWords(const QString& path);
// The document type index 0..5 of "FileType"; 5 when there is no result or no "FileType".
int readFileType(const QString& path);
void readCatalogDatas(const QString& path, QList<CatalogDatas>& list);

// ---- page-image result ----
// One entry per "page" element; a picture stays only when its width and height are each at
// least 10 % and below 90 % of pageSize (the first page's size in the pictures' units).
void readPicInfos(const QString& path, QVector<PagePictures>& out, const QSize& pageSize);

// ---- ykt descriptor, already parsed by the caller ----
// root/document/filename and length, root/server/cluster/url. False without "root", or with a
// "server" that holds no "cluster"; outputs whose elements are missing keep their value.
bool readYktDocumentXml(CMarkup& doc, QString& fileName, QString& length, QString& url);

// ---- editors of the document-information result ----
// Each returns false, changing nothing, when the file cannot be loaded or has no "Extract";
// otherwise it saves the file, also when the section it needed was missing. n counts from 1.
bool setTitleText(const QString& path, const QString& text);
bool setAbstractText(const QString& path, const QString& text);
bool setAuthorText(const QString& path, const QString& text, int n);
bool addAuthor(const QString& path, const QString& text);
bool addKeyWord(const QString& path, const QString& text);
bool removeAuthor(const QString& path, int n);
bool removeKeyWord(const QString& path, int n);
// Adds "FileType" with type "5" when "Extract" has none, and saves only then.
void ensureFileType(const QString& path);
// Writes index into the "type" attribute of an existing "FileType".
void setFileType(const QString& path, int index);
