// PageRender and the word-translation pop-up: the selected text (at most 600 characters) goes to
// the pop-up, which opens beside the selection unless the user pinned it.
#include "pageview/view/pagerender.h"

#include "pageview/layout/pageunits.h"
#include "pageview/regiontools/popupplacement.h"

#include "foundation/files/textmeasures.h"
#include "foundation/widgets/frame/screenhelpers.h"
#include "readingaids/popup/pinabletranslateform.h"

#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

namespace {
// Sends the selected text to the translation pop-up and works out where that pop-up opens.
// openURLForTranslate_sel places an unpinned pop-up first, using the visible part of the selection
// from selectionRectInMainWindow, and then fills it with the result of translationQuery.
// selectionWithText decides which page's selection counts for both the place and the check for
// text.
constexpr int kMaxTranslatedChars = 600;

// Screens before the view's own in the application's list lie to its left on the desktop.
int widthOfScreensBefore(const QScreen* own)
{
    // With screens 1920 and 1280 wide listed before the view's own, the result is 3200; a screen
    // that is not in the list gives the width of all of them.
    int width = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen == own)
            break;
        width += screen->geometry().width();
    }
    return width;
}
} // namespace

QString translationQuery(QString text, int* direction)
{
    // The direction follows the whole selection, even the part beyond the cut.
    *direction = countChineseChars(text) < countEnglishLetters(text) ? 2 : 1;
    text.truncate(kMaxTranslatedChars);
    // Works in place on this function's own copy, after the cut, so at most 600 characters are
    // converted.
    toHalfWidthChars(reinterpret_cast<char16_t*>(text.data()), text.size());
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Prefers the current selection if it has text, then the pointer's page, and without a pointer
// page the visible pages from last to first. The last two do not check for text, so callers must
// test for it as well as for null. The view keeps ownership of the result.
const TextSelection* PageRender::selectionWithText() const
{
    if (m_currentSelection && !m_currentSelection->text().isEmpty())
        return m_currentSelection.get();
    const auto onPage = [this](int page) -> const TextSelection* {
        const auto it = m_textSelections.find(page);
        return it == m_textSelections.end() ? nullptr : it->second.get();
    };
    // A known pointer page settles the matter, even when it has no selection and the answer is
    // null.
    if (m_pointerPage > 0)
        return onPage(m_pointerPage);
    for (int page = m_state.lastVisiblePage; page >= m_state.firstVisiblePage && page > 0; --page) {
        if (const TextSelection* s = onPage(page))
            return s;
    }
    return nullptr;
}

QRect PageRender::selectionRectInMainWindow() const
{
    const TextSelection* selection = selectionWithText();
    if (!selection)
        return QRect();
    const QPoint pageTopLeft = getPagePosition(selection->page() - 1, true);
    const QRect visible = viewport()->rect();
    QRect united;
    bool first = true;
    for (const QRect& line : selection->rects()) {
        const QRect r = pageunits::rectToView(line, m_scale).translated(pageTopLeft);
        // Lines scrolled out of view are left out and the rest are clipped, so the pop-up is
        // placed by what the user can see; with no visible line the result is empty.
        if (!r.intersects(visible))
            continue;
        united = first ? r.intersected(visible) : united.united(r.intersected(visible));
        first = false;
    }
    if (united.isEmpty())
        return united;
    QWidget* mainWindow = window();
    return united.translated(
        adjustXForSecondaryScreen(mainWindow, viewport()->mapTo(mainWindow, QPoint(0, 0))));
}

QRect PageRender::placePopupRect(const QRect& anchor, int width, int height) const
{
    int screenWidth = 0;
    int screenHeight = 0;
    getCurrentScreenSize(const_cast<PageRender*>(this), screenWidth, screenHeight);
    // The leading :: reaches the free function, which the member of the same name would otherwise
    // hide.
    return ::placePopupRect(anchor, width, height, screenHeight);
}

void PageRender::openURLForTranslate_sel()
{
    QWidget* mainWindow = window();
    PinableTranslateForm* popup = PinableTranslateForm::instance(mainWindow);
    // A pinned pop-up stays where the user put it and only gets new contents.
    if (!popup->isPinned() && hasTextSelection()) {
        const QRect rect = selectionRectInMainWindow().translated(widthOfScreensBefore(screen()), 0);
        const QRect target = placePopupRect(rect, dpiScaled(this, popup->width()),
                                            dpiScaled(this, popup->height()));
        popup->setGeometry(QRect(mainWindow->mapToGlobal(target.topLeft()), target.size()));
        popup->raise();
    }
    const TextSelection* selection = selectionWithText();
    if (!selection || selection->text().isEmpty())
        return;

    int direction = 1;
    // The selection found above only shows that there is text; what is sent comes from
    // getEnhancedCopyTextFromSelect.
    const QString query = translationQuery(getEnhancedCopyTextFromSelect(), &direction);
    popup->show();
    popup->setContents(query, direction);
}
