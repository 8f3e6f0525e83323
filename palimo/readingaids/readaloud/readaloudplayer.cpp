#include "readingaids/readaloud/readaloudplayer.h"

#include <QMediaPlaylist>

namespace {
ReadAloudPlayer::Factory& factory() {
    static ReadAloudPlayer::Factory f;
    return f;
}

class QtReadAloudPlayer : public ReadAloudPlayer {
public:
    explicit QtReadAloudPlayer(QObject* parent) : ReadAloudPlayer(parent) {
        connect(&m_player, &QMediaPlayer::stateChanged, this, &ReadAloudPlayer::stateChanged);
        connect(&m_player, &QMediaPlayer::mediaStatusChanged, this,
                &ReadAloudPlayer::mediaStatusChanged);
        connect(&m_player, &QMediaPlayer::positionChanged, this, &ReadAloudPlayer::positionChanged);
        connect(&m_player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), this,
                &ReadAloudPlayer::errorOccurred);
        connect(&m_player, &QMediaPlayer::currentMediaChanged, this,
                &ReadAloudPlayer::currentMediaChanged);
        connect(&m_player, &QMediaPlayer::audioAvailableChanged, this,
                &ReadAloudPlayer::audioAvailableChanged);
        connect(&m_player, &QMediaPlayer::audioRoleChanged, this,
                &ReadAloudPlayer::audioRoleChanged);
    }

    void setPlaylist(QMediaPlaylist* playlist) override { m_player.setPlaylist(playlist); }
    QMediaPlayer::State state() const override { return m_player.state(); }
    qint64 duration() const override { return m_player.duration(); }
    qint64 position() const override { return m_player.position(); }
    void setPosition(qint64 position) override { m_player.setPosition(position); }
    void play() override { m_player.play(); }
    void pause() override { m_player.pause(); }
    void stop() override { m_player.stop(); }

private:
    QMediaPlayer m_player;
};
} // namespace

ReadAloudPlayer* ReadAloudPlayer::create(QObject* parent) {
    if (factory())
        return factory()(parent);
    return new QtReadAloudPlayer(parent);
}

void ReadAloudPlayer::setFactory(Factory f) {
    factory() = std::move(f);
}
