/*
 * Carries out what a click on a link asks for. A lone target is run directly, and its type decides
 * which request goes to the page view.
 */
#include "annotations/objects/linkobject.h"

#include "pageview/view/pagerender.h"

#include <QDebug>
#include <QStringList>

void LinkObject::activate(PageRender* view)
{
    if (targets.size() == 1)
        ExcuteAction(0, view);
}

void LinkObject::ExcuteAction(unsigned index, PageRender* view)
{
    if (index >= targets.size())
        return;
    const LinkTarget& t = targets[index];
    if (t.Type == QLatin1String("PageLink")) {
        const QStringList parts = t.Aim.split(QLatin1Char(':'));
        // With "3:10:20:150" the view goes to page 3 at 10, 20; the fourth part is not read.
        if (parts.size() >= 3 && view) {
            qDebug() << "click: aim->" << t.Aim;
            view->gotoPage(parts[0].toInt(), double(parts[1].toInt()), double(parts[2].toInt()),
                           0, true);
        }
    } else if (t.Type == QLatin1String("FileLink")) {
        if (t.SubType == QLatin1String("inside") && view)
            view->requestOpenAttachFile(page, t.Aim);
    } else if (t.Type == QLatin1String("UrlLink")) {
        if (view)
            view->openExternalUrl(t.Aim);
    }
}
