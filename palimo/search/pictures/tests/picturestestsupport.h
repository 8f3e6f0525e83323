// Fixtures of the picture list's tests: a PDF with solid pictures on chosen pages, and the
// page-image result written as the background analysis writes it.
#pragma once

#include "pdffixture.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QVector>

struct FixturePicture {
    int page = 1;          // 1-based
    int saveReturn = 1;
    QRect box{5000, 10000, 10000, 15000}; // page units (points × 100): left, top, width, height
    bool framed = false; // a blue frame of a fifteenth of its height round the red
};

// A PDF of 300 × 400 point pages whose pictures are solid red (framed in blue where asked).
inline QString makePicturePdf(const QString& folder, int pages, const QVector<FixturePicture>& pics) {
    const QString red = folder + "/red.png";
    const QString framed = folder + "/framed.png";
    QImage image(60, 90, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    for (int y = 6; y < 84; ++y)
        for (int x = 6; x < 54; ++x)
            image.setPixelColor(x, y, QColor(255, 0, 0));
    image.save(framed);
    image.fill(QColor(255, 0, 0));
    image.save(red);
    testsupport::PdfFixture f;
    for (int page = 1; page <= pages; ++page) {
        f.addPage(300, 400);
        f.text(20, 30, 12, "Page " + std::to_string(page));
        for (const FixturePicture& p : pics)
            if (p.page == page)
                f.imageFile(p.box.x() / 100.0, p.box.y() / 100.0, p.box.width() / 100.0,
                            p.box.height() / 100.0, (p.framed ? framed : red).toStdString());
    }
    const QString path = folder + "/pictures.pdf";
    f.save(path.toStdString());
    return path;
}

// The page-image result: one "page" element per page with its "pic" elements.
inline void writePageImages(const QString& path, int pages, const QVector<FixturePicture>& pics,
                            const QString& pictureFolder) {
    QString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n";
    for (int page = 1; page <= pages; ++page) {
        xml += QString("<page page=\"%1\">\n").arg(page);
        int index = 0;
        for (const FixturePicture& p : pics) {
            if (p.page != page)
                continue;
            const QString file = QString("%1/%2_%3").arg(pictureFolder).arg(page).arg(index);
            QImage image(60, 90, QImage::Format_RGB32);
            image.fill(QColor(255, 0, 0));
            image.save(file, "PNG");
            xml += QString("<pic left=\"%1\" top=\"%2\" right=\"%3\" bottom=\"%4\" page=\"%5\" "
                           "index=\"%6\" width=\"60\" height=\"90\" bRot=\"0\" nBPC=\"8\" "
                           "saveReturn=\"%7\">%8</pic>\n")
                       .arg(p.box.left()).arg(p.box.top()).arg(p.box.right() + 1)
                       .arg(p.box.bottom() + 1).arg(page).arg(index).arg(p.saveReturn).arg(file);
            ++index;
        }
        xml += "</page>\n";
    }
    xml += "</root>\n";
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(xml.toUtf8());
}

inline void writeCommonDatas(const QString& path, const QString& isScanFile) {
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Extract><CommonDatas>"
                      "<fileType isScanFile=\"%1\"/><language isChinese=\"false\"/>"
                      "<translate IsTranslationAllowed=\"true\"/><pages pageCount=\"3\"/>"
                      "<fileContent charCount=\"10\"/></CommonDatas></Extract>\n")
                  .arg(isScanFile)
                  .toUtf8());
}
