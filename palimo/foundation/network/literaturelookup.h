// Literature look-up by document properties: a document file may end with a small XML block
// ("<FileProperty-Package>" or "<FileProperty>") naming the article's DOI or the file name the
// literature search service knows; the look-up asks that service for the bibliographic record.
//
// Synchronous: the search waits in a nested event loop on the calling thread (at most 5000 ms;
// a time-out is a failure). Needs the network and the service token. Nothing throws.
#pragma once

#include "foundation/network/field.h"

#include <QByteArray>
#include <QString>

// The "DOI" (else "Doi") text of the document's property block; empty when the file cannot be
// read or holds no such block or element.
QString getFilePropertyDoi(const QString& documentPath);
// The "FileName" text of the block; the same failure results.
QString getFilePropertyFileName(const QString& documentPath);

// The search query for a DOI or a file-name id, quotes in the value escaped.
QString literatureQueryForDoi(const QString& doi);
QString literatureQueryForId(const QString& fileName);
// The title query: "Title='…' and Creator='…'", or "Title='…'" without a creator.
QString literatureQueryForTitle(const QString& title, const QString& creator);

// Fills the record from a search reply: count, then the first entry of "datas"; the DOI only
// when the record has none yet; authors and keywords appended. Invalid JSON changes nothing.
void JsonParsingOfField(const QByteArray& json, Field& record);

// Sends one search to the literature search service and parses the answer into the record.
// False when the address is unset, on a network error or a time-out.
bool searchLiteratureByQuery(const QString& query, const QString& cloudAuth, Field& record);

// The whole look-up for one document: online, a DOI or file name in the block and a service
// token are required; true when a search was answered.
bool queryLiteratureByFileProperty(const QString& documentPath, Field& record);
