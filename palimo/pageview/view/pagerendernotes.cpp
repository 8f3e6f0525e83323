// PageRender: what link annotations ask of the view.
#include "pageview/view/pagerender.h"

#include <QUrl>

void PageRender::requestOpenAttachFile(int page, const QString& name)
{
    emit SIG_OpenAttachFile(name, page);
}

void PageRender::openExternalUrl(const QString& text)
{
    // Note files come from anywhere; their addresses get the same check as document links.
    openLink(QUrl::fromUserInput(text).toString());
}
