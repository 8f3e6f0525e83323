// Account and configuration tables: the login window's state names and sizes, the module
// configuration with its default template, and the service message lists.
//
// The fixed tables are complete before main runs and never change. g_moduleConfig,
// g_currentMessages and g_currentRepairSuccessMessage start empty and are replaced as a whole by
// their writers on the GUI thread; nothing here is locked.
#pragma once

#include <QJsonObject>
#include <QMap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

// Index = the login window's state number (0 "NOT_LOGIN" ... 9 "LOGOFF_FORM").
extern const QVector<QString> g_loginStateNames;
// State name to the login window's size in that state.
extern const QMap<QString, QSize> g_loginPageSizes;

// The module configuration in force; empty until filled (then it carries "isValid").
extern QJsonObject g_moduleConfig;
// The default module configuration as JSON text; %1 is the time in seconds since the epoch and
// %2 the address of the AI page. Use defaultModuleConfig() to fill both.
extern const QString g_moduleConfigTemplate;
// The template filled with secondsSinceEpoch and the AI page address on the application
// service's host (the empty text while that host is unset).
QJsonObject defaultModuleConfig(qint64 secondsSinceEpoch);

// Service messages by index 0-10 for guests and for signed-in users (equal except index 0).
// "#normal_textColor" in them stands for the theme's normal text colour.
extern const QStringList g_guestMessages;
extern const QStringList g_userMessages;
// The list in force and a copy of its entry 0; empty at load.
extern QStringList g_currentMessages;
extern QString g_currentRepairSuccessMessage;
// Chooses the list in force (user list while the account is valid) and refreshes the copy of
// entry 0. The main window calls it whenever the validity of the account changes.
void chooseCurrentMessages(bool accountValid);
