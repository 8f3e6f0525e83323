#pragma once
// ExtractPageDialog: the user picks pages of the active document (the pages selected in the
// document window, all pages or a typed range, each narrowed by a sub-range such as odd or
// landscape pages) and saves them as one new document or one document per page in a new
// folder. The dialog chooses and checks the output, runs its WorkerThread behind a progress
// window and on success asks the main window to open the new document (openNewFile) or opens
// the output folder.
//
// The main window builds it for the active document window and runs it modally; modal steps go
// through the dialog seam. GUI thread only; nothing throws.
#include <QDialog>
#include <QList>
#include <QVariant>
#include <QVector>

class QButtonGroup;
class QFont;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressDialog;
class QPushButton;
class QRadioButton;
class WorkerThread;

class ExtractPageDialog : public QDialog {
    Q_OBJECT
public:
    ExtractPageDialog(const QString& documentPath, const QString& selectedPages, int pageCount,
                      const QList<QVariant>& orientations, QWidget* parent = nullptr);
    ~ExtractPageDialog() override;

    // The package file the document was unpacked from (empty for a document opened directly):
    // output names and folders follow it.
    void setSourceText(const QString& packagePath);

    // The pages the current choice names, ascending.
    QVector<int> getSelectedPages() const;
    WorkerThread* worker() const { return m_worker; }
    QProgressDialog* progressDialog() const { return m_progress; }
    // The folder proposed for the output: the base path's folder, or the documents folder
    // when the owner may not write there.
    QString defaultFolder() const;

signals:
    void openNewFile(QString strNewFilePath);

public slots:
    void on_pushButton_ok_clicked();
    void on_pushButton_cancle_clicked();
    void onTaskFinished(bool bForceStop, bool bSuccess, QString strSaveInfo);
    void onCancleTask();
    void onPageRangeModeChanged(int id);
    void onPageRangeEdited(const QString& text);

private:
    void buildForm();
    void initPageInfo(const QString& selectedPages, int pageCount);
    void setSelectPageToolTip();
    bool isPageInSubRange(int page) const;
    void setRangeError(bool error);
    void startExtract();
    bool chooseOutputFolder(QString* folder);
    bool chooseOutputFile(QString* file);
    void ensureProgressDialog();
    QString basePath() const;

    QString m_documentPath;
    QString m_selectedPages;
    int m_pageCount = 0;
    QList<QVariant> m_orientations;
    QString m_packagePath;
    QButtonGroup* m_rangeGroup = nullptr;
    QButtonGroup* m_modeGroup = nullptr;
    WorkerThread* m_worker = nullptr;
    QProgressDialog* m_progress = nullptr;

    QRadioButton* m_nowSel = nullptr;
    QRadioButton* m_allPage = nullptr;
    QRadioButton* m_customSet = nullptr;
    QLabel* m_selectPageInfo = nullptr;
    QLineEdit* m_rangeEdit = nullptr;
    QLabel* m_pageCountLabel = nullptr;
    QLabel* m_errorLabel = nullptr;
    QComboBox* m_subRange = nullptr;
    QRadioButton* m_allPageMerge = nullptr;
    QRadioButton* m_perPageOneFile = nullptr;
    QPushButton* m_ok = nullptr;
};

// The page-range text wrapped into lines no wider than width pixels in the label's font,
// breaking only after commas.
QString wrapPageListText(const QString& text, const QFont& font, int width);
