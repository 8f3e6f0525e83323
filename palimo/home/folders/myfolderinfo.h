#pragma once
// MyFolderInfo: one common folder of the home tab's side column. A plain value.
#include <QString>
#include <QtGlobal>

struct MyFolderInfo {
    int id = -1;            // 0 or more, unique in the list; names the settings group "MyFolder/<id>"
    qint64 timestamp = 0;   // seconds since the epoch when added; newest button on top
    QString iconId;         // "my_desktop", "my_download", "my_document" or "general", from path
    QString name;           // the button's text
    QString path;           // the folder, forward slashes
    QString url;            // the start page's folder route
};
