#include "mediaplayer.h"

#include <siblinglib.h>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcMediaPlayer, "mediaplayer", QtWarningMsg)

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
    static const mediaplayer::MakeFunction make = [] {
        QString error;
        auto found = reinterpret_cast<mediaplayer::MakeFunction>(siblinglib::resolve(
            reinterpret_cast<const void*>(&MediaPlayer::createQt),
            QStringLiteral("libmediaplayer_qt.so"), mediaplayer::kMakeSymbol, &error));
        if (!found)
            qCWarning(lcMediaPlayer) << "the media player cannot be loaded:" << error;
        return found;
    }();
    return make ? make(parent) : nullptr;
}
