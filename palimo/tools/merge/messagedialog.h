#pragma once
// MessageDialog: the merge dialog's one message window (icon, rich-text tip, optional file-name
// line, "确定" and "取消") and, with its message area hidden and the settings area built, the
// merge settings window (time-out and automatic opening). Users set the parts, give it the
// custom title bar and run it through the dialog seam. GUI thread only; nothing throws.
#include <QDialog>

class QLabel;
class QPushButton;

class MessageDialog : public QDialog {
    Q_OBJECT
public:
    explicit MessageDialog(QWidget* parent = nullptr);

    // Fills the settings area from m_minTimeout, m_autoOpenFile and m_autoOpenDir.
    void buildMoreSettingsPage();

    QWidget* m_messageArea = nullptr;
    QLabel* m_iconLabel = nullptr;
    QLabel* m_tipLabel = nullptr;
    QLabel* m_fileNameLabel = nullptr;
    QWidget* m_settingsArea = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    int m_minTimeout = 30;
    bool m_autoOpenFile = true;
    bool m_autoOpenDir = false;

signals:
    void SigDialogMoreSettings(int minTimeout, bool autoOpenFile, bool autoOpenDir);

public slots:
    void on_button_ok_clicked();
    void on_button_delete_clicked();
    void on_spinBox_valueChanged(int value);
    void on_checkBox_autoOpenFile(bool checked);
    void on_checkBox_autoOpenDir(bool checked);
};
