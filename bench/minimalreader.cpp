// The floor of the reader's start, run by startup_firstpage_bench beside the reader: a minimal
// program that opens the document named on its command line through the engine, renders its
// first page at 100 % and the screen's dpi, and paints it in a window of the reader's size.
// Given several documents it keeps them all open and shows the last, as a viewer with tabs.
// After the first paint it writes "minimal: first page painted" to standard error, then runs
// until it is ended (SIGTERM), as the reader does. The allocator is set as the reader sets it.
// The floor of a page turn too, run by reader_paging_bench: Ctrl+Right renders the next page on
// the window's thread and paints it in place of the shown one, then writes "minimal: page N
// painted". MINIMAL_ZOOM sets the zoom percent of every page (100 when unset).
#include "allocatortuning.h"

#include <docora.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

class PageWindow : public QWidget {
public:
    // render: page n's picture (null when it fails); pages: the document's page count.
    PageWindow(QImage first, std::function<QImage(int)> render, int pages)
        : m_page(std::move(first)), m_render(std::move(render)), m_pages(pages) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() != Qt::Key_Right || !(event->modifiers() & Qt::ControlModifier) ||
            m_number >= m_pages) {
            QWidget::keyPressEvent(event);
            return;
        }
        QImage next = m_render(m_number + 1);
        if (next.isNull())
            return;
        m_page = std::move(next);
        ++m_number;
        m_turned = true;
        update();
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const int left = (width() - m_page.width()) / 2;
        // The grey around the page only: the page covers the rest.
        painter.fillRect(QRect(0, 0, left, height()), Qt::darkGray);
        painter.fillRect(QRect(left + m_page.width(), 0, width() - left - m_page.width(), height()),
                         Qt::darkGray);
        painter.fillRect(QRect(left, m_page.height(), m_page.width(), height()), Qt::darkGray);
        painter.drawImage(QPoint(left, 0), m_page);
        painter.end();
        if (!m_painted) {
            m_painted = true;
            std::fputs("minimal: first page painted\n", stderr);
            std::fflush(stderr);
        }
        if (m_turned) {
            m_turned = false;
            std::fprintf(stderr, "minimal: page %d painted\n", m_number);
            std::fflush(stderr);
        }
    }

private:
    QImage m_page;
    std::function<QImage(int)> m_render;
    int m_pages = 1;
    int m_number = 1;
    bool m_painted = false;
    bool m_turned = false;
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
    const float zoom = qEnvironmentVariableIsSet("MINIMAL_ZOOM")
        ? float(qEnvironmentVariableIntValue("MINIMAL_ZOOM"))
        : 100.0f;
    const auto render = [doc, zoom, dpi](int page) {
        int w = 0, h = 0, stride = 0;
        unsigned char* data = docora_360(doc, page, zoom, dpi, 200, &w, &h, &stride);
        if (data == nullptr)
            return QImage();
        return QImage(data, w, h, stride, QImage::Format_RGB888, freePicture, data);
    };
    QImage first = render(1);
    if (first.isNull())
        return 1;
    PageWindow window(std::move(first), render, docora_9(doc));
    window.resize(900, 1000);
    window.show();
    const int code = app.exec();
    for (void* opened : documents)
        docora_7(opened);
    docora_8(context);
    docora_125();
    return code;
}
