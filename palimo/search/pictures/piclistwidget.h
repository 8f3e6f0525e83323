#pragma once
// The picture list "一键读图" of a document window's left area: the document's pictures (those
// the background analysis saved) as thumbnails with their page numbers. Selecting one moves the
// view to it; "读原图" opens the picture reader. Built once, when the user presses "开始提取".
//
// The document window hands over the page-image result (setDocument), the common-data result
// (setFilePath) and its page view (setPageView, whose document the reader's pictures are
// rendered from). Thumbnails are rendered as images on a worker thread with its own document
// handle and become pixmaps on the GUI thread; the destructor stops and joins the worker.
#include "readingaids/info/analysisrecords.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QVector>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace Ui {
class PiclistWidget;
}
class PageRender;
class PicReadWidget;
class QFrame;
class QLabel;
class QMovie;

class PiclistWidget : public QWidget {
    Q_OBJECT
public:
    explicit PiclistWidget(QWidget* parent = nullptr);
    ~PiclistWidget() override;

    void setDocument(const QString& cacheFolder, const QString& resultPath,
                     const QString& documentPath);
    void setFilePath(const QString& path);
    // The document's analysis failed (reason in Chinese): the notice shown in place of the
    // pictures says so at once, unless a picture result is there to start from (then once the
    // list is asked for and has nothing to show).
    void setAnalysisFailure(const QString& reason);
    void setPanelVisible(bool visible);
    void setPageView(PageRender* view);

    PicReadWidget* reader() const { return m_reader; }
    // The pictures of the rows, in row order.
    const QVector<PictureInfo>& shownPictures() const { return m_shown.pictures; }
    bool isLoadingShown() const;
    // Resizes and moves the reader beside the panel, relative to the main window.
    void placeReader();

    // Tests: called on the worker after each picture it rendered.
    static void setPictureRenderedHook(std::function<void()> hook);
    // Whether the destructor has asked the worker to stop; any thread may ask.
    bool isStopping() const { return m_stop; }

signals:
    void requestClose();
    void rowitemSelectionChanged(int page, int x, int y);
    void tableWidget_itemSelection_changed(int row);
    void imagesLoadingFinished();
    void imagesLoadingFailed();
    void loadingGifStart();
    void loadingGifEnd();

public slots:
    void on_listWidget_itemSelectionChanged();
    void on_PiclistWidget_windowTitleChanged(const QString& title);
    void on_pbt_nl_close_clicked();
    void on_pbt_read_clicked();
    void on_pushButton_nl_start_clicked();
    void onImageSelectionChanged(int index);
    void onTurnToOriginPosition();
    void handleImagesLoadingFinished();
    void on_loadingGifStart();
    void on_loadingGifEnd();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadImages();
    QString pictureResultPath() const;
    bool hasPictureResult() const;
    void imagesPreLoading();
    void addItem(const PictureInfo& picture, int index);
    void showNotice(const QString& text = QString());
    void showNoPictureNotice();
    void handleImagesLoadingFailed();

    std::unique_ptr<Ui::PiclistWidget> ui;
    PagePictures m_shown;
    QVector<PagePictures> m_groups;
    QVector<QImage> m_thumbnails; // filled by the worker, read after it finished
    std::thread m_worker;
    std::atomic<bool> m_stop{false};
    QString m_documentPath;
    QString m_resultPath;
    QString m_cacheFolder;
    QString m_commonDataPath;
    QString m_analysisFailure; // why the document's analysis failed; empty while none did
    PicReadWidget* m_reader = nullptr;
    int m_previousRow = 0;
    int m_readerIndex = 0;
    int m_documentSet = 0;
    int m_startRequested = 0;
    QLabel* m_loadingLabel = nullptr;
    QMovie* m_loadingMovie = nullptr;
    QFrame* m_dividingLine = nullptr;
    QPointer<PageRender> m_pageView;
};
