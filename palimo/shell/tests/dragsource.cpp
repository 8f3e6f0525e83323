// A file manager's drag for the on-screen tests: a small window at x, y that, when the left
// button is pressed in it, drags the address of the file as a file manager does (a URI list,
// copy offered first) and ends once the drag has ended. It prints "ready" once it is on the
// screen, "over <action>" each time the window under the pointer answers the drag with another
// action (0: it would not take a drop there), and "ended <action>" (Qt::DropAction, 0 when
// nobody took the drop) at the end.
//   shell_dragsource X Y FILE
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

class Source : public QWidget {
public:
    explicit Source(const QString& file)
        // Above every window and placed exactly where asked, as no window manager places it.
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                               Qt::WindowStaysOnTopHint),
          m_file(file) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor(0, 160, 0));
        if (!m_announced) {
            m_announced = true;
            QTimer::singleShot(0, [] {
                std::printf("ready\n");
                std::fflush(stdout);
            });
        }
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(m_file)});
        QDrag drag(this);
        drag.setMimeData(data);
        QObject::connect(&drag, &QDrag::actionChanged, [](Qt::DropAction action) {
            std::printf("over %d\n", int(action));
            std::fflush(stdout);
        });
        const Qt::DropAction action =
            drag.exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        std::printf("ended %d\n", int(action));
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }

private:
    QString m_file;
    bool m_announced = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: shell_dragsource X Y FILE\n");
        return 2;
    }
    Source source(QString::fromLocal8Bit(argv[3]));
    source.setGeometry(QString::fromLatin1(argv[1]).toInt(), QString::fromLatin1(argv[2]).toInt(),
                       60, 60);
    source.show();
    return app.exec();
}
