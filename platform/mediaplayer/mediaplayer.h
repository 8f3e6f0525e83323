// MediaPlayer: plays a list of sound files one after another, as Qt Multimedia's player with its
// playlist does: it moves to the next item at the end of each one and stops after the last.
//
// The player over Qt Multimedia lives in libmediaplayer_qt.so beside this library and is loaded
// with the first player made: Qt Multimedia brings about twenty libraries (sound server, codecs)
// that a start without sound has no use for. This library needs only Qt Core, so the program
// and test stand-ins can share the interface without loading them.
//
// GUI thread. A player is a QObject owned by its parent.
#pragma once

#include <QObject>
#include <QUrl>

class MediaPlayer : public QObject {
    Q_OBJECT
public:
    enum class State { Stopped, Playing, Paused };
    enum class Status {
        Unknown,
        NoMedia,
        Loading,
        Loaded,
        Stalled,
        Buffering,
        Buffered,
        EndOfMedia,
        Invalid
    };
    enum class Error { None, Resource, Format, Network, AccessDenied, ServiceMissing, Other };
    Q_ENUM(State)
    Q_ENUM(Status)
    Q_ENUM(Error)

    // Registers the enums for queued connections and signal spies.
    explicit MediaPlayer(QObject* parent = nullptr);

    // Qt Multimedia's player; null, with a warning, when its library cannot be loaded.
    static MediaPlayer* createQt(QObject* parent);

    // The list.
    virtual void clear() = 0;
    virtual void addMedia(const QUrl& url) = 0;
    virtual void removeMedia(int index) = 0;
    virtual int mediaCount() const = 0;
    virtual QUrl media(int index) const = 0; // empty out of range
    virtual int currentIndex() const = 0;    // -1 when none
    virtual void setCurrentIndex(int index) = 0;
    // The index steps before the current one, -1 when there is none.
    virtual int previousIndex(int steps) const = 0;

    // Playing.
    virtual State state() const = 0;
    virtual qint64 duration() const = 0;
    virtual qint64 position() const = 0;
    virtual void setPosition(qint64 position) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;

signals:
    void currentIndexChanged(int index);
    void stateChanged(MediaPlayer::State state);
    void mediaStatusChanged(MediaPlayer::Status status);
    void positionChanged(qint64 position);
    void errorOccurred(MediaPlayer::Error error);
    // Reported for the log only.
    void currentMediaChanged();
    void audioAvailableChanged(bool available);
    void audioRoleChanged(const QString& role);
};

namespace mediaplayer {
// The entry point the Qt Multimedia library exports.
using MakeFunction = MediaPlayer* (*)(QObject* parent);
inline constexpr const char kMakeSymbol[] = "mediaplayer_qt_make";
} // namespace mediaplayer
