// Every window the reader opens paints its content on an X desktop without a compositing
// manager (a window manager alone, as on plain X desktops and remote sessions), in both themes.
// The built program is started as a user starts it, one file on the command line; each window
// is reached by its real route (the ribbon's buttons, the page's menus, keys, the page's bridge
// call), found through the window probe and grabbed from the screen and on its own: it must not
// be one flat colour nor stand on black, and its labels' text must stand out from their ground;
// the reader must know where it stands, dialogs centred over the main window, and the desktop
// must stack it over the window it belongs to. The title bar's settings menu is worked the same
// way, entry by entry; a notice must change the screen at its place for as long as it is up. Where
// no window manager runs, the dialogs that hold the keys still close by their own title bars. Runs
// only on X (the shell_windows_on_screen and shell_windows_unmanaged tests, one per theme).
#include "programrun.h"
#include "screenpointer.h"
#include "windowprobe.h"

#include <contrast.h>
#include <epubfixture.h>
#include <eventwait.h>
#include <fakeservices.h>
#include <pdffixture.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QX11Info>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace {

using screenpointer::centre;
using screenpointer::click;
using screenpointer::key;
using testsupport::waitFor;

QRect rectOf(const QJsonObject& place) {
    return QRect(place.value("x").toInt(), place.value("y").toInt(), place.value("w").toInt(),
                 place.value("h").toInt());
}

// One page of coloured bands with text: any region a drag selects holds more than one colour.
void writeBandedDocument(const QString& path) {
    testsupport::PdfFixture pdf;
    pdf.addPage(400, 500);
    const unsigned colours[] = {0xE04020, 0x2060C0, 0x30A050, 0xF0C020};
    for (int band = 0; band < 10; ++band)
        pdf.rect(0, band * 50, 400, 25, true, colours[band % 4]);
    pdf.text(40, 40, 14, "bands");
    pdf.save(path.toStdString());
}

// The page the conversion dialog loads calls the bridge to open the web pop-up, as the
// maker's pages do; the pop-up's own page is plain and bright.
QByteArray convertPage(const QString& base) {
    return QStringLiteral(
               "<html><body style='background:#F4F4F4;font-size:28px'><h1>格式转换</h1>"
               "<script>CallBridge.invokeMethod('zekOpenUrlInPopWindow', '%1/popup.html', 313, "
               "209);</script></body></html>")
        .arg(base)
        .toUtf8();
}

const QByteArray kPopupPage =
    "<html><body style='margin:0;background:#1E6FD9;color:#FFFFFF;font-size:40px'>"
    "<b>会员权益</b></body></html>";

// The update server's feed offers nothing newer than the reader.
const QByteArray kOlderAppcast =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><rss version=\"2.0\" "
    "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel><item>"
    "<enclosure url=\"https://updates.example.org/palimo-9.0.0.exe\" sparkle:version=\"9.0.0\"/>"
    "</item></channel></rss>";
constexpr char kAppcastPath[] = "/ZekUpgrade/9.0/Windows/appcast_premium.xml";

// A running reader in one theme, with its probe and the services stand-in.
class Reader {
public:
    explicit Reader(int appearance) : dark(appearance == 2) {
        services.route("GET", "/", FakeReply::text("ok"));
        services.route("POST", "/vozod/embeddingpoint/collect", FakeReply::json("{}"));
        services.route("GET", "/revori/convert/convert.html",
                       FakeReply::html(convertPage(services.baseUrl())));
        services.route("GET", "/popup.html", FakeReply::html(kPopupPage));
        services.route("GET", "/feedback",
                       FakeReply::html("<html><body><h1>用户反馈</h1></body></html>"));
        services.route("GET", kAppcastPath, FakeReply::text(kOlderAppcast));
        document = root.path() + QStringLiteral("/bands.pdf");
        writeBandedDocument(document);
        // The theme and the service addresses as a user's stored settings hold them.
        QSettings settings(ProgramRun::homeFolder(root.path()) +
                               QStringLiteral("/.config/Vosk/palimo.conf"),
                           QSettings::IniFormat);
        settings.setValue(QStringLiteral("APPEARANCE/OVERALL_APPEARANCE"), appearance);
        settings.setValue(QStringLiteral("Services/appService"), services.baseUrl());
        settings.setValue(QStringLiteral("Services/probeSite"), services.baseUrl());
        settings.setValue(QStringLiteral("Services/productSite"), services.baseUrl());
        settings.setValue(QStringLiteral("Services/updateHost"), services.baseUrl());
        settings.sync();
        storeFavourite();
        socket = root.path() + QStringLiteral("/probe");
        // The desktop's opener stands in: it only notes what it was given.
        desktopOpened = root.path() + QStringLiteral("/desktop-opened");
        const QString opener = root.path() + QStringLiteral("/bin/xdg-open");
        QDir().mkpath(root.path() + QStringLiteral("/bin"));
        {
            QFile script(opener);
            EXPECT_TRUE(script.open(QIODevice::WriteOnly));
            script.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\n")
                             .arg(desktopOpened)
                             .toUtf8());
        }
        QFile::setPermissions(opener, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // Without the test runs' QT_QUICK_BACKEND: the reader picks its views' renderer itself,
        // as it does when a user starts it.
        run = std::make_unique<ProgramRun>(
            root.path(), QStringList{QStringLiteral("QT_QPA_PLATFORM=xcb"),
                                     QStringLiteral("PALIMO_UI_PROBE=") + socket,
                                     QStringLiteral("PATH=") + root.path() +
                                         QStringLiteral("/bin:") + qEnvironmentVariable("PATH"),
                                     QStringLiteral("QT_QUICK_BACKEND")});
    }

    // The program's state, waited for while the program is too busy to answer (a partial
    // answer reads as none); empty only when it never answers.
    QJsonObject state() {
        QJsonObject answer;
        waitFor([&] {
            answer = windowprobe::read(socket);
            return !answer.isEmpty() || run->process().state() == QProcess::NotRunning;
        });
        return answer;
    }

    // A returning user's library: one favourite group and the document among the favourites.
    void storeFavourite() {
        const QString folder =
            ProgramRun::homeFolder(root.path()) + QStringLiteral("/Documents/Vosk/palimo");
        QDir().mkpath(folder);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kLibrary);
            db.setDatabaseName(folder + QStringLiteral("/public.db"));
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            for (const char* statement :
                 {"CREATE TABLE favorite_files (title TEXT, pathname TEXT, folder char(128), "
                  "atime INTEGER)",
                  "CREATE TABLE favorite_folder (name TEXT, code char(128), weight INTEGER)",
                  "INSERT INTO favorite_folder VALUES ('读书笔记', 'g1', 0)"})
                ASSERT_TRUE(query.exec(QString::fromUtf8(statement)));
            query.prepare(QStringLiteral("INSERT INTO favorite_files VALUES ('bands', ?, '', 1)"));
            query.addBindValue(document);
            ASSERT_TRUE(query.exec());
        }
        QSqlDatabase::removeDatabase(kLibrary);
    }
    static constexpr char kLibrary[] = "programwindows-library";

    bool dark;
    QTemporaryDir root;
    FakeServices services;
    QString document;
    QString socket;
    QString desktopOpened; // written once the desktop's opener is asked to open anything
    std::unique_ptr<ProgramRun> run;
    QImage screenBefore; // the screen before the step under test, to see what it changed
    int outputMark = 0;  // where the program's output stood before the step under test
    bool noticeJudged = false; // the step's notice was judged, its verdict:
    QString noticeVerdict;
};

// How long one request to the X server is waited for: far above a busy machine's need. xcb's
// own reply calls wait without end, and a server that holds every request (a grab never let go)
// would hold the sweep past its time limit with nothing said of where.
constexpr int kServerAnswerMs = testsupport::kEventDeadlineMs / 4;

const QString kServerSilent =
    QStringLiteral("the X server gave no answer within %1 s").arg(kServerAnswerMs / 1000);

// The reply to request sequence on connection, polled for until kServerAnswerMs pass; null when
// it never came (a late one is dropped) or came as an error. answered says which.
template <typename Reply>
Reply* replyWithin(xcb_connection_t* connection, unsigned int sequence, bool* answered = nullptr) {
    xcb_flush(connection);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(connection, sequence, &reply, &error)) {
            std::free(error);
            if (answered)
                *answered = true;
            return static_cast<Reply*>(reply);
        }
        if (clock.elapsed() > kServerAnswerMs) {
            xcb_discard_reply(connection, sequence);
            if (answered)
                *answered = false;
            return nullptr;
        }
        QThread::msleep(2);
    }
}

// Empty while a window manager runs on the display (placing, stacking and activating the
// program's windows are its work, which the sweep judges); else what is wrong. The manager
// names a window of its own on the root, and that window names itself: one that ended took its
// window with it.
QString windowManagerProblem() {
    xcb_connection_t* connection = QX11Info::connection();
    if (!connection)
        return QStringLiteral("no connection to the X server");
    static const char kCheck[] = "_NET_SUPPORTING_WM_CHECK";
    bool answered = false;
    auto* atom = replyWithin<xcb_intern_atom_reply_t>(
        connection, xcb_intern_atom(connection, 0, std::strlen(kCheck), kCheck).sequence,
        &answered);
    if (!atom)
        return kServerSilent;
    const xcb_atom_t check = atom->atom;
    std::free(atom);
    xcb_window_t named = QX11Info::appRootWindow();
    for (int hop = 0; hop < 2; ++hop) {
        auto* property = replyWithin<xcb_get_property_reply_t>(
            connection,
            xcb_get_property(connection, 0, named, check, XCB_ATOM_WINDOW, 0, 1).sequence,
            &answered);
        if (!answered)
            return kServerSilent + QStringLiteral(" on the window manager");
        xcb_window_t next = XCB_NONE;
        if (property && xcb_get_property_value_length(property) == sizeof(xcb_window_t))
            std::memcpy(&next, xcb_get_property_value(property), sizeof next);
        std::free(property);
        if (next == XCB_NONE || (hop == 1 && next != named))
            return QStringLiteral("no window manager runs on the display");
        named = next;
    }
    return QString();
}

// The windows the probe reports, newest last.
QJsonArray windowsOf(const QJsonObject& state) {
    return state.value(QStringLiteral("windows")).toArray();
}

using WindowMatch = std::function<bool(const QJsonObject&)>;

