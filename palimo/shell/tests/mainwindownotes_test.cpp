// The main window's start-up loads the default annotation attributes before any document window.
#include "shownmainwindow.h"

#include "annotations/attributes/noteattributes.h"
#include "annotations/model/notefactory.h"

#include <QSettings>

#include <memory>

class MainWindowNotes : public ShownMainWindow {};

TEST_F(MainWindowNotes, StartUpLoadsTheAnnotationAttributes)
{
    EXPECT_EQ(noteAttributeMap().size(), 19);
    QSettings settings(QStringLiteral("Vosk"), QStringLiteral("palimo"));
    EXPECT_EQ(settings.value(QStringLiteral("NoteAttributeGroup/AttriMap")).toMap().size(), 19);
    // New objects now take the stored colours.
    std::unique_ptr<NoteObject> note(createNoteObject(XOB_NOTE));
    EXPECT_EQ(note->getColor(), QColor(Qt::blue).rgba());
}
