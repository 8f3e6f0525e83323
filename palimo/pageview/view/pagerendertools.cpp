// PageRender: the tool-mode setters and the choice of cursor.
#include "pageview/view/pagerender.h"

#include "pageview/shared/toolmode.h"
#include "readingaids/popup/pinabletranslateform.h"

#include <QPixmap>

// Moves the page view from one tool to another and picks the pointer that goes with it. The
// command setters funnel into switchToolMode, which tidies up after the old tool, stores the new
// mode, sets the cursor and asks for the actions to be refreshed. The four text markup commands
// pass through markupCommand first, which may act on the selection instead of changing the mode.
// cursorFor derives the shape from m_toolMode and the pointer flags, and updateCursor applies it,
// so it has to run after the mode is stored.
void PageRender::switchToolMode(int mode, bool clearAlways)
{
    // Must come before m_toolMode is overwritten, since the old mode decides whether a translation
    // pop-up is to be hidden.
    if (m_toolMode == ToolMode::WordTranslate && mode != ToolMode::WordTranslate)
        PinableTranslateForm::hideUnpinned();
    if (m_toolMode != mode) {
        m_toolMode = mode;
        clearSelection();
        endEdit();
    } else if (clearAlways) {
        // Choosing the active tool again drops the selection only for setters that pass true;
        // endEdit is left to a real change of mode.
        clearSelection();
    }
    updateCursor();
    emit updateActionsSignal(this);
}

// Unlike switchToolMode, this returns at once when the mode is already set, and it emits no
// updateActionsSignal, so a caller that needs the actions refreshed must see to it itself.
void PageRender::setModeQuietly(int mode)
{
    if (m_toolMode == mode)
        return;
    if (m_toolMode == ToolMode::WordTranslate)
        PinableTranslateForm::hideUnpinned();
    m_toolMode = mode;
    clearSelection();
    endEdit();
    updateCursor();
}

void PageRender::setHandMode() { switchToolMode(ToolMode::Hand, true); }
void PageRender::setSelectTextMode() { switchToolMode(ToolMode::SelectText, true); }
void PageRender::setSelectImageMode() { switchToolMode(ToolMode::SelectImage, true); }
void PageRender::setOcrMode() { switchToolMode(ToolMode::OcrRegion, true); }
void PageRender::setOcrFullFileMode() { switchToolMode(ToolMode::OcrFullFile, true); }
void PageRender::setLineMode() { switchToolMode(ToolMode::Line, false); }
void PageRender::setCurveMode() { switchToolMode(ToolMode::Curve, false); }
void PageRender::setMarkerCurveMode() { switchToolMode(ToolMode::Marker, false); }
void PageRender::setAnnotationNoteMode() { switchToolMode(ToolMode::StickyNote, false); }
void PageRender::setRectangleMode() { switchToolMode(ToolMode::Rectangle, false); }
void PageRender::setEllipseMode() { switchToolMode(ToolMode::Ellipse, false); }
// With a text selection the markup is made at once; otherwise the tool waits for one.
void PageRender::addNoteUnderLineText() { markupCommand(ToolMode::Underline); }
void PageRender::addNoteHighlightText() { markupCommand(ToolMode::Highlight); }
void PageRender::addNoteCrossoutText() { markupCommand(ToolMode::CrossOut); }
void PageRender::addNoteWavyLineText() { markupCommand(ToolMode::WavyLine); }

void PageRender::markupCommand(int mode)
{
    if (hasTextSelection()) {
        addMarkups(markupTypeOf(mode));
        return; // addMarkups refreshes the actions
    }
    switchToolMode(mode, false);
}

// Gives the type number that addMarkups takes. The markup commands above pass only the four listed
// modes, so a fifth markup tool needs its own case here or it ends up as -1.
int PageRender::markupTypeOf(int mode)
{
    switch (mode) {
    case ToolMode::Underline: return 3;
    case ToolMode::Highlight: return 1;
    case ToolMode::CrossOut: return 2;
    case ToolMode::WavyLine: return 18;
    default: return -1;
    }
}
void PageRender::setEraserMode() { switchToolMode(ToolMode::Eraser, false); }
void PageRender::setWordTranslateMode() { switchToolMode(ToolMode::WordTranslate, false); }