WindowMatch ofClass(const char* name) {
    return
        [name](const QJsonObject& w) { return w.value("class").toString() == QLatin1String(name); };
}

WindowMatch titled(const QString& title, const char* className = nullptr) {
    return [title, className](const QJsonObject& w) {
        return w.value("title").toString() == title &&
               (!className || w.value("class").toString() == QLatin1String(className));
    };
}

// The shown window that matches, waited for; an empty object when none comes.
QJsonObject waitForWindow(Reader& reader, const WindowMatch& match) {
    QJsonObject found;
    waitFor([&] {
        for (const QJsonValue& value : windowsOf(reader.state()))
            if (match(value.toObject())) {
                found = value.toObject();
                return true;
            }
        return false;
    });
    return found;
}

// An entry of a window's list ("buttons", "texts", "actions") with that text or name.
QJsonObject entryOf(const QJsonObject& window, const char* list, const QString& textOrName) {
    for (const QJsonValue& value : window.value(QLatin1String(list)).toArray()) {
        const QJsonObject entry = value.toObject();
        if (entry.value("text").toString() == textOrName ||
            entry.value("name").toString() == textOrName)
            return entry;
    }
    return {};
}

// The shown windows' classes and titles, for a failure's message.
std::string shownNames(Reader& reader) {
    QStringList names;
    for (const QJsonValue& value : windowsOf(reader.state()))
        names << value.toObject().value("class").toString() + QLatin1Char('"') +
                     value.toObject().value("title").toString() + QLatin1Char('"');
    const QString manager = windowManagerProblem();
    if (!manager.isEmpty())
        names << manager;
    if (reader.run->process().state() == QProcess::NotRunning)
        names << QStringLiteral("none: the program ended (%1)\n%2")
                     .arg(reader.run->process().exitStatus() == QProcess::CrashExit
                              ? QStringLiteral("crashed")
                              : QString::number(reader.run->process().exitCode()),
                          reader.run->output().right(3000));
    return names.join(QStringLiteral(", ")).toStdString();
}

// The newest shown window that matches, or an empty object.
QJsonObject shownWindow(Reader& reader, const WindowMatch& match) {
    const QJsonArray windows = windowsOf(reader.state());
    for (int i = windows.size() - 1; i >= 0; --i)
        if (match(windows[i].toObject()))
            return windows[i].toObject();
    return {};
}

bool isShown(Reader& reader, const WindowMatch& match) {
    return !shownWindow(reader, match).isEmpty();
}

// Gives the close step, then waits a while for no shown window to match. A close that did not
// take (a key that came before its window was the active one on a busy machine) is given
// again, as the rows that open ask again; false when the window never goes.
bool closeUntilGone(Reader& reader, const WindowMatch& match, const std::function<void()>& close) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (!isShown(reader, match))
            return true;
        close();
        if (waitFor([&] { return !isShown(reader, match); }, testsupport::kEventDeadlineMs / 4))
            return true;
    }
    return false;
}

// Whether the desktop has the window as its active one (where the keys go).
bool isActive(const QJsonObject& window) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
    return xdotool.waitForFinished(testsupport::kEventDeadlineMs) &&
           QString::fromLatin1(xdotool.readAllStandardOutput()).trimmed() ==
               window.value("native").toString();
}

// Clicks the close button of the window's own title bar (the program's, where no window
// manager draws a frame).
void closeFromOwnTitleBar(Reader& reader, const WindowMatch& match) {
    const QJsonObject button =
        entryOf(shownWindow(reader, match), "buttons", QStringLiteral("closeBtn"));
    if (!button.isEmpty())
        click(button);
}

// The main window's button with that text once it is enabled and stands still (a ribbon tab
// just shown lays its buttons out after it shows, and a click at a place read before would
// miss); an empty object when it never does.
QJsonObject steadyMainButton(Reader& reader, const QString& text) {
    QJsonObject button, before;
    if (!waitFor([&] {
            before = button;
            button = windowprobe::button(reader.state(), text);
            return button.value("enabled").toBool() && rectOf(button) == rectOf(before);
        }))
        return {};
    return button;
}

// Clicks the main window's button with that text. In a window narrower than the ribbon's row
// a button past the window's edge is first brought in with the row's arrows, as a user does:
// the part of the row shown is the window less the arrows shown over it.
bool pressMainButton(Reader& reader, const QString& text) {
    for (int arrowClicks = 0; arrowClicks < 20; ++arrowClicks) {
        const QJsonObject button = steadyMainButton(reader, text);
        if (button.isEmpty())
            return false;
        const QJsonObject window = shownWindow(reader, ofClass("MainWindow"));
        const QJsonObject left = entryOf(window, "buttons", QStringLiteral("ribbonScrollLeft"));
        const QJsonObject right = entryOf(window, "buttons", QStringLiteral("ribbonScrollRight"));
        QRect shown = rectOf(window);
        if (!left.isEmpty())
            shown.setLeft(rectOf(left).right() + 1);
        if (!right.isEmpty())
            shown.setRight(rectOf(right).left() - 1);
        const QPoint at = centre(button);
        const QJsonObject arrow =
            at.x() > shown.right() ? right : at.x() < shown.left() ? left : QJsonObject();
        if (arrow.isEmpty())
            return click(button);
        if (!click(arrow))
            return false;
        waitFor([&] { return centre(windowprobe::button(reader.state(), text)) != at; },
                testsupport::kEventDeadlineMs / 8);
    }
    return false;
}

// Clicks the ribbon tab and waits until it is the current one: a button read from the screen
// before that may stand on the tab that goes, where the click would meet another button.
bool openRibbonTab(Reader& reader, const QString& text) {
    const auto tabNamed = [&] {
        for (const QJsonValue& tab : reader.state().value("ribbonTabs").toArray())
            if (tab.toObject().value("text").toString() == text)
                return tab.toObject();
        return QJsonObject();
    };
    const QJsonObject tab = tabNamed();
    return !tab.isEmpty() && click(tab) &&
           waitFor([&] { return tabNamed().value("current").toBool(); });
}

// Clicks the button or menu item with that text in the newest window matching, once it shows
// within ms.
bool pressIn(Reader& reader, const WindowMatch& match, const char* list, const QString& text,
             int ms = testsupport::kEventDeadlineMs) {
    QJsonObject entry;
    if (!waitFor(
            [&] {
                const QJsonArray windows = windowsOf(reader.state());
                for (int i = windows.size() - 1; i >= 0; --i)
                    if (match(windows[i].toObject())) {
                        entry = entryOf(windows[i].toObject(), list, text);
                        return entry.value("enabled").toBool();
                    }
                return false;
            },
            ms))
        return false;
    return click(entry);
}

// Ticks the favourites list's one row: its check box is the lowest one (the list's header
// has the other).
bool checkFavourite(Reader& reader) {
    QJsonObject box;
    if (!waitFor([&] {
            int boxes = 0;
            for (const QJsonValue& window : windowsOf(reader.state()))
                for (const QJsonValue& value : window.toObject().value("buttons").toArray())
                    if (value.toObject().value("name").toString() == QLatin1String("checkBox") &&
                        ++boxes && rectOf(value.toObject()).y() >= rectOf(box).y())
                        box = value.toObject();
            return boxes >= 2;
        }))
        return false;
    return click(box);
}

QRect pageView(Reader& reader) {
    return rectOf(reader.state().value("view").toObject());
}

// Gives keys to the page view as a user does: a click into the page, then the keys once the
// view has the focus (on a busy machine the desktop hands it over some time after the click).
// Given again while no window matching opens: a key that came before the focus is lost.
bool keysInPageView(Reader& reader, const QString& keys, const WindowMatch& opens) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (!screenpointer::clickAt(pageView(reader).center()))
            return false;
        waitFor([&] { return reader.state().value("view").toObject().value("focused").toBool(); },
                testsupport::kEventDeadlineMs / 4);
        if (!key(keys))
            return false;
        if (waitFor([&] { return isShown(reader, opens); }, testsupport::kEventDeadlineMs / 4))
            return true;
    }
    return true; // the wait for the window then says it never opened
}

// Empty when the reader knows where window stands on the screen (its pop-ups, tips and drags
// are placed from that), else both places. The window manager's frame holds the native window,
// so the desktop is asked where that stands.
QString placeProblem(const QJsonObject& window) {
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"),
                   {QStringLiteral("-id"), window.value("native").toString()});
    if (!xwininfo.waitForFinished(testsupport::kEventDeadlineMs))
        return QStringLiteral("the desktop does not say where it stands");
    const QString answer = QString::fromUtf8(xwininfo.readAllStandardOutput());
    // Tips and menus pass the window manager by: the reader places them itself.
    if (answer.contains(QStringLiteral("Override Redirect State: yes")))
        return QString();
    const auto absolute = [&answer](const char* axis) {
        return QRegularExpression(
                   QStringLiteral("Absolute upper-left %1:\\s*(-?\\d+)").arg(QLatin1String(axis)))
            .match(answer)
            .captured(1);
    };
    const QPoint real(absolute("X").toInt(), absolute("Y").toInt());
    const QPoint known = rectOf(window).topLeft();
    if (!absolute("X").isEmpty() && (real - known).manhattanLength() <= 2)
        return QString();
    return QStringLiteral("the reader places it at (%1, %2), the desktop at (%3, %4)")
        .arg(known.x())
        .arg(known.y())
        .arg(real.x())
        .arg(real.y());
}

