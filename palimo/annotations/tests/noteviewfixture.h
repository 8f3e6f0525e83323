// A real page view over a generated PDF, offscreen, for the annotation tests that need one.
#pragma once

#include "singleviewfixture.h"

#include "annotations/model/notefactory.h"
#include "annotations/model/noteobject.h"
#include "annotations/model/noteunits.h"

#include <pdffixture.h>

#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QStandardPaths>

class NoteViewFixture : public SingleViewFixture {
protected:
    // pages of 595 x 842 points. Every test's document is the same file, so the note file of an
    // earlier test goes first: a view starts without annotations.
    PageRender* openView(int pages, QSize size = QSize(600, 500))
    {
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
             + "/Vosk/palimo/note")
            .removeRecursively();
        testsupport::PdfFixture f;
        for (int i = 0; i < pages; ++i)
            f.addPage(595, 842);
        const QString path = dir.filePath("notes.pdf");
        f.save(path.toStdString());
        return showView(path, size);
    }

    // The view once its notes are loaded and its first page has its picture, over which the
    // annotations a test adds are painted.
    PageRender* ready(int pages, QSize size = QSize(600, 500))
    {
        PageRender* v = openView(pages, size);
        EXPECT_TRUE(testsupport::waitFor([v] { return !v->noteFilePath().isEmpty(); }));
        EXPECT_TRUE(waitForPicture());
        return v;
    }

    // The viewport as painted, once page 1 has its picture.
    QImage grabbed()
    {
        waitForPicture();
        view->viewport()->repaint();
        return view->viewport()->grab().toImage();
    }

    // An annotation of type with one rectangle and text, added to the view with its record.
    NoteObject* addNote(int type, const QRect& rect, const QString& text = QString(), int page = 1)
    {
        NoteObject* o = createNoteObject(type);
        o->page = page;
        o->rects = {rect};
        o->description = text;
        view->addObject(o, true, true);
        return o;
    }

    // The annotations the note file holds now (-1 without a file).
    static int itemsInFile(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        return f.readAll().count("<Item ");
    }

    // The viewport point of a page-unit point on page.
    static QPoint at(PageRender* v, int page, const QPoint& units)
    {
        return v->getPagePosition(page - 1, true) + mapPointToView(units, v->scale());
    }

    // A left-button event (a move carries buttons only).
    static void mouse(QWidget* w, QEvent::Type type, const QPoint& pos, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, pos, w->mapToGlobal(pos),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
};
