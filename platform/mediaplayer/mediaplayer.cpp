/*
 * Registers the player's enums with Qt's meta-type system and makes the Qt Multimedia player
 * through a factory function looked up in a library at run time.
 */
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
    // The static keeps the first lookup's result, so after a failure later calls return null
    // without trying again.
    static const mediaplayer::MakeFunction make = siblinglib::load<mediaplayer::MakeFunction>(
        reinterpret_cast<const void*>(&MediaPlayer::createQt),
        QStringLiteral("libmediaplayer_qt.so"), mediaplayer::kMakeSymbol, lcMediaPlayer(),
        "the media player");
    return make ? make(parent) : nullptr;
}