// The pixels the X server holds for the native window itself (what a screen sharer or a
// compositing desktop takes of it), read from the window and not from the screen: Qt's
// grabWindow reads the root window's area for a window of the root's depth. Only the part on
// the screen (the server gives no other); at is set to where that part's top left stands. Null
// when the server gives none, and why then says why. (xwd is no judge here: it reads a Qt window
// standing over another window of the same program as black while the server holds its painted
// pixels.)
QImage ownPixels(WId native, QPoint* at, QString* why = nullptr) {
    QString unused;
    QString& problem = why ? *why : unused;
    xcb_connection_t* connection = QX11Info::connection();
    problem = QStringLiteral("no connection to the X server");
    if (!connection)
        return {};
    problem = kServerSilent + QStringLiteral(" on window %1").arg(native);
    const auto window = xcb_window_t(native);
    auto* geometry = replyWithin<xcb_get_geometry_reply_t>(
        connection, xcb_get_geometry(connection, window).sequence);
    if (!geometry)
        return {};
    const xcb_window_t root = geometry->root;
    const int depth = geometry->depth;
    QRect area(0, 0, geometry->width, geometry->height);
    std::free(geometry);
    auto* place = replyWithin<xcb_translate_coordinates_reply_t>(
        connection, xcb_translate_coordinates(connection, window, root, 0, 0).sequence);
    if (!place)
        return {};
    const QPoint origin(place->dst_x, place->dst_y);
    std::free(place);
    const QSize screen = QGuiApplication::primaryScreen()->size() *
                         QGuiApplication::primaryScreen()->devicePixelRatio();
    area &= QRect(-origin, screen);
    problem = QStringLiteral("window %1 is off the screen or of depth %2").arg(native).arg(depth);
    if (area.isEmpty() || (depth != 24 && depth != 32))
        return {};
    problem = kServerSilent + QStringLiteral(" with the pixels of window %1").arg(native);
    auto* reply = replyWithin<xcb_get_image_reply_t>(
        connection, xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(area.x()),
                                  int16_t(area.y()), uint16_t(area.width()),
                                  uint16_t(area.height()), ~0u)
                        .sequence);
    if (!reply)
        return {};
    QImage image;
    // Depths 24 and 32 come as 32 bits a pixel, rows unpadded beyond that.
    const int bytes = area.width() * area.height() * 4;
    if (xcb_get_image_data_length(reply) >= bytes)
        image = QImage(xcb_get_image_data(reply), area.width(), area.height(), area.width() * 4,
                       QImage::Format_RGB32)
                    .copy();
    std::free(reply);
    problem = image.isNull() ? QStringLiteral("a short picture of window %1").arg(native)
                             : QString();
    *at = origin + area.topLeft();
    return image;
}

// The whole screen as it shows now (the root window's pixels); null when the X server gave none
// in time, and why then says why.
QImage screenShot(QString* why = nullptr) {
    QPoint at;
    return ownPixels(QX11Info::appRootWindow(), &at, why);
}

// What is wrong with window in shot, an image of it whose top left stands at origin on the
// screen; empty when it shows its content.
QString shotProblem(const QImage& shot, const QPoint& origin, const QJsonObject& window) {
    const QColor ground = testsupport::commonColour(shot);
    int groundPixels = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            groundPixels += (shot.pixel(x, y) | 0xFF000000u) == ground.rgb();
    if (groundPixels * 100 >= shot.width() * shot.height() * 99)
        return QStringLiteral("one flat colour %1").arg(ground.name());
    // An unpainted X window is black: a window standing on black shows it along its edge.
    int edge = 0, black = 0;
    const auto look = [&](int x, int y) {
        ++edge;
        black += (shot.pixel(x, y) & 0xFFFFFFu) == 0;
    };
    for (int x = 0; x < shot.width(); ++x) {
        look(x, 1);
        look(x, shot.height() - 2);
    }
    for (int y = 0; y < shot.height(); ++y) {
        look(1, y);
        look(shot.width() - 2, y);
    }
    if (black * 2 > edge)
        return QStringLiteral("stands on black");
    for (const char* list : {"texts", "buttons"}) {
        for (const QJsonValue& value : window.value(QLatin1String(list)).toArray()) {
            const QJsonObject entry = value.toObject();
            const QString text = entry.value("text").toString().trimmed();
            const QRect place = rectOf(entry).translated(-origin);
            if (text.isEmpty() || !entry.value("enabled").toBool() || !shot.rect().contains(place))
                continue;
            const QColor under = testsupport::commonColour(shot, place);
            if ((under.rgb() & 0xFFFFFFu) == 0)
                return QStringLiteral("\"%1\" stands on black").arg(text);
            int standing = 0;
            for (int y = place.top(); y <= place.bottom(); ++y)
                for (int x = place.left(); x <= place.right(); ++x)
                    standing +=
                        testsupport::contrastRatio(QColor::fromRgb(shot.pixel(x, y)), under) >= 3;
            if (standing < 6)
                return QStringLiteral("\"%1\" does not stand out from %2").arg(text, under.name());
        }
    }
    return QString();
}

// What is wrong with window as the screen shows it, and as its own window's pixels show them
// (a window over a modal dialog can paint the one and not the other); empty when both show its
// content. A notice inside another window has no window of its own.
QString paintProblem(const QJsonObject& window) {
    QString why;
    const QImage screen = screenShot(&why);
    if (screen.isNull())
        return why;
    const QRect area = rectOf(window) & screen.rect();
    if (area.width() < 4 || area.height() < 4)
        return QStringLiteral("not on the screen");
    const QString onScreen = shotProblem(screen.copy(area), area.topLeft(), window);
    const WId native = window.value("native").toString().toULongLong();
    if (!onScreen.isEmpty() || !native)
        return onScreen;
    QPoint ownAt;
    const QImage own = ownPixels(native, &ownAt, &why);
    if (own.width() < 4 || own.height() < 4)
        return QStringLiteral("its own grab is empty: ") + why;
    const QString inOwn = shotProblem(own, ownAt, window);
    return inOwn.isEmpty() ? QString() : QStringLiteral("in its own grab: ") + inOwn;
}

// The desktop's managed windows, bottom to top, by their decimal ids as the probe gives them.
QStringList stackingOrder() {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QStringList ids;
    if (!xprop.waitForFinished(testsupport::kEventDeadlineMs))
        return ids;
    auto match = QRegularExpression(QStringLiteral("0x[0-9a-fA-F]+"))
                     .globalMatch(QString::fromLatin1(xprop.readAllStandardOutput()));
    while (match.hasNext())
        ids << QString::number(match.next().captured().toULongLong(nullptr, 16));
    return ids;
}

// Empty when window stands above the shown window matching owner, the one it belongs to, in the
// desktop's stacking order, or passes the window manager by (tips and menus stand above every
// managed window); else where each stands.
QString stackingProblem(Reader& reader, const QJsonObject& window, const WindowMatch& owner) {
    const QStringList order = stackingOrder();
    const int at = order.indexOf(window.value("native").toString());
    if (at < 0)
        return QString();
    const QJsonObject below = shownWindow(reader, owner);
    const int ownerAt = order.indexOf(below.value("native").toString());
    if (ownerAt >= 0 && at > ownerAt)
        return QString();
    return QStringLiteral("it stands %1 of %2 from the bottom, the %3 it belongs to %4")
        .arg(at + 1)
        .arg(order.size())
        .arg(below.value("class").toString())
        .arg(ownerAt + 1);
}

// The screen's area free for windows, in the screen's own pixels as the probe reports places.
QRect freeScreenArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect free = screen->availableGeometry();
    const qreal ratio = screen->devicePixelRatio();
    return QRect(qRound(free.x() * ratio), qRound(free.y() * ratio), qRound(free.width() * ratio),
                 qRound(free.height() * ratio));
}

// rect moved into area where it runs past an edge; one larger than area keeps its top left in.
QRect keptInside(QRect rect, const QRect& area) {
    if (rect.right() > area.right())
        rect.moveRight(area.right());
    if (rect.bottom() > area.bottom())
        rect.moveBottom(area.bottom());
    if (rect.left() < area.left())
        rect.moveLeft(area.left());
    if (rect.top() < area.top())
        rect.moveTop(area.top());
    return rect;
}

// Empty when place (a window, a notice) stands where Qt puts a dialog opened from the main
// window: centred over it, then moved in where that would run past the screen's free area (a
// dialog larger than a small window). Within a tenth of the window's size: a dialog may grow a
// little once shown, and a frame counts when the dialog is moved in. Else where it stands.
QString offCentre(Reader& reader, const QJsonObject& place) {
    const QRect main = rectOf(shownWindow(reader, ofClass("MainWindow")));
    const QRect at = rectOf(place);
    QRect expected(QPoint(), at.size());
    expected.moveCenter(main.center());
    expected = keptInside(expected, freeScreenArea());
    const QPoint off = at.center() - expected.center();
    if (std::abs(off.x()) <= main.width() / 10 && std::abs(off.y()) <= main.height() / 10)
        return QString();
    return QStringLiteral("it stands at (%1, %2) %3 x %4, not at (%5, %6) over a main window at "
                          "(%7, %8) %9 x %10")
        .arg(at.x())
        .arg(at.y())
        .arg(at.width())
        .arg(at.height())
        .arg(expected.x())
        .arg(expected.y())
        .arg(main.x())
        .arg(main.y())
        .arg(main.width())
        .arg(main.height());
}

// Empty when nothing is drawn in the strip right of 双面打印 while its two choices are hidden
// (a divider stood there alone).
QString besideDuplexProblem(Reader&, const QJsonObject& window) {
    const QRect box = rectOf(entryOf(window, "buttons", QStringLiteral("双面打印")));
    if (box.isEmpty())
        return QStringLiteral("no 双面打印");
    QString why;
    const QImage screen = screenShot(&why);
    if (screen.isNull())
        return why;
    const QImage strip = screen.copy(box.right() + 2, box.top(), 14, box.height());
    const QColor ground = testsupport::commonColour(strip);
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            if (testsupport::contrastRatio(QColor::fromRgb(strip.pixel(x, y)), ground) >= 1.2)
                return QStringLiteral("a stroke %1 on %2 right of 双面打印")
                    .arg(QColor::fromRgb(strip.pixel(x, y)).name(), ground.name());
    return QString();
}

// Empty when the window's ground is the theme's: dark in the dark theme, light in the light.
QString themeProblem(Reader& reader, const QJsonObject& window) {
    QString why;
    const QImage screen = screenShot(&why);
    if (screen.isNull())
        return why;
    const QColor ground = testsupport::commonColour(screen.copy(rectOf(window) & screen.rect()));
    if (reader.dark ? ground.lightnessF() < 0.35 : ground.lightnessF() > 0.65)
        return QString();
    return QStringLiteral("its ground %1 in the %2 theme")
        .arg(ground.name(), reader.dark ? QStringLiteral("dark") : QStringLiteral("light"));
}

// Clicks the document window's side button of that name (标注's list: mdi_left_note), unless its
// panel shows already, and then the panel's button of that name.
bool pressInNoteList(Reader& r, const char* button) {
    const auto panelShown = [&r] {
        return !entryOf(shownWindow(r, ofClass("MainWindow")), "buttons",
                        QStringLiteral("ptn_nl_import"))
                    .isEmpty();
    };
    if (!panelShown() &&
        !pressIn(r, ofClass("MainWindow"), "buttons", QStringLiteral("mdi_left_note")))
        return false;
    return pressIn(r, ofClass("MainWindow"), "buttons", QLatin1String(button));
}

