// FileOperationTask: one entry of the background analysis queue.
//
// type 1 common data (runnel mode 1), 2 page images (mode 2), 3 document information (mode 3),
// 4 purge of cache entries 15 days old or older, 5 end of the queue loop. arg is the page count
// as the sender knew it (carried, not used); path is the document, empty for types 4 and 5.
#pragma once

#include <QMetaType>
#include <QString>

struct FileOperationTask {
    int type = 0;
    int arg = 0;
    QString path;
};
Q_DECLARE_METATYPE(FileOperationTask)
