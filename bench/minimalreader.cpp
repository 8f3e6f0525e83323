// The floor of the reader's start, run by startup_firstpage_bench beside the reader: a minimal
// program that opens the document named on its command line through the engine, renders its
// first page at 100 % and the screen's dpi, and paints it in a window of the reader's size.
// Given several documents it keeps them all open and shows the last, as a viewer with tabs.
// After the first paint it writes "minimal: first page painted" to standard error, then runs
// until it is ended (SIGTERM), as the reader does. The allocator is set as the reader sets it.
#include "allocatortuning.h"

#include <docora.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <cstdio>
#include <string>
#include <vector>

namespace {

class PageWindow : public QWidget {
public:
    explicit PageWindow(QImage page) : m_page(std::move(page)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::darkGray);
        painter.drawImage(QPoint((width() - m_page.width()) / 2, 0), m_page);
        painter.end();
        if (!m_painted) {
            m_painted = true;
            std::fputs("minimal: first page painted\n", stderr);
            std::fflush(stderr);
        }
    }

private:
    QImage m_page;
    bool m_painted = false;
};

void freePicture(void* data) {
    docora_365(0, data);
}

void* openDocument(void* context, const char* file) {
    DocoraOpenBlock block{};
    block.size = sizeof block;
    block.flags = 0x40101;
    block.context = context;
    const QString path = QString::fromLocal8Bit(file);
    const std::u16string wide(reinterpret_cast<const char16_t*>(path.utf16()), size_t(path.size()));
    return docora_274(wide.c_str(), &block);
}

} // namespace

int main(int argc, char** argv) {
    processtuning::keepPageMemoryBetweenPages();
    processtuning::shareThreadArenas();
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    docora_204();
    void* context = docora_6();
    std::vector<void*> documents;
    for (int i = 1; i < argc; ++i) {
        void* opened = openDocument(context, argv[i]);
        if (opened == nullptr)
            return 1;
        documents.push_back(opened);
    }
    void* doc = documents.back();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int dpi = int(screen->devicePixelRatio() * screen->logicalDotsPerInch());
    int w = 0, h = 0, stride = 0;
    unsigned char* data = docora_360(doc, 1, 100, dpi, 200, &w, &h, &stride);
    if (data == nullptr)
        return 1;
    PageWindow window(QImage(data, w, h, stride, QImage::Format_RGB888, freePicture, data));
    window.resize(900, 1000);
    window.show();
    const int code = app.exec();
    for (void* opened : documents)
        docora_7(opened);
    docora_8(context);
    docora_125();
    return code;
}