// One window of the sweep: the step that opens it from where the row before left the reader,
// how it is known, and the step that closes it again (none: it stays for the next row, which
// starts from it); centred: it opens centred over the main window; look: a check of its own
// on the window as shown (none).
struct WindowRow {
    const char* name;
    std::function<bool(Reader&)> open;
    WindowMatch match;
    std::function<void(Reader&)> close;
    bool centred = false;
    QString (*look)(Reader&, const QJsonObject&) = nullptr;
    WindowMatch owner = ofClass("MainWindow"); // the window it opens on top of
};

// Empty when the desktop has window as its active one, the one the keys go to.
QString inactiveProblem(Reader&, const QJsonObject& window) {
    return isActive(window) ? QString() : QStringLiteral("it is not the active window");
}

// Empty when window is the active one and its own title bar reads the title it was given (a
// shared pop-up is retitled for each use).
QString activeAndTitledProblem(Reader& reader, const QJsonObject& window) {
    const QString title = window.value("title").toString();
    QStringList texts;
    for (const QJsonValue& text : window.value("texts").toArray())
        texts << text.toObject().value("text").toString();
    if (title.isEmpty() || !texts.contains(title))
        return QStringLiteral(
                   "its own title bar does not read its title \"%1\" (its texts: \"%2\")")
            .arg(title, texts.join(QStringLiteral("\", \"")));
    return inactiveProblem(reader, window);
}

void escape(Reader&) {
    key(QStringLiteral("Escape"));
}
const std::function<void(Reader&)> keepOpen;

// A spot of the open 合并文档 dialog off its ⓘ mark (its title bar).
QPoint offMergeTip(Reader& r) {
    return rectOf(waitForWindow(r, ofClass("MergeDocumentDialog"))).topLeft() + QPoint(20, 20);
}

// Rests the pointer on the open 合并文档 dialog's ⓘ mark until its tip shows. The pointer comes
// onto the mark again while no tip shows: a move the program was too busy to see shows none.
bool hoverMergeTip(Reader& r) {
    const QJsonObject merge = waitForWindow(r, ofClass("MergeDocumentDialog"));
    const QPoint at = centre(entryOf(merge, "buttons", QStringLiteral("pushButton_setDir")));
    const QPoint off = offMergeTip(r);
    return waitFor([&] {
        return screenpointer::moveTo(off) && screenpointer::moveTo(at) &&
               waitFor([&] { return isShown(r, ofClass("QTipLabel")); }, 5000);
    });
}

void leaveMergeTip(Reader& r) {
    screenpointer::moveTo(offMergeTip(r));
}

const WindowRow kRows[] = {
    {"打开文件 (Ctrl+O)",
     [](Reader& r) {
         return keysInPageView(r, QStringLiteral("ctrl+o"),
                               titled(QStringLiteral("打开文件"), "QFileDialog"));
     },
     titled(QStringLiteral("打开文件"), "QFileDialog"), escape, true},
    {"the page menu's 当前页另存为...",
     [](Reader& r) {
         return screenpointer::clickAt(pageView(r).center(), 3) &&
                pressIn(r, ofClass("QMenu"), "actions", QStringLiteral("当前页另存为..."));
     },
     titled(QStringLiteral("另存为"), "QFileDialog"), escape, true},
    {"打印 (Ctrl+P)",
     [](Reader& r) {
         return keysInPageView(r, QStringLiteral("ctrl+p"), ofClass("PrintDialog"));
     },
     ofClass("PrintDialog"), escape, true, besideDuplexProblem},
    {"the note list's 导入标注",
     [](Reader& r) { return pressInNoteList(r, "ptn_nl_import"); },
     titled(QStringLiteral("选择文件"), "QFileDialog"), escape, true, themeProblem},
    {"the note list's 导出标注 of a sticky note",
     [](Reader& r) {
         // A note to export: a sticky note put on the page with the 便签 tool.
         if (!openRibbonTab(r, QStringLiteral("主页")) ||
             !pressMainButton(r, QStringLiteral("便签")) ||
             !screenpointer::clickAt(pageView(r).center() + QPoint(0, 60)))
             return false;
         key(QStringLiteral("Escape"));
         return pressInNoteList(r, "pbt_nl_export") &&
                pressIn(r, ofClass("QMenu"), "actions", QStringLiteral("仅导出标注"));
     },
     titled(QStringLiteral("导出标注"), "QFileDialog"), escape, true, themeProblem},
    {"the region pop-up (复制 / 钉在屏幕上)",
     [](Reader& r) {
         // The band is drawn once the view has taken the tool. A click that never reached it
         // (seen once in many runs with every processor busy) is given again: a taken one shows
         // in the view's tool within milliseconds, far inside the wait.
         constexpr int kSelectImageTool = 2;
         const auto toolTaken = [&r] {
             return r.state().value("view").toObject().value("tool").toInt() == kSelectImageTool;
         };
         if (!openRibbonTab(r, QStringLiteral("工具")))
             return false;
         bool taken = false;
         for (int click = 0; click < 3 && !taken; ++click)
             taken = pressMainButton(r, QStringLiteral("选择图像")) &&
                     waitFor(toolTaken, testsupport::kEventDeadlineMs / 4);
         if (!taken)
             return false;
         // The same for a drag that left no band (seen with every processor busy).
         for (int drag = 0; drag < 3; ++drag) {
             const QRect view = pageView(r);
             if (!screenpointer::drag(view.center() - QPoint(80, 120),
                                      view.center() + QPoint(40, 0)))
                 return false;
             if (waitFor([&r] { return !shownWindow(r, ofClass("OperatorGroupToolbar")).isEmpty(); },
                         testsupport::kEventDeadlineMs / 4))
                 break;
         }
         return true;
     },
     ofClass("OperatorGroupToolbar"), keepOpen},
    {"the pinned picture",
     [](Reader& r) {
         return pressIn(r, ofClass("OperatorGroupToolbar"), "buttons",
                        QStringLiteral("钉在屏幕上"));
     },
     ofClass("ScreenshotArea"), keepOpen},
    {"the pinned picture's 保存截图",
     [](Reader& r) {
         const QJsonObject pinned = waitForWindow(r, ofClass("ScreenshotArea"));
         return screenpointer::clickAt(centre(pinned), 3) &&
                pressIn(r, ofClass("QMenu"), "actions", QStringLiteral("保存"));
     },
     titled(QStringLiteral("保存截图"), "QFileDialog"),
     [](Reader& r) {
         closeUntilGone(r, ofClass("QFileDialog"), [] { key(QStringLiteral("Escape")); });
         closeUntilGone(r, ofClass("ScreenshotArea"), [&r] {
             screenpointer::clickAt(centre(shownWindow(r, ofClass("ScreenshotArea"))), 3);
             pressIn(r, ofClass("QMenu"), "actions", QStringLiteral("关闭"),
                     testsupport::kEventDeadlineMs / 8);
         });
     }},
    // It takes the keys as it opens: Escape, given to whichever window has them, closes it.
    {"合并文档 closed with Escape",
     [](Reader& r) {
         return openRibbonTab(r, QStringLiteral("页面")) &&
                pressMainButton(r, QStringLiteral("合并文档"));
     },
     ofClass("MergeDocumentDialog"), escape, true, inactiveProblem},
    {"合并文档",
     [](Reader& r) { return pressMainButton(r, QStringLiteral("合并文档")); },
     ofClass("MergeDocumentDialog"), keepOpen, true},
    {"合并文档's ⓘ tool tip", hoverMergeTip, ofClass("QTipLabel"), leaveMergeTip},
    {"合并文档's 更多设置",
     [](Reader& r) {
         return pressIn(r, ofClass("MergeDocumentDialog"), "buttons", QStringLiteral("更多设置"));
     },
     ofClass("MessageDialog"), escape, false, nullptr, ofClass("MergeDocumentDialog")},
    {"合并文档's 添加文件",
     [](Reader& r) {
         return pressIn(r, ofClass("MergeDocumentDialog"), "buttons", QStringLiteral("添加文件"));
     },
     titled(QStringLiteral("打开文件"), "QFileDialog"), escape, false, nullptr,
     ofClass("MergeDocumentDialog")},
    {"合并文档's 选择",
     [](Reader& r) {
         return pressIn(r, ofClass("MergeDocumentDialog"), "buttons", QStringLiteral("选择"));
     },
     ofClass("QFileDialog"),
     [](Reader& r) {
         closeUntilGone(r, ofClass("QFileDialog"), [] { key(QStringLiteral("Escape")); });
         closeUntilGone(r, ofClass("MergeDocumentDialog"), [] { key(QStringLiteral("Escape")); });
     },
     false, nullptr, ofClass("MergeDocumentDialog")},
    {"格式转换",
     [](Reader& r) {
         return openRibbonTab(r, QStringLiteral("转换")) &&
                pressMainButton(r, QStringLiteral("PDF转Word"));
     },
     ofClass("ConvertFileFormatUrlDialog"), keepOpen, true},
    // Both close with Escape: their pages leave the key to them.
    {"the web pop-up the page opens",
     [](Reader&) { return true; }, // the conversion page calls the bridge itself
     ofClass("MemberRightsInfoDialog"), escape, false, activeAndTitledProblem,
     ofClass("ConvertFileFormatUrlDialog")},
    {"格式转换 once its pop-up closed", [](Reader&) { return true; },
     ofClass("ConvertFileFormatUrlDialog"), escape, false, inactiveProblem},
    {"收藏's 添加到分组",
     [](Reader& r) {
         return pressIn(r, ofClass("MainWindow"), "buttons", QStringLiteral("btnHome")) &&
                pressMainButton(r, QStringLiteral("收藏")) && checkFavourite(r) &&
                pressMainButton(r, QStringLiteral("移动到"));
     },
     titled(QStringLiteral("添加到分组"), "AddtoFavoriteGroupDlg"), escape, true},
    {"收藏's + (编辑分组)",
     [](Reader& r) { return pressMainButton(r, QStringLiteral("+")); },
     titled(QStringLiteral("编辑分组"), "EditFavoriteGroupDlg"), escape, true},
};

// A window as a failure names it: its class, title and native id.
std::string windowLabel(const QJsonObject& window) {
    return QStringLiteral("%1 \"%2\" (window %3)")
        .arg(window.value("class").toString(), window.value("title").toString(),
             window.value("native").toString())
        .toStdString();
}

