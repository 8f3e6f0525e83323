// SettingDialog: the user's preferences. Reads them from the main settings store when it is
// made, keeps them in memory, writes them back (each change from the settings page at once),
// resets them, and announces every change (changeSetup) and a reset (resetAllSetup). It also
// serves the settings page's bridge (SettingsBridge) and carries the desktop integration: the
// file association (Windows) and the freedesktop registration (Linux).
//
// The class is a dialog and builds a small form of its own, which the program never shows; the
// user edits the preferences on the settings page.
//
// changeSetup's value points to the dialog's own field (bool, or int for the scale mode, the
// reading background, the appearance and the update pace); it is valid only while the signal
// is delivered, so receivers connect directly and copy it.
//
// Ownership: the main window makes one without a parent and hands it to the settings page's
// form, which becomes its parent; single operations make short-lived ones. The settings object
// is owned. GUI thread only; nothing throws.
#pragma once

#include "web/settingsbridge.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QPushButton;
class QSettings;
class SqliteHelp;

class SettingDialog : public QDialog, public SettingsBridge {
    Q_OBJECT
public:
    enum SetupType {
        PageSingle = 0,
        PageContinue = 1,
        ScaleMode = 2,
        ShowGap = 3,
        ReadingBackground = 4,
        PageCache = 5,
        AutoCache = 6,
        OverallAppearance = 7,
        TagShowToolsBar = 8,
        OpenLastFile = 9,
        LastReadTwit = 10,
        CloseMulTags = 11,
        ChooseTextShowToolsBar = 12,
        HandModeChooseText = 13,
        ShowEnglish = 14,
        ShowOpenScreen = 15,
        ShowImgToolsBar = 16,
        MidBtnRoll = 17,
        CheckUpdateTime = 18,
    };
    Q_ENUM(SetupType)

    // Where the Linux registration looks and writes; tests point these at their own folders.
    struct DesktopPlaces {
        QString toolsFolder = QStringLiteral("/usr/bin"); // xdg-mime, update-mime-database, ...
        QString expectedRoot = QStringLiteral("/opt/palimo");
        QString programFolder;  // empty: the application folder
        QString homeFolder;     // empty: the user's home folder
        QString desktopFolder;  // empty: the platform's desktop location
        QString systemGlobs = QStringLiteral("/usr/share/mime/globs");
    };

    explicit SettingDialog(QWidget* parent = nullptr);
    ~SettingDialog() override;

    void loadSettings();
    void saveSettings();
    // Sets the reset values (three keys are kept), saves, then emits resetAllSetup.
    void restoreDefaults() override;
    // changeSetup for every type from 0 to 18, in that order.
    void emitAllSetup();
    void syncForm();

    // The two layout flags as one choice: (single ? 0 : 2) + (continuous ? 1 : 0).
    int layoutIndex() const;
    // The note folder: Documents/Vosk/palimo/note, cleaned, with "/".
    static QString noteFolder();

    // ---- The settings page (settingdialogbridge.cpp) ----
    QJsonObject getSettingsJson(int group) override;
    int applySettingValue(const QJsonObject& value) override;
    // Opens an existing folder (a path or a local-file address) in the file manager; a file,
    // a missing path or another scheme opens nothing.
    void openDir(const QString& path) override;
    // The database of group 2; null: the main window's application database.
    void setDatabase(SqliteHelp* db) { m_db = db; }

    // ---- File association (settingdialogassociation.cpp) ----
    // The installer's folder ("InstPath"); empty on Linux.
    QString getInstallPath() const;
    bool isAssociated() const;
    // Windows: the installation test and the per-user registration. Linux: onRegisterLinux;
    // true only when no failure box showed and every tool exited with 0.
    bool associateFileTypes() override;
    void registerFileTypes();
    // Linux: 1 without any change.
    int setFileAssociation(const QString& setName, bool enable);

