#pragma once
// SplitSingleDocDialog: splits the active document into new documents, by own page ranges, by a
// fixed number of pages per document, or by first-level outline entries. The form checks the
// input as it is typed; a start builds one page-range task per output document, makes a run
// folder inside the output location and saves every task through the engine (278) on a worker
// thread behind a MyProgressDialog. A finished run opens its folder in the file manager and says
// so in a toast; a failed or stopped one deletes the folder and says why.
//
// Form and input checks in splitsingledocdialog.cpp, the run in splitsingledocdialogrun.cpp.
// The main window runs the dialog modally and destroys it; the dialog stays until its run's
// result is handled. Modal steps go through the dialog seam. GUI thread except doWork and the
// engine call-back; nothing throws.
#include <QDialog>
#include <QStringList>
#include <atomic>
#include <thread>

struct DocoraCatalogNode;
class MyProgressDialog;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SplitSingleDocDialog;

// The dialog the engine's call-back reports to; cleared when that dialog goes.
extern std::atomic<SplitSingleDocDialog*> g_splitDialog;
extern std::atomic<bool> g_stopSplit;

int splitProgressCallback(int nPageCount, int nCurPage);

class SplitSingleDocDialog : public QDialog {
    Q_OBJECT
public:
    SplitSingleDocDialog(const QString& filePath, int pageCount, DocoraCatalogNode* catalog,
                         QWidget* parent = nullptr);
    ~SplitSingleDocDialog() override;

    // The path the document window knows the document by: names and the output location follow
    // it; the engine still reads the document's own path.
    void setFilePath(const QString& path);
    bool isRangeTextValid() const;
    void showOutputDir(const QString& dir);

    void startSplit();
    void buildRangeTasks();
    void buildFixedCountTasks();
    void buildOutlineTasks();

    const QStringList& taskList() const { return m_taskList; }
    QString runFolder() const { return m_runFolder; }
    QString outputDir() const { return m_outputDir; }
    MyProgressDialog* progressDialog() const { return m_progressDialog; }

signals:
    void tasksFinishPart(int nPageCount, int nCurPage);
    void setProgressValue(int value);
    void doWordDone(bool bSuccess);

public slots:
    void on_lineEdit_0_textEdited(const QString& text);
    void on_lineEdit_1_textEdited(const QString& text);
    void on_pushButton_outputDir_clicked();
    void on_pushButton_Cancel_clicked();
    void on_pushButton_OK_clicked();
    void on_radioGroup_idClicked(int id);
    void doWorkFinished(bool ok);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    void doWork(QString runFolder);
    void onTaskReport(int nPageCount, int nCurPage);
    void ensureProgressDialog();
    void failRun(const QString& text);

    QString m_filePath;
    QString m_displayPath;
    int m_pageCount = 0;
    DocoraCatalogNode* m_catalog = nullptr;
    QString m_baseName;
    QString m_suffix;
    QString m_outputSuffix;
    QString m_outputDir;
    QString m_runFolder;
    QStringList m_taskList;
    double m_taskShare = 0;
    int m_reportCount = 0;
    std::thread m_worker;
    MyProgressDialog* m_progressDialog = nullptr;
    bool m_resultHandled = true;

    QButtonGroup* m_buttonGroup = nullptr;
    QRadioButton* m_radio[3] = {};
    QLineEdit* m_rangeEdit = nullptr;
    QLineEdit* m_countEdit = nullptr;
    QLabel* m_pageCountLabel = nullptr;
    QLabel* m_tip = nullptr;
    QLabel* m_rangeError = nullptr;
    QLabel* m_countNote = nullptr;
    QLabel* m_outputDirLabel = nullptr;
    QPushButton* m_ok = nullptr;
};