// Says on stderr what the sweep waits for while one of its steps lasts long, and ends the test
// program saying so when one step outlasts every wait in it: a step that cannot end (a call
// that never returns) would otherwise run into the test's time limit with nothing said of where.
class SweepWatch {
public:
    static constexpr int kSayEverySeconds = 60;
    static constexpr int kGiveUpSeconds = 420;

    SweepWatch() : m_thread([this] { watch(); }) {}
    ~SweepWatch() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    SweepWatch(const SweepWatch&) = delete;
    SweepWatch& operator=(const SweepWatch&) = delete;

    void step(const std::string& what) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_what = what;
        m_since = Clock::now();
    }

private:
    using Clock = std::chrono::steady_clock;

    void watch() {
        std::unique_lock<std::mutex> lock(m_mutex);
        auto said = Clock::now();
        while (!m_changed.wait_for(lock, std::chrono::seconds(5), [this] { return m_done; })) {
            const auto now = Clock::now();
            const long long lasted =
                std::chrono::duration_cast<std::chrono::seconds>(now - m_since).count();
            if (m_what.empty() || lasted < kSayEverySeconds ||
                now - said < std::chrono::seconds(kSayEverySeconds))
                continue;
            said = now;
            std::fprintf(stderr, "sweep: still %s after %lld s\n", m_what.c_str(), lasted);
            if (lasted >= kGiveUpSeconds) {
                std::fprintf(stderr, "sweep: gave up: %s did not end within %d s\n",
                             m_what.c_str(), kGiveUpSeconds);
                std::fflush(stderr);
                std::_Exit(EXIT_FAILURE);
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
    std::string m_what;
    Clock::time_point m_since = Clock::now();
    std::thread m_thread; // last: it starts once the rest is made
};

} // namespace

class ProgramWindows : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (qEnvironmentVariable("PALIMO_TEST_PLATFORM") != QLatin1String("xcb"))
            GTEST_SKIP()
                << "needs an X server with a window manager (the shell_windows_on_screen test)";
        // Without one the windows stand where they were made and none becomes active: every
        // row would wait out its deadlines before failing.
        const QString manager = windowManagerProblem();
        ASSERT_TRUE(manager.isEmpty()) << manager.toStdString();
    }

    // Starts the reader as a user does, its document on the command line, and waits for the
    // document's first page in view.
    static ::testing::AssertionResult startedOnItsDocument(Reader& reader) {
        if (!reader.run->start({reader.document}))
            return ::testing::AssertionFailure() << "the program did not start";
        if (!reader.run->waitForOutput(QStringLiteral("palimo: ready")))
            return ::testing::AssertionFailure() << reader.run->output().toStdString();
        if (!waitFor([&] {
                return windowprobe::viewPage(reader.state()) == 1 && !pageView(reader).isEmpty();
            }))
            return ::testing::AssertionFailure() << "the first page never came into view";
        return ::testing::AssertionSuccess();
    }
};

TEST_P(ProgramWindows, EveryWindowPaintsItsContentWithoutACompositingManager) {
    Reader reader(GetParam());
    ASSERT_TRUE(startedOnItsDocument(reader));
    // A row whose window does not open, or opens where the reader does not know it, leaves the
    // rows after it nothing to aim at: the theme's sweep ends there. A window that opens but
    // does not paint is reported and closed, and the sweep goes on.
    QElapsedTimer sweep;
    sweep.start();
    SweepWatch watch;
    for (const WindowRow& row : kRows) {
        SCOPED_TRACE(row.name);
        // Where the sweep stands, said as it goes: a sweep stopped at the test's time limit
        // reports nothing else.
        std::fprintf(stderr, "sweep: %s at %lld ms\n", row.name, sweep.elapsed());
        const std::string at = std::string("at \"") + row.name + "\": ";
        // Checked before each row: a manager that went (or never came) fails the sweep here,
        // not row after row at the end of every wait.
        const QString manager = windowManagerProblem();
        ASSERT_TRUE(manager.isEmpty()) << manager.toStdString();
        watch.step(at + "taking its route");
        ASSERT_TRUE(row.open(reader))
            << "its route could not be taken; shown: " << shownNames(reader);
        watch.step(at + "waiting for its window to open");
        QJsonObject window = waitForWindow(reader, row.match);
        ASSERT_FALSE(window.isEmpty()) << "it never opened; shown: " << shownNames(reader);
        QString problem;
        // Checked on the window as it is now; one that went by itself (a tip hides after a
        // while) is opened again.
        const auto check = [&](const char* what,
                               const std::function<QString(const QJsonObject&)>& problemOf) {
            watch.step(at + "checking " + what + " of " + windowLabel(window));
            return waitFor([&] {
                window = shownWindow(reader, row.match);
                if (window.isEmpty()) {
                    problem = QStringLiteral("it closed by itself and did not open again");
                    row.open(reader);
                    return false;
                }
                problem = problemOf(window);
                return problem.isEmpty();
            });
        };
        ASSERT_TRUE(check("the place", placeProblem))
            << windowLabel(window) << ": " << problem.toStdString()
            << "; shown: " << shownNames(reader);
        EXPECT_TRUE(check("the paint", paintProblem))
            << windowLabel(window) << ": " << problem.toStdString();
        const auto onTop = [&](const QJsonObject& w) {
            return stackingProblem(reader, w, row.owner);
        };
        EXPECT_TRUE(check("the stacking", onTop))
            << windowLabel(window) << ": " << problem.toStdString()
            << "; shown: " << shownNames(reader);
        if (row.centred)
            EXPECT_TRUE(check("the centring",
                              [&](const QJsonObject& w) { return offCentre(reader, w); }))
                << windowLabel(window) << ": " << problem.toStdString();
        if (row.look)
            EXPECT_TRUE(check("the look",
                              [&](const QJsonObject& w) { return row.look(reader, w); }))
                << windowLabel(window) << ": " << problem.toStdString();
        if (row.close) {
            watch.step(at + "closing " + windowLabel(window));
            ASSERT_TRUE(closeUntilGone(reader, row.match, [&] { row.close(reader); }))
                << windowLabel(window) << " did not close; shown: " << shownNames(reader);
        }
    }
    watch.step(std::string());
    ASSERT_TRUE(reader.run->signalAndWait(SIGTERM)) << reader.run->output().toStdString();
}

namespace {

WindowMatch named(const char* name) {
    return
        [name](const QJsonObject& w) { return w.value("name").toString() == QLatin1String(name); };
}

QString currentTab(const QJsonObject& state) {
    for (const QJsonValue& tab : state.value("tabs").toArray())
        if (tab.toObject().value("current").toBool())
            return tab.toObject().value("text").toString();
    return QString();
}

// Empty when a shown page's address ends with ending (the page stands in front), else the
// addresses shown.
QString pageProblem(Reader& reader, const QString& ending) {
    QStringList addresses;
    for (const QJsonValue& page : reader.state().value("pages").toArray()) {
        addresses << page.toObject().value("url").toString();
        if (addresses.last().endsWith(ending))
            return QString();
    }
    return QStringLiteral("pages shown: ") + addresses.join(QStringLiteral(", "));
}

bool requested(Reader& reader, const QString& path) {
    for (const FakeRequest& request : reader.services.requests())
        if (request.path == path)
            return true;
    return false;
}

// Whether the notice covers most of its place in now, a shot of the screen, against the screen
// before the step under test (reader.screenBefore).
bool noticeShows(Reader& reader, const QJsonObject& notice, const QImage& now) {
    const QRect place = rectOf(notice) & reader.screenBefore.rect() & now.rect();
    int changed = 0;
    for (int y = place.top(); y <= place.bottom(); ++y)
        for (int x = place.left(); x <= place.right(); ++x)
            changed += now.pixel(x, y) != reader.screenBefore.pixel(x, y);
    return !place.isEmpty() && changed * 2 > place.width() * place.height();
}

// The notice reading text that the reader said it drew after the step under test began (its
// output from reader.outputMark on), or an empty object; drawn gets the texts of all it drew.
QJsonObject drawnNotice(Reader& reader, const QString& text, QStringList* drawn) {
    static const QString kDrawn = QStringLiteral("palimo: notice drawn ");
    const QString output = reader.run->output().mid(reader.outputMark);
    for (const QStringRef& line : output.splitRef(QLatin1Char('\n'))) {
        if (!line.startsWith(kDrawn))
            continue;
        const QJsonObject notice =
            QJsonDocument::fromJson(line.mid(kDrawn.size()).toUtf8()).object();
        *drawn << notice.value("text").toString();
        if (drawn->last() == text)
            return notice;
    }
    return {};
}

// Empty when the notice reading text shows over the main window, painted on the screen, for as
// long as the reader keeps it up. It is up for a second only: the screen is grabbed at once when
// the reader says it drew it, however busy the machine, then again while the probe reports it.
// Judged once for the step (reader.noticeVerdict): a later grab would find it gone.
QString noticeProblem(Reader& reader, const QString& text) {
    if (reader.noticeJudged)
        return reader.noticeVerdict;
    QStringList drawn;
    const QJsonObject notice = drawnNotice(reader, text, &drawn);
    if (notice.isEmpty())
        return QStringLiteral("no notice \"%1\" drawn (drawn: \"%2\")")
            .arg(text, drawn.join(QStringLiteral("\", \"")));
    QString why;
    const QImage atOnce = screenShot(&why);
    reader.noticeJudged = true;
    QString& problem = reader.noticeVerdict;
    if (atOnce.isNull())
        return problem = why;
    const QRect area = rectOf(notice) & atOnce.rect();
    if (area.width() < 4 || area.height() < 4)
        return problem = QStringLiteral("it was drawn off the screen");
    if (!noticeShows(reader, notice, atOnce))
        return problem = QStringLiteral("it was drawn, and the screen did not show it");
    problem = shotProblem(atOnce.copy(area), area.topLeft(), notice);
    if (problem.isEmpty())
        problem = offCentre(reader, notice);
    if (!problem.isEmpty())
        return problem;
    const bool went = waitFor([&] {
        const QImage now = screenShot(&why);
        if (now.isNull())
            return !(problem = why).isEmpty();
        const QJsonObject still = reader.state().value("notice").toObject();
        if (still.value("text") != notice.value("text") || rectOf(still) != rectOf(notice))
            return true;
        if (!noticeShows(reader, notice, now))
            problem = QStringLiteral("it left the screen while the reader still kept it up");
        return !problem.isEmpty();
    });
    if (!went)
        problem = QStringLiteral("it never went");
    return problem;
}

// One entry of the title bar's settings menu, clicked as a user clicks it: what is set up
// before (none), what the reader shows afterwards (empty when the entry did its work), the
// step that puts the reader back for the next row (none) and what shows that the entry was
// taken though its work did not show (none).
struct MenuRow {
    const char* name;
    const char* entry;
    std::function<void(Reader&)> before;
    std::function<QString(Reader&)> problem;
    std::function<void(Reader&)> after;
    std::function<bool(Reader&)> taken;
};

const MenuRow kMenuRows[] = {
    {"偏好设置 opens the settings page", "偏好设置", nullptr,
     [](Reader& r) { return pageProblem(r, QStringLiteral("#/setting")); },
     nullptr},
    {"关于palimo turns the page to its about tab", "关于palimo", nullptr,
     [](Reader& r) {
         return pageProblem(r, QStringLiteral("#/setting?tab=about"));
     },
     nullptr},
    {"偏好设置 turns the open page back to its first tab", "偏好设置", nullptr,
     [](Reader& r) { return pageProblem(r, QStringLiteral("#/setting")); }, nullptr},
    {"使用帮助 opens the manual", "使用帮助", nullptr,
     [](Reader& r) {
         const QJsonObject state = r.state();
         return currentTab(state) == QLatin1String("palimo-help-v9") &&
                        windowprobe::viewPage(state) >= 1
                    ? QString()
                    : QStringLiteral("the tab \"%1\" in front").arg(currentTab(state));
     },
     nullptr},
    {"用户反馈 opens the feedback page", "用户反馈", nullptr,
     [](Reader& r) {
         return requested(r, QStringLiteral("/feedback"))
                    ? pageProblem(r, QStringLiteral("/feedback"))
                    : QStringLiteral("the feedback page was not asked for");
     },
     nullptr},
    {"用户反馈 offline says so", "用户反馈",
     [](Reader& r) { r.services.route("GET", "/", FakeReply::refuse()); },
     [](Reader& r) { return noticeProblem(r, QStringLiteral("网络连接失败，请检查您的网络！")); },
     [](Reader& r) { r.services.route("GET", "/", FakeReply::text("ok")); }},
    {"清除缓存 says it is done and ends the web login", "清除缓存", nullptr,
     [](Reader& r) {
         const QString problem = noticeProblem(r, QStringLiteral("清除内嵌浏览器缓存成功。"));
         if (!problem.isEmpty() || requested(r, QStringLiteral("/vozod/user/logout")))
             return problem;
         return QStringLiteral("no logout was sent");
     },
     nullptr, [](Reader& r) { return requested(r, QStringLiteral("/vozod/user/logout")); }},
    {"检查更新 checks the update server", "检查更新", nullptr,
     [](Reader& r) {
         return requested(r, QLatin1String(kAppcastPath)) && isShown(r, named("updaterNoUpdate"))
                    ? offCentre(r, shownWindow(r, named("updaterNoUpdate")))
                    : QStringLiteral("no answer from the check");
     },
     [](Reader& r) {
         closeUntilGone(r, named("updaterNoUpdate"), [] { key(QStringLiteral("Escape")); });
     }},
};

} // namespace