    // ---- Linux desktop integration (settingdialoglinux.cpp) ----
    void setDesktopPlaces(const DesktopPlaces& places) { m_places = places; }
    const DesktopPlaces& desktopPlaces() const { return m_places; }
    void readMimeGlobs();
    // False when the package could not be written or the database tool failed.
    bool installMimePackage();
    // False when the entry could not be written or the menu tool failed.
    bool createLocalDesktop();
    // The user's MIME folder (home/.local/share/mime) and the entry's path on the desktop.
    QString userMimeFolder() const;
    QString desktopEntryPath() const;
    QString installationRoot() const;
    const QStringList& systemMimeGlobs() const { return m_systemGlobs; }
    const QStringList& userMimeGlobs() const { return m_userGlobs; }
    // Whether the last onRegisterLinux ran without a failure box and every tool exited with 0.
    bool lastRegistrationSucceeded() const { return m_registrationOk; }

    // The values (read-only for callers; the page and the form change them).
    bool pageSingle() const { return m_pageSingle; }
    bool pageContinue() const { return m_pageContinue; }
    int scaleMode() const { return m_scaleMode; }
    int readingBackground() const { return m_readingBackground; }
    int appearance() const { return m_appearance; }
    int checkUpdateTime() const { return m_checkUpdateTime; }

signals:
    void openFilePos(QString path);
    void changeSetup(SettingDialog::SetupType type, void* value);
    void resetAllSetup();

public slots:
    void onPageLayoutChanged(int index);
    void onPageScaleChanged(int index);
    void onRegisterWin64();
    void onRegisterLinux();

private:
    struct Preference;
    static const QVector<Preference>& preferences();
    void* fieldOf(const Preference& p);
    void buildForm();
    QWidget* buildReadingPage();
    QWidget* buildAssociationPage();
    QWidget* buildAnnotationPage();
    void storeAndAnnounce(const Preference& p);
    void writePreference(const Preference& p); // into the store, not yet synced
    // One freedesktop tool: runs it, waits, and records a failure; its exit code.
    int runTool(const QString& name, const QStringList& arguments, QString* out, QString* err);
    void showBox(int icon, const QString& title, const QString& text);
    bool installationTest(bool ask);
    QString programFolder() const;

    QStringList m_systemGlobs;
    QStringList m_userGlobs;
    const QString m_samplePath = QStringLiteral("/doc/example.zek");
    const QString m_mimeType = QStringLiteral("application/zek");
    QWidget* m_readingPage = nullptr;
    QWidget* m_associationPage = nullptr;
    QWidget* m_annotationPage = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_defaultButton = nullptr;
    QComboBox* m_layoutCombo = nullptr;
    QComboBox* m_scaleCombo = nullptr;
    QCheckBox* m_gapCheck = nullptr;
    QCheckBox* m_lastReadCheck = nullptr;
    QCheckBox* m_openLastCheck = nullptr;
    QCheckBox* m_closeTabsCheck = nullptr;
    QCheckBox* m_toolbarCheck = nullptr;
    QPushButton* m_noteFolderButton = nullptr;
    const QStringList m_suffixes{"zek", "wem", "zq", "vri", "pdf", "epub", "ykt", "ofd"};
    QStringList m_progIds;
    QSettings* m_settings = nullptr;
    SqliteHelp* m_db = nullptr;
    DesktopPlaces m_places;
    bool m_registrationOk = false;

    bool m_pageSingle = true;
    bool m_pageContinue = true;
    int m_scaleMode = 1;
    bool m_startLeft = true;
    bool m_showGap = true;
    bool m_textSmooth = true;
    bool m_pageCache = true;
    bool m_autoCache = true;
    bool m_checkRegistry = true;
    bool m_lastReadTwit = true;
    bool m_openLastFile = false;
    bool m_closeMulTags = true;
    bool m_tagShowToolsBar = true;
    int m_readingBackground = 0;
    int m_appearance = 0;
    bool m_chooseTextShowToolsBar = true;
    bool m_handModeChooseText = true;
    bool m_showEnglish = false;
    bool m_showOpenScreen = true;
    bool m_showImgToolsBar = true;
    bool m_midBtnRoll = false;
    int m_checkUpdateTime = 1;
};
