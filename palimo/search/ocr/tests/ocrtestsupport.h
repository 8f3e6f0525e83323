// Helpers shared by the OCR tests of the reader: pictures of text for the real OCR program, the
// application folder pointed at the built one, and page facts read back through the engine.
#pragma once

#include "docora.h"
#include "foundation/process/appenvironment.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>

// A white picture with text drawn in WenQuanYi Zen Hei, 60 px high, one line per entry at
// (60, 60 + 160·i), each in a box 1100 × 100.
inline QImage drawScan(const QSize& size, const QStringList& lines) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    QFont font(QStringLiteral("WenQuanYi Zen Hei"));
    font.setPixelSize(60);
    p.setFont(font);
    p.setPen(Qt::black);
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(QRect(60, 60 + 160 * i, 1100, 100), Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    return picture;
}

// While it lives the reader starts the OCR helper program built beside the tests.
class ScopedRealOcr {
public:
    ScopedRealOcr() : old_(AppEnvironment::instance().appDir()) {
        AppEnvironment::instance().setAppDir(PALIMO_BINARY_DIR "/bin");
    }
    ~ScopedRealOcr() { AppEnvironment::instance().setAppDir(old_.constData()); }
    ScopedRealOcr(const ScopedRealOcr&) = delete;
    ScopedRealOcr& operator=(const ScopedRealOcr&) = delete;

private:
    QByteArray old_;
};

// Page size in page units (entry 36).
inline QSize pageUnits(void* doc, int page) {
    int wh[2] = {0, 0};
    docora_36(doc, page, wh, 0);
    return QSize(wh[0], wh[1]);
}
