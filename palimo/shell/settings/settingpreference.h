// One preference of SettingDialog: its store key, its place on the settings page, the number
// changeSetup sends for it, and its two defaults. The dialog's table of them drives loading,
// saving, resetting, announcing and the page's reads and writes, so a key is named once.
#pragma once

#include "shell/settings/settingdialog.h"

#include <QVariant>

struct SettingDialog::Preference {
    int type;              // SetupType; -1: never announced
    const char* key;       // "GROUP/NAME" in the main settings store
    const char* className; // the page's object; null: not on the page as a plain value
    const char* setName;   // the page's member
    bool SettingDialog::*flag;
    int SettingDialog::*number;
    QVariant loadDefault; // invalid: not read from the store
    QVariant reset;       // invalid: a reset keeps the value
};
