#pragma once
// MergeDocumentDialog: the window in which the user merges up to 100 documents of one format
// family (the maker's formats into a Zek document, or PDFs into a PDF). The user picks the
// format, adds files, folders or the open document, orders the rows and sets their ranges in the
// merge file table, names the output and its folder and starts; one MergeDocsThread runs behind
// a MergeProgressDialog with a time-out, every row shows its outcome, and a successful run asks
// the main window to open the result and closes the dialog.
//
// Construction: form in mergedocumentdialog.cpp; adding rows in mergedocumentdialogrows.cpp;
// the run and the message windows in mergedocumentdialogrun.cpp. The main window owns the one
// dialog and deletes it when it finishes. Modal steps go through the dialog seam. GUI thread
// only; nothing throws.
#include "tools/merge/mergefilerecord.h"

#include <QDialog>
#include <QStringList>

class MergeDocTableWidget;
class MergeDocsThread;
class MergeProgressDialog;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class MergeDocumentDialog : public QDialog {
    Q_OBJECT
public:
    explicit MergeDocumentDialog(QWidget* parent = nullptr);
    ~MergeDocumentDialog() override;

    // The active document: its page view's path and the path the document window knows it by
    // (the package path of a document from a ".ykt" package, else empty). Nothing for an empty
    // path.
    void addOpenedDocument(const QString& path, const QString& displayPath);

    // The output path of the last started run.
    QString outputPath() const { return m_outputPath; }
    QString outputDir() const { return m_outputDir; }
    MergeDocTableWidget* table() const { return m_table; }
    bool isMerging() const { return m_mergeThread != nullptr; }
    MergeProgressDialog* progressDialog() const { return m_progressDialog; }

    // The first free name + n + "." + suffix in folder (see the name field's numbering).
    QString proposeOutputPath(const QString& folder, const QString& name, const QString& suffix);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void SigShowSharedMessageDialog(QString tip);
    void SigSelectFileLoadingFailed(QString fileName, QString tip);
    void openLocalFile(QString fileName);
    void openFilePos(QString fileName);

public slots:
    void on_comboBox_docType_currentIndexChanged(int index);
    void on_pushButton_addFile_clicked();
    void on_pushButton_addFolder_clicked();
    void on_pushButton_browSelectOutPutDir_clicked();
    void on_pushButton_clearList_clicked();
    void on_pushButton_startMerge_clicked();
    void on_header_selectAll_clicked();
    void on_checkBox_autoGenerDir_clicked();
    void on_pushButton_openFile_clicked();
    void on_pushButton_openDir_clicked();
    void on_pushButton_moreSet_clicked();
    void on_lineEdit_outPutFileName_textChanged() {}

    void tableIsEmpty();
    void tableDeleteRow(int row);
    void tableMergeFailedTip(int row);
    void tableCheckboxClicked(int row);
    void tablePageRangeChanged(int row);
    void tableSpinBoxLostFocus(int row);
    void tableOrderChanged();

    void showSharedMessageDialog(QString tip);
    void selectFileLoadingFailed(QString fileName, QString tip);
    void startMergeFiles();
    void endMergeFiles(bool result, QString resultTip);
    void tableRowMergeSucceed(int row);
    void tableRowMergeFailed(int row, QString statusTip);

private:
    void buildForm();
    void buildEmptyPage(QWidget* listArea);
    void connectForm();
    QString startFolder() const;
    void addFileRow(const QString& path, const QString& displayPath, int row, bool report);
    // Adds the matching files of folder and its sub-folders; symbolic links are never followed.
    void addFolderFiles(const QString& folder, const QStringList& filters);
    bool limitReached();
    void afterFileAdded(const QString& folder);
    void setOutputFolder(const QString& folder);
    void updateSelectAllState(bool checked);
    void setOpenButtonsVisible(bool visible);
    void showEmptyPage(bool empty);
    void onMergeThreadFinished();
    // The progress window follows the row just handled and closes after the last.
    void showRowProgress(int row);
    // A MessageDialog of the merge with the common set-up; the caller runs it.
    int runMessage(const QString& tip, const QString& icon, QSize size, bool cancel);

    bool m_limitReached = false;
    bool m_autoOutline = true;
    int m_minTimeout = 30;
    bool m_autoOpenFile = true;
    bool m_autoOpenDir = false;
    QString m_outputDir;
    QString m_outputPath;
    MergeProgressDialog* m_progressDialog = nullptr;
    MergeDocsThread* m_mergeThread = nullptr;
    QTimer* m_timeoutTimer = nullptr;
    QWidget* m_emptyPage = nullptr;
    QLabel* m_emptyPicture = nullptr;
    QLabel* m_emptyText = nullptr;

    QComboBox* m_docType = nullptr;
    QPushButton* m_addFile = nullptr;
    QPushButton* m_addFolder = nullptr;
    QPushButton* m_clearList = nullptr;
    QWidget* m_mergeTable = nullptr;
    QCheckBox* m_selectAll = nullptr;
    MergeDocTableWidget* m_table = nullptr;
    QCheckBox* m_autoGenerDir = nullptr;
    QPushButton* m_moreSet = nullptr;
    QLineEdit* m_outputName = nullptr;
    QLabel* m_suffix = nullptr;
    QPushButton* m_openFile = nullptr;
    QPushButton* m_openDir = nullptr;
    QLabel* m_outputDirLabel = nullptr;
    QPushButton* m_browseDir = nullptr;
    QPushButton* m_startMerge = nullptr;
};
