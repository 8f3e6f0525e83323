#pragma once
// One listed file embedded in a document, as the attachments panel and the note list know it.
// A plain record owned by the document window's Attachments object; others hold pointers.
#include <QMetaType>
#include <QRect>
#include <QString>
#include <QtGlobal>

struct AttachmentObject {
    QString fileName;  // display name; the stored path when the document gives no name
    qint64 time = 0;   // seconds since 1970-01-01 UTC
    int page = 0;      // page of the link annotation that points to it; 0 while none does
    int size = 0;      // bytes
    QString path;      // the stored path, every backslash made "/"
    QRect rect{0, 0, 0, 0}; // the linking annotation's bounds on its page
    int engineIndex = 0;    // the document's own index of the attachment
};
Q_DECLARE_METATYPE(AttachmentObject*)
