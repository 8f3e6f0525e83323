#pragma once
// PrintDialog: the modal dialog in which the user prints the active document: printer, copies,
// colour, duplex and other options, the page range and its subset, the print type (one page per
// sheet, several pages per sheet, booklet), paper, margins and orientation, with a live preview.
//
// It makes the pending print job (PrintEngine::newJob), opens the document into it and writes
// every choice into it as the user works. OK validates a custom range, saves the choices to
// "dlgSetUp.ini" in the user's private temporary folder, stops the preview thread and accepts:
// the caller then queues the job (PrintEngine::startPrint). A rejected dialog leaves the job
// pending for the caller's PrintEngine::clearJobs(false).
//
// The preview thread composes requested sheets from the job (PageRequestQueue, newest first)
// and hands images back through the queued previewImageReady; a sheet whose composing threw
// (workerguard) comes back as previewFailed, and the preview says it could not be drawn.
// Everything else runs on the GUI thread; modal steps go through the dialog seam. Nothing throws.
#include "foundation/process/pagerequestqueue.h"
#include "web/qbaseshowdialog.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <atomic>
#include <memory>
#include <thread>

class OwnMessageBox;
struct OwnMessageBoxButton;
struct OwnMessageBoxLayout;
class PrintEngine;
class QButtonGroup;
class QSettings;

namespace Ui {
class PrintDialog;
}

class PrintDialog : public QBaseShowDialog {
    Q_OBJECT
public:
    PrintDialog(QWidget* parent, const QString& documentPath, int currentPage,
                const QString& notePath);
    ~PrintDialog() override;

    PrintEngine* job() const { return m_job; }
    Ui::PrintDialog* form() const { return m_ui.get(); }
    int currentSheet() const { return m_currentSheet; }
    int sheetCount() const { return m_sheetCount; }
    // The warning box, once a warning was shown (null before).
    OwnMessageBox* warningBox() const { return m_warningBox; }

    // −1 when an item of the custom range is malformed, −2 for a page beyond the document, −3
    // for a reversed or out-of-range span; else the number of distinct pages it names.
    int validatePageRange() const;
    // "<private temporary folder>/dlgSetUp.ini"; empty when that folder is not available.
    static QString settingsPath();

signals:
    void previewImageReady(int sheet, QImage image);
    void previewFailed(int sheet);

public slots:
    void printColorChanged(int index);
    void printTypeToggled(int id, bool on);
    void printerChanged(int index);
    void paperChanged(int index);
    void setupPaper();
    void printRangeChanged(bool on);
    void pageRangeChanged(const QString& text);
    void printSubsetChanged(int index);
    void pagePerPaperChanged(int index);
    void multiOrderChanged(int index);
    void printBookletSubsetChanged(int index);
    void printBindingLineChanged(int index);
    void printDuplexChanged(bool on);
    void printOptionChanged(bool on);
    void printMultiChanged(const QString& text);
    void orientationChanged(int id, bool on);
    void printScaleToggled(int id, bool on);
    void printCopiesChanged(const QString& text);
    void printScaleChanged(const QString& text);
    void updatePreviewImage(int sheet, QImage image);
    void updatePageLabel();
    void turnPage();
    void updatePreview();

    // Every way the dialog ends (OK, Cancel, close) first stops and joins the preview thread, so
    // the job can be queued or deleted with no composition of it still running.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setupForm();
    void setupValidators(int pageCount);
    void connectSignals();
    void fillCombos();
    void setupPrintInfo();
    void updatePrinter();
    void refreshPages();
    void requestPreview();
    void stopPreview();
    void previewWorker();
    bool confirm();
    void showWarning(const QString& message);
    void readSettings();
    void writeSettings() const;
    void readOptionSettings(QSettings& settings);
    void readModeSettings(QSettings& settings);
    void selectOrientation(int id);

    std::unique_ptr<Ui::PrintDialog> m_ui;
    QButtonGroup* m_orientationGroup = nullptr;
    QButtonGroup* m_typeGroup = nullptr;
    QButtonGroup* m_scaleGroup = nullptr;
    PrintEngine* m_job = nullptr;
    int m_printerIndex = -1;
    int m_currentPage = 1;
    int m_pageCount = 0;
    int m_currentSheet = 0;
    std::atomic<int> m_sheetCount{0};
    QString m_rangeName = QStringLiteral("print_all_page");
    int m_chosenScale = 0;
    void chooseScale(int percent);
    PageRequestQueue m_requests;
    std::thread m_previewThread;
    std::atomic<bool> m_closing{false};
    bool m_dragging = false;
    QPoint m_dragPosition;
    OwnMessageBox* m_warningBox = nullptr;
    std::unique_ptr<OwnMessageBoxLayout> m_warningLayout;
    std::unique_ptr<OwnMessageBoxButton> m_warningButton;
    std::unique_ptr<QList<OwnMessageBoxButton*>> m_warningButtons;
};