// Every entry of the title bar's settings menu does its work when picked as a user picks it:
// the settings button pressed, the entry clicked in the menu that press opened.
TEST_P(ProgramWindows, EverySettingsMenuEntryDoesItsWork) {
    Reader reader(GetParam());
    ASSERT_TRUE(startedOnItsDocument(reader));
    for (const MenuRow& row : kMenuRows) {
        SCOPED_TRACE(row.name);
        if (row.before)
            row.before(reader);
        // Picked again when its work does not show within a while: a click on a busy machine may
        // come before the menu stands. Not once the entry was taken: a notice that went unseen
        // is not given a second chance.
        QString problem = QStringLiteral("the menu never opened");
        bool done = false;
        for (int pick = 0; pick < 3 && !done; ++pick) {
            reader.screenBefore = screenShot();
            reader.outputMark = reader.run->output().size();
            reader.noticeJudged = false;
            if (!pressIn(reader, ofClass("MainWindow"), "buttons", QStringLiteral("btnSet")) ||
                !pressIn(reader, named("settingsCenter"), "actions", QString::fromUtf8(row.entry),
                         testsupport::kEventDeadlineMs / 4))
                continue;
            done = waitFor([&] { return (problem = row.problem(reader)).isEmpty(); },
                           testsupport::kEventDeadlineMs / 4);
            if (!done && row.taken && row.taken(reader)) {
                problem += QStringLiteral(", though the entry was taken");
                break;
            }
        }
        EXPECT_TRUE(done) << problem.toStdString() << "; shown: " << shownNames(reader);
        if (row.after)
            row.after(reader);
    }
    ASSERT_TRUE(reader.run->signalAndWait(SIGTERM)) << reader.run->output().toStdString();
}

namespace {

// The largest shown page of the program (the one in front), or an empty object.
QJsonObject frontPage(Reader& reader) {
    QJsonObject front;
    for (const QJsonValue& value : reader.state().value("pages").toArray()) {
        const QRect place = rectOf(value.toObject());
        if (place.width() * place.height() > rectOf(front).width() * rectOf(front).height())
            front = value.toObject();
    }
    return front;
}

// A file manager's window holding files, for dragging them onto the program. It stays open
// until it goes out of scope, serving the files' addresses as a file manager does: a program
// reads a drop's data in its own time after the button is let go.
class FileManager {
public:
    // Move offers the drag as a move first, MoveOnly offers nothing else; the files are removed
    // when the drop is taken as a move, as a file manager moving within one disk does.
    enum class Offer { Copy, Move, MoveOnly };
    explicit FileManager(const QStringList& files, Offer offer = Offer::Copy) {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        m_from = QPoint(screen.left() + 30, screen.bottom() - 30);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_source.setProcessEnvironment(environment);
        QStringList arguments = {QString::number(m_from.x() - 30),
                                 QString::number(m_from.y() - 30)};
        if (offer != Offer::Copy)
            arguments.prepend(offer == Offer::Move ? QStringLiteral("--move")
                                                   : QStringLiteral("--move-only"));
        m_source.start(QStringLiteral(PALIMO_DRAG_SOURCE), arguments + files);
    }
    ~FileManager() {
        m_source.closeWriteChannel();
        if (!m_source.waitForFinished(testsupport::kEventDeadlineMs))
            m_source.kill();
    }

    // Drags the files onto at and lets go there, as a user drags from a file manager: the press
    // in the window starts the drag, the pointer moves in steps and rests over the page until
    // the page answers that it takes the drop (the pointer's copy mark), then the button is let
    // go. A page answers a drag's moves in its own time: let go before its answer, on a busy
    // machine, the drop was left (the source still had the page's first "no") and no refusal
    // box came. False when the drag never started, the page never took it, or it never ended.
    // A drag meant to be refused rests a while over the page (no answer is the answer awaited)
    // and is let go; false only when it never started or never ended.
    bool dropOn(const QPoint& at, bool refused = false) {
        if (!waitFor([&] {
                readSaid();
                return m_said.contains("ready") || m_source.state() == QProcess::NotRunning;
            }) ||
            !m_said.contains("ready"))
            return false;
        QStringList words = screenpointer::moveWords(m_from)
                            << QStringLiteral("mousedown") << QStringLiteral("1")
                            << QStringLiteral("sleep") << QStringLiteral("0.3");
        for (int step = 1; step <= 8; ++step) {
            const QPoint point = m_from + (at - m_from) * step / 8;
            words << QStringLiteral("mousemove") << QString::number(point.x())
                  << QString::number(point.y()) << QStringLiteral("sleep")
                  << QStringLiteral("0.1");
        }
        bool dragged = screenpointer::xdotool(words);
        // The last answer the source had takes the drop, and still does after a rest: the
        // answer to a move made on the way could come before the page's own.
        const auto taken = [&] {
            readSaid();
            const int last = m_said.lastIndexOf("over ");
            return last >= 0 && m_said.mid(last + 5, 1) != "0";
        };
        const auto settled = [&] {
            if (!taken())
                return false;
            QThread::msleep(500);
            return taken();
        };
        const bool took =
            dragged && waitFor(settled, refused ? 2000 : testsupport::kEventDeadlineMs);
        // Let go in any case, so that the drag ends.
        dragged =
            screenpointer::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}) && dragged;
        const bool ended = waitFor([&] {
            readSaid();
            return m_said.contains("ended ") || m_source.state() == QProcess::NotRunning;
        });
        return dragged && (took || refused) && ended && m_said.contains("ended ");
    }

    // What the source said so far.
    QByteArray said() {
        readSaid();
        return m_said;
    }
    // The action the drag ended with ("1": a copy), or empty.
    QByteArray endedWith() {
        const QByteArray all = said();
        const int at = all.lastIndexOf("ended ");
        return at < 0 ? QByteArray() : all.mid(at + 6).trimmed();
    }

private:
    void readSaid() {
        m_source.waitForReadyRead(100);
        m_said += m_source.readAllStandardOutput();
    }

    QProcess m_source;
    QPoint m_from;
    QByteArray m_said;
};

// The shown windows' classes and titles in a fixed order, for telling that no new one came.
std::string windowNames(Reader& reader) {
    QStringList names;
    for (const QJsonValue& value : windowsOf(reader.state())) {
        // The dark theme's splash belongs to the start and goes on its own timer, which a busy
        // machine may run only after a drop test has taken its list of windows.
        if (value.toObject().value("class").toString() == QLatin1String("QSplashScreen"))
            continue;
        names << value.toObject().value("class").toString() + QLatin1Char('"') +
                     value.toObject().value("title").toString() + QLatin1Char('"');
    }
    names.sort();
    return names.join(QStringLiteral(", ")).toStdString();
}

QJsonObject tabNamed(const QJsonObject& state, const QString& text) {
    for (const QJsonValue& tab : state.value("tabs").toArray())
        if (tab.toObject().value("text").toString() == text)
            return tab.toObject();
    return {};
}

