// ReadAloudPlayer: makes the media player the read-aloud dialog drives, behind a seam.
//
// The program's player is Qt Multimedia's (over GStreamer, see mediaplayer.h), loaded with the
// first read-aloud bar; tests may install a factory that makes a player of their own, so that
// the dialog's states and controls can be checked on a machine without a sound device. A player
// plays the items of its list, moves to the next item at the end of each one and stops after the
// last, and reports its state, media status and position.
//
// Ownership: the dialog owns its player (a child). GUI thread.
#pragma once

#include <mediaplayer.h>

#include <functional>

class ReadAloudPlayer {
public:
    using Factory = std::function<MediaPlayer*(QObject* parent)>;

    // Qt Multimedia's player, unless a test installed a factory. Never null: without Qt
    // Multimedia's library the player keeps its list and reports every play as a missing
    // service.
    static MediaPlayer* create(QObject* parent);
    // An empty factory restores Qt Multimedia's player.
    static void setFactory(Factory factory);
};
