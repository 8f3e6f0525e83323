// QtPlaylistPlayer: a MediaPlayer whose list is Qt Multimedia's QMediaPlaylist; what plays it is
// left to the subclass (the program's QMediaPlayer, or a test's player without a device).
#pragma once

#include "mediaplayer.h"

#include <QMediaPlaylist>

class QtPlaylistPlayer : public MediaPlayer {
    Q_OBJECT
public:
    explicit QtPlaylistPlayer(QObject* parent);

    void clear() override { m_list.clear(); }
    void addMedia(const QUrl& url) override { m_list.addMedia(url); }
    void removeMedia(int index) override { m_list.removeMedia(index); }
    int mediaCount() const override { return m_list.mediaCount(); }
    QUrl media(int index) const override { return m_list.media(index).request().url(); }
    int currentIndex() const override { return m_list.currentIndex(); }
    void setCurrentIndex(int index) override { m_list.setCurrentIndex(index); }
    int previousIndex(int steps) const override { return m_list.previousIndex(steps); }

protected:
    QMediaPlaylist& playlist() { return m_list; }

private:
    QMediaPlaylist m_list;
};
