#pragma once
// MyFolders: the common folders ("常用文件夹") panel of the home tab: a collapsible title row and
// one checkable button per folder (newest at the top), a menu that adds a folder through the
// directory chooser and a context menu that removes one. The list lives in the main settings
// store, one group "MyFolder/<id>" per folder; the first start writes 桌面, 下载 and 文档.
//
// A folder click shows the folder route of the start page in the home tab's page view; the route
// then asks, through the page view's signals, for the current folder, for listings, to open a
// document and to search a folder. Every reply is written by the JSON writer, so names holding
// quotes, backslashes or line breaks reach the page intact.
//
// Ownership: the panel widget (mainWidget) is a child of the page area given to the constructor;
// buttons belong to the panel. A removed button is taken out at once and deleted by the event
// loop, so a removal that starts in the button's own menu never frees it under its feet.
// GUI thread only; nothing throws.
#include "home/folders/myfolderinfo.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QVector>

class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;
class ShowUrlForm;

class MyFolders : public QObject {
    Q_OBJECT
public:
    static constexpr int kFolderLimit = 1000;

    MyFolders(QWidget* pageArea, ShowUrlForm* pageView, QObject* parent = nullptr);

    QWidget* mainWidget() const { return m_mainWidget; }
    // Fills the panel from the settings store, or with the three default folders when the store
    // has no "MyFolder" group.
    void loadFolders();
    // Adds a folder (nothing for a full list or a path already listed); save writes its group.
    void addFolder(const MyFolderInfo& info, bool save);
    // Marks the button of the first folder (in id order) named name checked; emits nothing.
    void checkFolderButton(const QString& name);
    // The records in ascending id order, and the button of an id (null once removed).
    const QVector<MyFolderInfo>& folders() const { return m_folders; }
    QPushButton* button(int id) const;
    QPushButton* currentButton() const;
    // The id a new folder gets: the first gap in the id-ordered list, else one past the last.
    int nextFolderId() const;
    static QString iconIdForPath(const QString& path);

signals:
    void folderButtonClicked(QPushButton* button);
    void deleteFolderFromHomeTab(QPushButton* button);
    void openFile(QString strFilePath, QString strLastReadFilePosInfo, QString strCallBackName);
    void requestDocumentSearchOnMyfolder(QString strSearchPath, QString strCallBackName);

public slots:
    void setCurrentButton(QPushButton* button);
    void deleteFolder(QPushButton* button);
    // The "其他位置" action: asks for a folder and adds it.
    void chooseFolder();
    void showAddMenu();
    void showFolderMenu(QPushButton* button);

    // The folder route's calls (the page view's signals).
    void replyCurrentFolder(QString callbackName);
    void listFolderContents(QString request, QString callbackName);
    void openLocalFile(QString path, QString callbackName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initUi();
    void initConnect();
    void onFolderButtonClicked(const MyFolderInfo& info, QPushButton* button);
    void elideButtonText(QPushButton* button, const QString& name);
    void toggleCollapsed();
    void reply(const QString& callbackName, const QString& json);
    static MyFolderInfo makeInfo(int id, qint64 timestamp, const QString& name,
                                 const QString& path);

    QWidget* m_pageArea = nullptr;
    QPointer<ShowUrlForm> m_pageView;
    QWidget* m_mainWidget = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QVBoxLayout* m_buttonsLayout = nullptr;
    QPushButton* m_arrowButton = nullptr;
    QPushButton* m_menuButton = nullptr;
    QVector<MyFolderInfo> m_folders;
    QMap<QString, QPointer<QPushButton>> m_buttons;
    QPointer<QPushButton> m_current;
    bool m_firstShow = true;
    qreal m_ratio = 1.0;
};
