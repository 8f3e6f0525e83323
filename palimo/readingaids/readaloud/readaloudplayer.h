// ReadAloudPlayer: the media player the read-aloud dialog drives, behind a seam.
//
// The program's player is QMediaPlayer (Qt Multimedia over GStreamer) with a QMediaPlaylist;
// tests may install a factory that makes a player of their own, so that the dialog's states
// and controls can be checked on a machine without a sound device. A player plays the items of
// the playlist it is given, moves the playlist to the next item at the end of each one and
// stops after the last, and reports as QMediaPlayer does (state, media status, position).
//
// Ownership: the dialog owns its player (a child); the playlist stays the dialog's. GUI thread.
#pragma once

#include <QAudio>
#include <QMediaPlayer>
#include <QObject>

#include <functional>

class QMediaPlaylist;

class ReadAloudPlayer : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<ReadAloudPlayer*(QObject* parent)>;

    using QObject::QObject;

    // Qt Multimedia's player, unless a test installed a factory.
    static ReadAloudPlayer* create(QObject* parent);
    // An empty factory restores Qt Multimedia's player.
    static void setFactory(Factory factory);

    virtual void setPlaylist(QMediaPlaylist* playlist) = 0;
    virtual QMediaPlayer::State state() const = 0;
    virtual qint64 duration() const = 0;
    virtual qint64 position() const = 0;
    virtual void setPosition(qint64 position) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;

signals:
    void stateChanged(QMediaPlayer::State state);
    void mediaStatusChanged(QMediaPlayer::MediaStatus status);
    void positionChanged(qint64 position);
    void errorOccurred(QMediaPlayer::Error error);
    // Reported for the log only.
    void currentMediaChanged();
    void audioAvailableChanged(bool available);
    void audioRoleChanged(QAudio::Role role);
};
