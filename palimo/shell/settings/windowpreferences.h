#pragma once
// WindowPreferences: the values the main window keeps in the main settings store besides its
// geometry: copies of preferences it hands to document windows, and state that other parts read
// (ribbon alignment, the translation pop-up's question, the left-area width of document windows,
// first-use flags, the whole-document OCR reminder).
//
// load() fills every field from the store with its default for a missing key; save() writes the
// fields the main window owns (the rest are only read here; the preferences dialog writes them).
// A plain value: the main window owns one. Nothing fails; GUI thread only.
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class QSettings;
class SqliteHelp;

struct WindowPreferences {
    // The version appended to the first-use keys, so a new version shows its guides again.
    static const char kFirstUseVersion[];

    bool ribbonTabAlignCenter = true;                // "saribbon-IsTabAlignCenter"
    bool showPopupBeforeTranslate = true;            // "show_poplay_beforeTranslate"
    int leftAreaWidthInMdiWindow = 374;              // "LeftAreaWidthInMdiWindow"
    bool firstUseApp = true;                         // "UseNavigation/FirstUseApp<version>"
    bool firstUseLeft = true;                        // "UseNavigation/FirstUseLeft<version>"
    bool firstUseRight = true;                       // "UseNavigation/FirstUseRight<version>"
    bool pageSingle = true;                          // "LAYOUT/PAGE_SINGLE"
    bool pageContinue = true;                        // "LAYOUT/PAGE_CONTINUE"
    int scaleMode = 1;                               // "LAYOUT/SCALE_MODE"
    bool rememberReadPosition = true;                // "APP/LAST_READ_TWIT"
    bool openLastFiles = false;                      // "APP/OPEN_LAST_FILE"
    bool ocrNeedTrimText = false;                    // "APP/OCR_NEED_TRIMTEXT"
    bool askBeforeClosingTabs = true;                // "APP/CLOSE_MUL_TAGS"
    bool showAnnotationToolbar = true;               // "TAG/TAG_SHOW_TOOLSBAR"
    bool doublePageShowGap = true;                   // "DOUBLEPAGE/SHOW_GAP"
    bool doublePageStartLeft = true;                 // "DOUBLEPAGE/START_LEFT"
    int readingBackgroundMode = 0;                   // "READBG/READING_BACKGROUND"
    QColor readingBackgroundColor{0xFF, 0xFF, 0xFF}; // "ReadBkColor" as 0xRRGGBB
    bool remindFullOcrProgressClose = true;          // "APP/NEED_SHOW_FULL_OCR_PRO_CLOSE_REMIND"
    // Raw "APP/OPEN_LAST_FILE_PATH": paths each followed by ";". Written by the close sequence.
    QString openLastFilePaths;

    void load(QSettings& settings);
    void save(QSettings& settings) const;
};

// A document to reopen at start.
struct LastOpenFile {
    QString id; // recent-file id; empty when the recent list was not consulted
    QString path;
    QString lastReadPos; // stored view state; may be empty
    int kind = 0;        // 0 local file, other values cloud-drive documents
};

// The paths of "APP/OPEN_LAST_FILE_PATH": split at ";" keeping empty parts, the part after the
// final ";" dropped; nothing when fewer than two parts exist (a path without its ";" is not a
// complete entry).
QStringList reopenPaths(const QString& stored);

// The documents to reopen: every path in the stored order. With rememberReadPosition, a path
// that has a recent-files row takes that row's id, position and kind; any other path (and every
// path otherwise, or without a database) has an empty id and position and kind 0.
QList<LastOpenFile> lastOpenFiles(const QStringList& paths, bool rememberReadPosition,
                                  SqliteHelp* db);