// Clicks the title bar's tab with that text. A tab past the part of the bar shown is first
// brought in with the bar's arrows, as a user does: the bar starts after the home button and the
// page buttons shown, and ends at its arrows.
bool pressTab(Reader& reader, const QString& text) {
    for (int arrowClicks = 0; arrowClicks < 30; ++arrowClicks) {
        const QJsonObject tab = tabNamed(reader.state(), text);
        const QJsonObject window = shownWindow(reader, ofClass("MainWindow"));
        if (tab.isEmpty() || window.isEmpty())
            return false;
        int left = rectOf(window).left();
        for (const char* name : {"btnHome", "btnweb", "btnsetting", "btnpersoncenter"}) {
            const QJsonObject button = entryOf(window, "buttons", QLatin1String(name));
            if (!button.isEmpty())
                left = std::max(left, rectOf(button).right() + 1);
        }
        const QJsonObject back = entryOf(window, "buttons", QStringLiteral("ScrollLeftButton"));
        const QJsonObject on = entryOf(window, "buttons", QStringLiteral("ScrollRightButton"));
        const int right = back.isEmpty() ? rectOf(window).right() : rectOf(back).left() - 1;
        const QRect place = rectOf(tab);
        const QJsonObject arrow =
            place.left() < left ? back : place.right() > right ? on : QJsonObject();
        if (arrow.isEmpty())
            return click(tab);
        if (!click(arrow))
            return false;
        waitFor([&] { return rectOf(tabNamed(reader.state(), text)) != place; },
                testsupport::kEventDeadlineMs / 8);
    }
    return false;
}

// Where a drop lands on the page in front whose address ends with ending, or an empty point.
std::function<QPoint(Reader&)> webPage(const char* ending) {
    return [ending](Reader& r) {
        const QJsonObject page = frontPage(r);
        return page.value("url").toString().endsWith(QLatin1String(ending)) ? centre(page)
                                                                            : QPoint();
    };
}

// The shown text field of that name in the main window, or an empty object.
QJsonObject fieldNamed(const QJsonObject& state, const char* name) {
    for (const QJsonValue& field : state.value("fields").toArray())
        if (field.toObject().value("name").toString() == QLatin1String(name))
            return field.toObject();
    return {};
}

// Where a drop lands on the text field of that name while shown is in front, or an empty point.
std::function<QPoint(Reader&)> fieldOver(const char* name, std::function<QPoint(Reader&)> shown) {
    return [name, shown](Reader& r) {
        const QJsonObject field = fieldNamed(r.state(), name);
        return field.isEmpty() || shown(r).isNull() ? QPoint() : centre(field);
    };
}

// A page of the program a file is dropped onto: how a user brings it to the front, where a
// drop lands on it once it is there (an empty point while it is not), and what it is to do with
// drops besides opening a dropped document in a tab of its own.
struct DropTarget {
    const char* name;
    std::function<bool(Reader&)> bringToFront;
    std::function<QPoint(Reader&)> place;
    // A file that is no document is refused with a box (the program's own pages).
    bool refusesOtherFiles = true;
    // The documents of one drag, each to open in a tab.
    int documents = 1;
    // A drag the source offers as a move is taken as a copy: the source keeps its file.
    bool takesMoveAsCopy = false;
    // A text field that takes a dropped file as its text (the file's address), opening nothing.
    const char* pastingField = nullptr;
};

const char kBook[] = "拖入的书";

QPoint documentView(Reader& r) {
    const QJsonObject state = r.state();
    return currentTab(state) == QLatin1String("bands") ? centre(state.value("view").toObject())
                                                       : QPoint();
}

// The feedback page in the browser, the window in front: a browser behind a document counts as
// shown too, and its address bar then lies under the document.
QPoint feedbackInFront(Reader& r) {
    return r.state().value("view").isNull() ? webPage("/feedback")(r) : QPoint();
}

bool feedbackInBrowser(Reader& r) {
    return pressIn(r, ofClass("MainWindow"), "buttons", QStringLiteral("btnSet")) &&
           pressIn(r, named("settingsCenter"), "actions", QStringLiteral("用户反馈"));
}

const DropTarget kDropTargets[] = {
    {"a document's page view", [](Reader& r) { return pressTab(r, QStringLiteral("bands")); },
     documentView, true, 1, true},
    // A text field of the ribbon: a file dropped there is meant for the document window.
    {"the ribbon's page box", [](Reader& r) { return pressTab(r, QStringLiteral("bands")); },
     fieldOver("SARibbonLineEdit_Page", documentView), true, 1, true},
    {"the start page",
     [](Reader& r) {
         return pressIn(r, ofClass("MainWindow"), "buttons", QStringLiteral("btnHome")) &&
                pressIn(r, ofClass("MainWindow"), "buttons", QStringLiteral("my_start"));
     },
     webPage("index.html"), true, 2},
    {"the recent page",
     [](Reader& r) {
         return pressIn(r, ofClass("MainWindow"), "buttons", QStringLiteral("btnHome")) &&
                pressIn(r, ofClass("MainWindow"), "buttons", QStringLiteral("my_recent"));
     },
     webPage("#/recent/")},
    // A page whose owner takes no dropped documents itself.
    {"the settings page",
     [](Reader& r) {
         return pressIn(r, ofClass("MainWindow"), "buttons", QStringLiteral("btnSet")) &&
                pressIn(r, named("settingsCenter"), "actions", QStringLiteral("偏好设置"));
     },
     webPage("#/setting")},
    {"a browser tab", feedbackInBrowser, webPage("/feedback"), false},
    {"the browser's address bar", feedbackInBrowser, fieldOver("urlLineEdit", feedbackInFront),
     false, 1, true, "urlLineEdit"},
    {"收藏",
     [](Reader& r) {
         return pressIn(r, ofClass("MainWindow"), "buttons", QStringLiteral("btnHome")) &&
                pressIn(r, ofClass("MainWindow"), "buttons", QStringLiteral("my_favorite"));
     },
     // The middle of the page, from its heading to the window's lower right corner.
     [](Reader& r) {
         const QJsonObject window = shownWindow(r, ofClass("MainWindow"));
         const QJsonObject heading = entryOf(window, "texts", QStringLiteral("收藏"));
         if (heading.value("name").toString() != QLatin1String("recent_label"))
             return QPoint();
         return QRect(rectOf(heading).topLeft(), rectOf(window).bottomRight()).center();
     },
     true, 1, true},
    // A book's reading page, which keeps every link inside the book; the book is opened by a
    // drop onto a document's page view the first time.
    {"a book's page",
     [](Reader& r) {
         if (!tabNamed(r.state(), QString::fromUtf8(kBook)).isEmpty())
             return pressTab(r, QString::fromUtf8(kBook));
         const QString book = r.root.path() + QLatin1Char('/') + kBook + ".epub";
         QPoint at;
         return (QFile::exists(book) || epubfixture::writeEpub3(book.toStdString())) &&
                pressTab(r, QStringLiteral("bands")) && waitFor([&] {
                    const QJsonObject state = r.state();
                    at = centre(state.value("view").toObject());
                    return currentTab(state) == QLatin1String("bands");
                }) &&
                FileManager({book}).dropOn(at) && waitFor([&] {
                    return !tabNamed(r.state(), QString::fromUtf8(kBook)).isEmpty();
                });
     },
     // Behind a document in front, the pages of the windows behind it stand shown too.
     [](Reader& r) {
         const QJsonObject state = r.state();
         if (currentTab(state) != QString::fromUtf8(kBook))
             return QPoint();
         for (const QJsonValue& page : state.value("pages").toArray())
             if (page.toObject().value("url").toString().endsWith(
                     QLatin1String("/epub/epubReader_cef.html")))
                 return centre(page.toObject());
         return QPoint();
     }},
};

// The page of target in front, and the place to drop onto in its middle; an empty point when
// it never comes.
QPoint pageInFront(Reader& reader, const DropTarget& target) {
    QPoint at;
    const auto shown = [&] {
        at = target.place(reader);
        return !at.isNull();
    };
    for (int attempt = 0; attempt < 3 && !shown(); ++attempt)
        if (target.bringToFront(reader))
            waitFor(shown, testsupport::kEventDeadlineMs / 4);
    if (!shown())
        return QPoint();
    // The page stands still (laid out) before the drop is aimed at it.
    QPoint before;
    waitFor([&] {
        before = at;
        return shown() && at == before;
    });
    return at;
}

} // namespace