void PageRender::setFreeTextMode(int kind)
{
    // Stored before the switch, so the new kind is in place when the cursor and the actions are
    // refreshed.
    m_freeTextKind = kind;
    switchToolMode(ToolMode::FreeText, true);
}

// Handles four apart share a shape, as 1 and 5 both give SizeVerCursor; 8 gives the move cursor,
// and a number outside 0 to 8 gives the arrow.
Qt::CursorShape PageRender::handleCursor(int handle)
{
    static const Qt::CursorShape shapes[9] = {
        Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
        Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
        Qt::SizeAllCursor};
    return handle >= 0 && handle <= 8 ? shapes[handle] : Qt::ArrowCursor;
}

QCursor PageRender::pictureCursor(const QString& file, int size, bool bottomLeftHotSpot)
{
    // The hot spot is not part of the key, so a given file and size must always be asked for with
    // the same bottomLeftHotSpot; otherwise the first cursor built is returned for both.
    const QString key = file + QString::number(size);
    auto it = m_cursorPictures.find(key);
    if (it == m_cursorPictures.end()) {
        // The light theme's pictures read well on every reading background.
        QPixmap picture(QStringLiteral(":/theme/light/") + file);
        if (!picture.isNull())
            picture = picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // A picture that fails to load is cached as an arrow, so it is not tried again. Without an
        // explicit hot spot Qt uses the centre. The height is read after scaling because the
        // aspect ratio is kept: a 60 by 30 picture at size 30 becomes 30 by 15, with its hot spot
        // in row 14.
        const QCursor cursor = picture.isNull() ? QCursor(Qt::ArrowCursor)
            : bottomLeftHotSpot ? QCursor(picture, 0, picture.height() - 1)
                                : QCursor(picture);
        it = m_cursorPictures.insert(key, cursor);
    }
    return *it;
}

// The shape for the current mode; a picture cursor answers Qt::BitmapCursor and fills picture.
Qt::CursorShape PageRender::cursorFor(bool pressed, QCursor* picture)
{
    using namespace ToolMode;
    const auto pictureOf = [&](const QString& file, int size, bool bottomLeft = false) {
        *picture = pictureCursor(file, size, bottomLeft);
        return Qt::BitmapCursor;
    };
    switch (m_toolMode) {
    case Hand:
    case FreeText:
        return noteCursorFor(pressed, picture);
    case SelectText: case Underline: case Highlight: case CrossOut: case WordTranslate:
    case WavyLine:
        // m_overText is kept up to date by updateOverText, which calls updateCursor when it flips.
        return m_overText ? pictureOf(QStringLiteral("cursor-ibeam.png"), 30) : Qt::ArrowCursor;
    case SelectImage:
        if (!pressed && m_regionHandle >= 0 && m_regionHandle <= 8)
            return handleCursor(m_regionHandle);
        return Qt::CrossCursor;
    case OcrRegion:
        return pressed ? Qt::CrossCursor : Qt::ArrowCursor;
    case Line: case Curve: case Rectangle: case Ellipse:
        return Qt::CrossCursor;
    case Marker:
        return pictureOf(QStringLiteral("mark_marker.png"), 30);
    case StickyNote:
        return pressed ? Qt::ArrowCursor : pictureOf(QStringLiteral("mark_annotation.png"), 24);
    case Eraser:
        return pictureOf(QStringLiteral("mark_eraser.png"), 30, true);
    default:
        return Qt::ArrowCursor;
    }
}

void PageRender::updateCursor()
{
    QCursor picture;
    const int shape = m_overScrollBar ? int(Qt::ArrowCursor) : int(cursorFor(m_leftDown, &picture));
    // 25 stands for a picture; its file may change while the shape number stays.
    const bool isPicture = shape == Qt::BitmapCursor;
    // Going from Marker to Eraser gives BitmapCursor both times, so a picture is set again even
    // when the shape is unchanged.
    if (shape == m_cursorShape && !isPicture)
        return;
    // No plain shape chosen here is 25, so the first plain shape after a picture passes the test
    // above and is applied.
    m_cursorShape = isPicture ? 25 : shape;
    viewport()->setCursor(isPicture ? picture : QCursor(Qt::CursorShape(shape)));
}
