// HWCFileInfo: one row of the cloud mirror table hwcloudinfo as the cloud-drive page and the home
// tab read it (OperatorHWCloud::getFilesInfoFromDB). A plain value record.
#pragma once

#include <QString>

struct HWCFileInfo {
    QString fileName;
    QString id;
    QString description;
    QString parentFolder;
    QString mimeType;
    int size = 0;
    QString filePath; // relative to the user's local files root; "" until first needed
    QString editedByMeTime;
    QString editedNoteByMeTime;
    QString reserved1; // unused, always empty
    QString reserved2; // unused, always empty
    QString type;
    QString lastReadPosInfo;
};
