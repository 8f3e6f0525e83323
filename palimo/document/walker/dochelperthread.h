// DocHelperThread: the link and word-count walker of one document window. It opens the
// document a second time, walks every page once, sums the page texts' counts and turns the
// document's own links into link annotations, then emits finished(WORDCOUNTINFO) exactly once,
// also when the document did not open or the walk was interrupted.
//
// Ownership. The link objects belong to the thread until takeLinks hands them over (the window
// calls it once, after finished); whatever is left is deleted with the thread. The thread's
// own engine document lives only during run. The destructor asks the walk to stop and waits
// for it, so the owner may delete the thread at any time.
//
// Threads. run on the thread; everything else on the owner's thread. takeLinks only after
// finished arrived. Nothing throws.
#pragma once

#include "document/walker/wordcountinfo.h"

#include <QList>
#include <QString>
#include <QThread>

struct DocoraLinkRec;
class LinkObject;
class NoteObject;

class DocHelperThread : public QThread {
    Q_OBJECT
public:
    DocHelperThread(const QString& path, QObject* parent);
    ~DocHelperThread() override;

    // The link objects made by the walk, in page order; the caller owns them afterwards.
    QList<NoteObject*> takeLinks();

    // A document link from an engine link record of page (1-based) on a page of width x height
    // page units; null for a record of another kind or without an action. The caller owns it.
    static LinkObject* linkFromRecord(const DocoraLinkRec& record, int page, int width,
                                      int height);

signals:
    void finished(WORDCOUNTINFO info);

protected:
    void run() override;

private:
    void walkLinks(void* document, int page);

    const QString m_filePath;
    WORDCOUNTINFO m_counts;
    QList<NoteObject*> m_links;
};