// A file dragged from a file manager onto a page of the program (the start page, the recent
// page, a browser tab, a document's page view, 收藏, a book): every document of the drag opens
// in a tab of its own and no other window shows, nothing goes to the desktop's opener; a file
// that is no document is refused in a box that says so, and no window shows it either. A drag
// offered as a move is taken as a copy, so that the file manager keeps the file, and one offered
// only as a move is refused. A text field (the ribbon's page box, the browser's address bar) is
// no exception: the page box hands the file to the window, the address bar takes its address
// as a copy.
TEST_P(ProgramWindows, AFileDroppedOnAPageOpensAsADocumentAndNothingElse) {
    Reader reader(GetParam());
    ASSERT_TRUE(startedOnItsDocument(reader));
    const QString notes = reader.root.path() + QStringLiteral("/notes.txt");
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Plain notes, no document.\n");
    }
    int dropped = 0;
    // The next new documents: one already open would only come to the front.
    const auto newDocuments = [&](int count) {
        QStringList names;
        for (int n = 0; n < count; ++n) {
            names << QStringLiteral("拖入的文献%1").arg(++dropped);
            writeBandedDocument(reader.root.path() + QLatin1Char('/') + names.last() + ".pdf");
        }
        return names;
    };
    const auto pathsOf = [&](const QStringList& names) {
        QStringList paths;
        for (const QString& name : names)
            paths << reader.root.path() + QLatin1Char('/') + name + ".pdf";
        return paths;
    };
    // Each of names opens in a tab, the last one in front on its first page, and no window
    // comes with them.
    const auto expectOpened = [&](const QStringList& names, const std::string& windows) {
        EXPECT_TRUE(waitFor([&] {
            const QJsonObject state = reader.state();
            for (const QString& name : names)
                if (tabNamed(state, name).isEmpty())
                    return false;
            return currentTab(state) == names.last() && windowprobe::viewPage(state) >= 1;
        })) << "the documents did not open in tabs; tab in front: \""
            << currentTab(reader.state()).toStdString() << "\"; shown: " << shownNames(reader);
        EXPECT_EQ(windowNames(reader), windows) << "another window came with the document";
    };
    // The texts of the text fields a drop might paste into.
    const auto fieldTexts = [&] {
        const QJsonObject state = reader.state();
        QStringList texts;
        for (const char* name : {"SARibbonLineEdit_Page", "urlLineEdit"})
            texts << fieldNamed(state, name).value("text").toString();
        return texts.join(QStringLiteral(" | ")).toStdString();
    };
    // What a drop of names taken by target does: the documents open or, in a text field, the
    // address goes in as text and nothing opens.
    const auto expectTaken = [&](const DropTarget& target, const QStringList& names,
                                 const std::string& windows, const QString& textBefore) {
        if (!target.pastingField)
            return expectOpened(names, windows);
        QString text;
        EXPECT_TRUE(waitFor([&] {
            text = fieldNamed(reader.state(), target.pastingField).value("text").toString();
            return text != textBefore && text.contains(QLatin1String("file:"));
        })) << "the address did not go in; the field reads \""
            << text.toStdString() << '"';
        for (const QString& name : names)
            EXPECT_TRUE(tabNamed(reader.state(), name).isEmpty()) << "the field opened a document";
        EXPECT_EQ(windowNames(reader), windows) << "a window came with the file";
    };
    const auto pastedText = [&](const DropTarget& target) {
        return target.pastingField
                   ? fieldNamed(reader.state(), target.pastingField).value("text").toString()
                   : QString();
    };
    for (const DropTarget& target : kDropTargets) {
        SCOPED_TRACE(target.name);
        QStringList names = newDocuments(target.documents);
        QPoint at = pageInFront(reader, target);
        ASSERT_FALSE(at.isNull()) << "the page never came to the front; shown: "
                                  << frontPage(reader).value("url").toString().toStdString()
                                  << "; tabs: "
                                  << QJsonDocument(reader.state().value("tabs").toArray())
                                         .toJson(QJsonDocument::Compact)
                                         .toStdString();
        std::string windows = windowNames(reader);
        {
            const QString text = pastedText(target);
            FileManager files(pathsOf(names));
            ASSERT_TRUE(files.dropOn(at))
                << "the page did not take the drag; the source said: " << files.said().toStdString();
            expectTaken(target, names, windows, text);
        }

        // A file that is no document: the box says so, and after 确定 nothing else shows.
        if (target.refusesOtherFiles) {
            at = pageInFront(reader, target);
            ASSERT_FALSE(at.isNull()) << "the page never came back to the front";
            windows = windowNames(reader);
            FileManager files({notes});
            ASSERT_TRUE(files.dropOn(at))
                << "the page did not take the drag; the source said: " << files.said().toStdString();
            const WindowMatch box = [](const QJsonObject& w) {
                return w.value("class").toString() == QLatin1String("OwnMessageBox");
            };
            const QJsonObject shownBox = waitForWindow(reader, box);
            ASSERT_FALSE(shownBox.isEmpty()) << "no box for a file that is no document; shown: "
                                             << shownNames(reader)
                                             << "; the source said: "
                                             << files.said().toStdString();
            QStringList texts;
            for (const QJsonValue& text : shownBox.value("texts").toArray())
                texts << text.toObject().value("text").toString();
            EXPECT_TRUE(texts.join('\n').contains(QStringLiteral("无法识别的文件类型")))
                << texts.join('\n').toStdString();
            ASSERT_TRUE(closeUntilGone(reader, box, [&] {
                const QJsonArray buttons = shownWindow(reader, box).value("buttons").toArray();
                if (!buttons.isEmpty())
                    click(buttons.last().toObject());
            }));
            EXPECT_EQ(windowNames(reader), windows) << "a window came with the file";
            EXPECT_FALSE(target.place(reader).isNull())
                << "the page did not stay: "
                << frontPage(reader).value("url").toString().toStdString()
                << "; tab in front: " << currentTab(reader.state()).toStdString();
            EXPECT_TRUE(QFile::exists(notes));
        }

        // A drag offered as a move: the page answers with a copy, the file stays where it was
        // and opens.
        if (target.takesMoveAsCopy) {
            names = newDocuments(1);
            at = pageInFront(reader, target);
            ASSERT_FALSE(at.isNull()) << "the page never came back to the front";
            windows = windowNames(reader);
            const QString text = pastedText(target);
            FileManager files(pathsOf(names), FileManager::Offer::Move);
            ASSERT_TRUE(files.dropOn(at))
                << "the page did not take the drag; the source said: " << files.said().toStdString();
            EXPECT_EQ(files.endedWith(), "1") << "the source said: " << files.said().toStdString();
            expectTaken(target, names, windows, text);
            EXPECT_TRUE(QFile::exists(pathsOf(names).first())) << "the dragged file is gone";
        }

        // A source that offers nothing but a move is refused: nothing opens, no text changes,
        // and the file stays where it was.
        {
            names = newDocuments(1);
            at = pageInFront(reader, target);
            ASSERT_FALSE(at.isNull()) << "the page never came back to the front";
            windows = windowNames(reader);
            const std::string texts = fieldTexts();
            FileManager files(pathsOf(names), FileManager::Offer::MoveOnly);
            ASSERT_TRUE(files.dropOn(at, true))
                << "the drag did not end; the source said: " << files.said().toStdString();
            EXPECT_EQ(files.endedWith(), "0") << "the source said: " << files.said().toStdString();
            EXPECT_TRUE(QFile::exists(pathsOf(names).first())) << "the dragged file is gone";
            EXPECT_TRUE(tabNamed(reader.state(), names.first()).isEmpty())
                << "a refused drop opened its document";
            EXPECT_EQ(fieldTexts(), texts) << "a refused drop went into a text field";
            EXPECT_EQ(windowNames(reader), windows) << "a window came with a refused drop";
        }
    }
    EXPECT_FALSE(QFile::exists(reader.desktopOpened))
        << "the desktop was asked to open a dropped file";
    ASSERT_TRUE(reader.run->signalAndWait(SIGTERM)) << reader.run->output().toStdString();
}

// The same reader on an X server where no window manager runs: no frame is drawn around its
// windows, none offers a close button.
class UnmanagedWindows : public ProgramWindows {
protected:
    void SetUp() override {
        if (qEnvironmentVariable("PALIMO_TEST_PLATFORM") != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server without a window manager (the "
                            "shell_windows_unmanaged test)";
        ASSERT_FALSE(windowManagerProblem().isEmpty())
            << "a window manager runs on the display and would draw the frames";
    }
};

namespace {

// A window of the reader where no manager hands out the keys (a dialog that holds them for a
// page or a form of its own, a tip), the route that opens it from where the row before left the
// reader, and the step that makes it go: Escape (the dialog takes the keys itself), the pointer
// leaving a tip's mark, or none, for the close button of the dialog's own title bar.
struct UnmanagedRow {
    const char* name;
    std::function<bool(Reader&)> open;
    WindowMatch match;
    std::function<void(Reader&)> close;
};

const UnmanagedRow kUnmanagedRows[] = {
    {"合并文档 closed with Escape",
     [](Reader& r) {
         return openRibbonTab(r, QStringLiteral("页面")) &&
                pressMainButton(r, QStringLiteral("合并文档"));
     },
     ofClass("MergeDocumentDialog"), escape},
    {"合并文档's 更多设置",
     [](Reader& r) {
         return pressMainButton(r, QStringLiteral("合并文档")) &&
                pressIn(r, ofClass("MergeDocumentDialog"), "buttons", QStringLiteral("更多设置"));
     },
     ofClass("MessageDialog"), escape},
    // No manager hands the activity back once a dialog of its own has closed, and none of the
    // reader's windows is the active one: its tips show all the same.
    {"合并文档's ⓘ tool tip", hoverMergeTip, ofClass("QTipLabel"), leaveMergeTip},
    {"合并文档", [](Reader&) { return true; }, ofClass("MergeDocumentDialog")},
    // Its page slow to answer (here never): no page hears Escape yet, and it closes all the same.
    {"格式转换 closed with Escape while its page loads",
     [](Reader& r) {
         r.services.route("GET", "/revori/convert/convert.html", FakeReply::stall());
         return openRibbonTab(r, QStringLiteral("转换")) &&
                pressMainButton(r, QStringLiteral("PDF转Word"));
     },
     ofClass("ConvertFileFormatUrlDialog"), escape},
    {"格式转换's web pop-up",
     [](Reader& r) {
         r.services.route("GET", "/revori/convert/convert.html",
                          FakeReply::html(convertPage(r.services.baseUrl())));
         return openRibbonTab(r, QStringLiteral("转换")) &&
                pressMainButton(r, QStringLiteral("PDF转Word"));
     },
     ofClass("MemberRightsInfoDialog")},
    {"格式转换", [](Reader&) { return true; }, ofClass("ConvertFileFormatUrlDialog")},
};

} // namespace

// Each such dialog can be closed all the same: by the close button of its own title bar, or
// by Escape as it opens; a tip shows under the resting pointer as under a manager.
TEST_P(UnmanagedWindows, EveryDialogClosesByItsOwnTitleBar) {
    Reader reader(GetParam());
    ASSERT_TRUE(startedOnItsDocument(reader));
    for (const UnmanagedRow& row : kUnmanagedRows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.open(reader))
            << "its route could not be taken; shown: " << shownNames(reader);
        const QJsonObject window = waitForWindow(reader, row.match);
        ASSERT_FALSE(window.isEmpty()) << "it never opened; shown: " << shownNames(reader);
        if (row.close) {
            ASSERT_TRUE(closeUntilGone(reader, row.match, [&] { row.close(reader); }))
                << windowLabel(window) << " did not go; shown: " << shownNames(reader);
            continue;
        }
        ASSERT_FALSE(entryOf(window, "buttons", QStringLiteral("closeBtn")).isEmpty())
            << windowLabel(window) << " has no close button of its own";
        ASSERT_TRUE(closeUntilGone(reader, row.match,
                                   [&] { closeFromOwnTitleBar(reader, row.match); }))
            << windowLabel(window) << " did not close; shown: " << shownNames(reader);
    }
    ASSERT_TRUE(reader.run->signalAndWait(SIGTERM)) << reader.run->output().toStdString();
}

namespace {

// The theme as a user's stored setting holds it.
std::string themeName(const ::testing::TestParamInfo<int>& info) {
    return info.param == 2 ? "Dark" : "Light";
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Themes, ProgramWindows, ::testing::Values(1, 2), themeName);
INSTANTIATE_TEST_SUITE_P(Themes, UnmanagedWindows, ::testing::Values(1, 2), themeName);
