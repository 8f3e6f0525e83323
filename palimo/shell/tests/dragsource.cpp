// A file manager's drag for the on-screen tests: a small window at x, y that, when the left
// button is pressed in it, drags the addresses of the files as a file manager does (a URI list
// and the same as plain text;
// copy offered first, or move with --move, as a file manager's drag within one disk; only a
// move with --move-only, as a file manager's drag out of a folder it may not copy from) and ends
// once its standard input closes: like a file manager's window it stays, serving the files'
// addresses to a program that reads them only after the drop. A drop taken as a move removes the
// files, as the file manager then does. It prints "ready" once it is on the screen, "over
// <action>" each time the window under the pointer answers the drag with another action (0: it
// would not take a drop there), and "ended <action>" (Qt::DropAction, 0 when nobody took the
// drop) once the button is let go.
//   shell_dragsource [--move | --move-only] X Y FILE...
#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <unistd.h>

namespace {

class Source : public QWidget {
public:
    enum class Offer { Copy, Move, MoveOnly };

    Source(const QStringList& files, Offer offer)
        // Above every window and placed exactly where asked, as no window manager places it.
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                               Qt::WindowStaysOnTopHint),
          m_files(files), m_offer(offer) {}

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
        QList<QUrl> urls;
        QStringList addresses;
        for (const QString& file : m_files) {
            urls << QUrl::fromLocalFile(file);
            addresses << QString::fromLatin1(urls.last().toEncoded());
        }
        data->setUrls(urls);
        // The addresses also as plain text, as file managers offer them: a text field takes that.
        data->setText(addresses.join(QLatin1Char('\n')));
        // On the heap: once let go, the drag goes on serving its data to the page that took the
        // drop, and Qt's X11 side deletes it when that is over.
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        QObject::connect(drag, &QDrag::actionChanged, [](Qt::DropAction action) {
            std::printf("over %d\n", int(action));
            std::fflush(stdout);
        });
        const Qt::DropAction action =
            m_offer == Offer::MoveOnly
                ? drag->exec(Qt::MoveAction, Qt::MoveAction)
                : drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
                             m_offer == Offer::Move ? Qt::MoveAction : Qt::CopyAction);
        if (action == Qt::MoveAction)
            for (const QString& file : m_files)
                QFile::remove(file);
        std::printf("ended %d\n", int(action));
        std::fflush(stdout);
    }

private:
    QStringList m_files;
    Offer m_offer;
    bool m_announced = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    Source::Offer offer = Source::Offer::Copy;
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("--move"))
        offer = Source::Offer::Move;
    else if (!arguments.isEmpty() && arguments.first() == QLatin1String("--move-only"))
        offer = Source::Offer::MoveOnly;
    if (offer != Source::Offer::Copy)
        arguments.removeFirst();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: shell_dragsource [--move | --move-only] X Y FILE...\n");
        return 2;
    }
    Source source(arguments.mid(2), offer);
    source.setGeometry(arguments.at(0).toInt(), arguments.at(1).toInt(), 60, 60);
    source.show();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    return app.exec();
}
