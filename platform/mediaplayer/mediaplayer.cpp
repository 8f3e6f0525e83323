#include "mediaplayer.h"

#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>

#include <dlfcn.h>

Q_LOGGING_CATEGORY(lcMediaPlayer, "mediaplayer", QtWarningMsg)

namespace {
// The Qt Multimedia player sits beside this library (the build puts both in one folder).
QString qtLibraryPath() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(&MediaPlayer::createQt), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() +
               QStringLiteral("/libmediaplayer_qt.so");
    return QStringLiteral("libmediaplayer_qt.so");
}

mediaplayer::MakeFunction loadMake() {
    QLibrary library(qtLibraryPath());
    auto make = reinterpret_cast<mediaplayer::MakeFunction>(library.resolve(mediaplayer::kMakeSymbol));
    if (!make)
        qCWarning(lcMediaPlayer) << "the media player cannot be loaded:" << library.errorString();
    return make; // never unloaded: players may outlive any one caller
}
} // namespace

MediaPlayer::MediaPlayer(QObject* parent) : QObject(parent) {
    static const bool registered = [] {
        qRegisterMetaType<MediaPlayer::State>();
        qRegisterMetaType<MediaPlayer::Status>();
        qRegisterMetaType<MediaPlayer::Error>();
        return true;
    }();
    Q_UNUSED(registered);
}

MediaPlayer* MediaPlayer::createQt(QObject* parent) {
    static const mediaplayer::MakeFunction make = loadMake();
    return make ? make(parent) : nullptr;
}
