#pragma once
// The picture reader "查看图片": one picture of the document large, with its page number, above
// a strip of the thumbnails of every listed picture. The picture list creates it (a top-level
// window), fills its strip, renders what it shows and places it. GUI thread only.
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <memory>

namespace Ui {
class PicReadWidget;
}
class CustomLabel;
class QListWidget;

class PicReadWidget : public QWidget {
    Q_OBJECT
public:
    explicit PicReadWidget(QWidget* parent = nullptr);
    ~PicReadWidget() override;

    // Appends a strip item with the thumbnail as its icon.
    void addImage(const QPixmap& thumbnail);
    // Shows the picture (kept at full size) fitted into the picture label, with its page; index
    // and rotation name the document's own picture there (index -1: none), which saving writes.
    void showImage(const QString& picturePath, const QPixmap& picture, int page, int index = -1,
                   int rotation = 0);

    void setDocumentPath(const QString& path) { m_documentPath = path; }
    QString documentPath() const { return m_documentPath; }
    QString picturePath() const { return m_picturePath; }
    QPixmap picture() const { return m_picture; }
    CustomLabel* pictureLabel() const;
    QListWidget* strip() const;

signals:
    void imageSelectionChanged(int index);
    void turnToOriginPosition();

public slots:
    void onImageSelectionChanged();
    void on_pbt_location_clicked();
    // Makes row index the strip's current item, which selects it.
    void tableWidget_itemSelection_changed(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showFitted(const QSize& labelSize);

    std::unique_ptr<Ui::PicReadWidget> ui;
    QString m_picturePath;
    QPixmap m_picture;
    QString m_documentPath;
};
