// The local search's values: its two option words, one hit and one document's result.
//
// The thread fills them and the front hands them to the start page unchanged; the start page
// gives a hit back when the user opens it. Plain values, copied freely.
#pragma once

#include <QMetaType>
#include <QString>
#include <QVector>

#include <cstdint>

// The start page's conditions, one bit per condition that is on.
struct LocalSearchOptions {
    enum Scope : uint32_t {
        ScanDocuments = 1, // "COND_SCAN": picture-only documents are read through OCR
        OnlyNotes = 2,     // "COND_ONLY_NOTE"
    };
    enum Match : uint32_t {
        MatchCase = 1,       // "COND_CASE"
        KeepWidth = 2,       // "COND_FULLAndHALF": full-width and half-width forms differ
        OnlyTitle = 4,       // "COND_ONLY_Title": file names only
        IncludeCatalog = 8,  // "COND_CATALOG"
        IncludeNotes = 16,   // "COND_NOTE"
    };
    uint32_t scope = 0;
    uint32_t match = 0;
};

struct LocalSearchHit {
    enum Type { FileName = 1, CatalogEntry = 2, Annotation = 3, PageText = 4 };
    int type = 0;
    // The name or title with every occurrence in "<H>" and "</H>" (types 1 and 2), or a
    // snippet with the one occurrence marked (types 3 and 4).
    QString surroundingText;
    // Type 4: 1-based page; type 3: the annotation's page; type 2: the entry's page; else 0.
    int page = 0;
    // Type 4: 1-based occurrence on the page; type 3: the annotation's index in the note file;
    // type 2: the entry's index in the outline walk; type 1: 0.
    int position = 0;
    // Type 4: 1 when the page text came from OCR; else 0.
    int fromScan = 0;
};

struct LocalSearchResult {
    int count = 0;
    QString path; // absolute
    QVector<LocalSearchHit> hits;
};

Q_DECLARE_METATYPE(LocalSearchHit)
Q_DECLARE_METATYPE(LocalSearchResult)
