/*
 * Builds actions whose icons can be loaded again after a theme switch. An action remembers its
 * bare file names in a property, without the theme folder; reloading reads them back and joins
 * them to the folder the theme helper names at that moment. Pictures are paired with icon modes by
 * position.
 */
#include "ribbon/actions/themedaction.h"

#include "foundation/widgets/fileicon.h"
#include "foundation/widgets/themehelper.h"

#include <QAction>
#include <QVariant>

namespace {
const char kIconPathData[] = "iconPathData";
}

// The theme helper registers the ribbon's pictures with the other themed ones.
void initRibbonResources() {
    ThemeHelper::initResources();
}

QIcon themedIcon(const QStringList& files, const QList<QIcon::Mode>& modes) {
    initRibbonResources();
    const QString folder = ThemeHelper::picPath();
    QList<fileicon::Picture> pictures;
    // Stops at the shorter list: one file with two modes gives just a Normal picture.
    for (int i = 0; i < files.size() && i < modes.size(); ++i)
        pictures.push_back({folder + files.at(i), modes.at(i), QIcon::Off});
    return fileicon::make(pictures);
}

QIcon themedIcon(const QStringList& files) {
    QList<QIcon::Mode> modes{QIcon::Normal, QIcon::Disabled};
    return themedIcon(files.mid(0, 2), modes.mid(0, files.size()));
}

QAction* createThemedAction(const QString& text, QObject* parent, const QStringList& files,
                            const QList<QIcon::Mode>& modes) {
    auto* action = new QAction(themedIcon(files, modes), text, parent);
    if (!files.isEmpty())
        action->setProperty(kIconPathData, files);
    return action;
}

void reloadThemedIcons(const QList<QAction*>& actions) {
    for (QAction* action : actions) {
        const QStringList files = action->property(kIconPathData).toStringList();
        // Actions without an icon or without stored names keep what they have.
        if (action->icon().isNull() || files.isEmpty())
            continue;
        action->setIcon(themedIcon(files));
    }
}
