// SettingsBridge: what a page host needs of the preferences object behind the settings page.
//
// The shell's preferences object implements it; the settings page's host (ShowUrlForm) keeps a
// non-owning pointer that the shell sets when it creates the page. Forms without one ignore the
// settings calls. GUI thread only; nothing throws.
#pragma once

#include <QJsonObject>
#include <QString>

class SettingsBridge {
public:
    virtual ~SettingsBridge() = default;

    // The values of one section of the page (0 layout, 1 general, 2 shortcuts, 7 about); an
    // empty object for any other number.
    virtual QJsonObject getSettingsJson(int group) = 0;
    // Stores one {className, setName, value}; 1 on success (also for names that match nothing).
    virtual int applySettingValue(const QJsonObject& value) = 0;
    // Shows a folder in the desktop's file manager; anything but an existing folder is ignored.
    virtual void openDir(const QString& path) = 0;
    // Puts every preference back to its default value.
    virtual void restoreDefaults() = 0;
    // Makes the program the desktop's reader of its document types; false when that failed.
    virtual bool associateFileTypes() = 0;
};
