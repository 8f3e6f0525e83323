#pragma once
// The picture reader's picture: a label that shows the scaled picture and, while the pointer is
// over it, a bar of five buttons at its top right: save as a file (the document's own picture
// where the label knows it, beside the document), copy, send to the word processor, recognise
// the text, print. GUI thread only; every modal step goes through the
// dialog seam.
#include <QLabel>
#include <QPixmap>
#include <QString>

class QPushButton;

class CustomLabel : public QLabel {
    Q_OBJECT
public:
    explicit CustomLabel(QWidget* parent = nullptr);

    // The scaled picture the label shows, the picture's image file and the document's path.
    void setPicture(const QPixmap& picture) { m_picture = picture; }
    // The picture at its own size, which saving writes; empty: the shown copy is saved.
    void setFullPicture(const QPixmap& picture) { m_fullPicture = picture; }
    QPixmap picture() const { return m_picture; }
    void setPicturePath(const QString& path) { m_picturePath = path; }
    QString picturePath() const { return m_picturePath; }
    void setDocumentPath(const QString& path) { m_documentPath = path; }
    QString documentPath() const { return m_documentPath; }
    // Where the picture sits in the document (page 1-based, index among the page's pictures,
    // its rotation): saving writes the document's own picture; page 0 saves the shown one.
    void setEmbeddedPicture(int page, int index, int rotation) {
        m_embeddedPage = page;
        m_embeddedIndex = index;
        m_embeddedRotation = rotation;
    }

    QWidget* buttonBar() const { return m_bar; }

public slots:
    void copyImageToClipboard();
    void saveImageToFile();
    void sendToWpsOrWord();
    void imageOcr();
    void imagePrint();
    // Opens or creates the target in the word processor and puts the picture's file there.
    void sendImageToDocument(int position, const QString& targetPath);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPushButton* addBarButton(const char* name, const QString& tip);

    QWidget* m_bar = nullptr;
    QPixmap m_picture;
    QPixmap m_fullPicture;
    QString m_picturePath;
    QString m_documentPath;
    int m_embeddedPage = 0;
    int m_embeddedIndex = -1;
    int m_embeddedRotation = 0;
};
