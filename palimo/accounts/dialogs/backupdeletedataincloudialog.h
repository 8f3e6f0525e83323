#pragma once
// BackUpDeleteDataInCloudDialog: shown when a cloud document whose local copy the program holds
// is gone from the drive. The user saves the local copy elsewhere ("另存到本地") or drops the
// local cache ("删除缓存"); either way the document's mirror row goes and the caller hears which
// local files to delete, and after a save which copy to open. Deleting and opening are the
// caller's business. A cancelled chooser or a failed copy leaves the dialog open.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

class BackUpDeleteDataInCloudDialog : public QDialog {
    Q_OBJECT
public:
    BackUpDeleteDataInCloudDialog(QString strFileId, QString strFilePath, QString strNotePath,
                                  QWidget* parent = nullptr);

signals:
    void deleteFileFromLocal(QString strFileId, QString strFilePath, QString strNotePath);
    void openLocalFile(QString strFilePath);

private slots:
    void on_ptn_copy_clicked();
    void on_ptn_directDelet_clicked();

private:
    void buildUi();

    QString m_fileId;
    QString m_filePath;
    QString m_notePath;
    QLabel* m_icon = nullptr;
    QLabel* m_text = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_delete = nullptr;
};
