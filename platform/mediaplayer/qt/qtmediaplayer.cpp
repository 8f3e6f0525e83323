// MediaPlayer over Qt Multimedia: QMediaPlayer playing its QMediaPlaylist.
#include "qtplaylistplayer.h"

#include <QAudio>
#include <QMediaPlayer>

namespace {

// Without a default label, a compiler that checks enum switches can report a state left out here.
// StoppedState breaks out to the final return, which also covers a value outside the enum.
MediaPlayer::State stateOf(QMediaPlayer::State state) {
    switch (state) {
    case QMediaPlayer::PlayingState:
        return MediaPlayer::State::Playing;
    case QMediaPlayer::PausedState:
        return MediaPlayer::State::Paused;
    case QMediaPlayer::StoppedState:
        break;
    }
    return MediaPlayer::State::Stopped;
}

// The return after the switch gives Unknown for a value that matches no case.
MediaPlayer::Status statusOf(QMediaPlayer::MediaStatus status) {
    using S = MediaPlayer::Status;
    switch (status) {
    case QMediaPlayer::UnknownMediaStatus:
        return S::Unknown;
    case QMediaPlayer::NoMedia:
        return S::NoMedia;
    case QMediaPlayer::LoadingMedia:
        return S::Loading;
    case QMediaPlayer::LoadedMedia:
        return S::Loaded;
    case QMediaPlayer::StalledMedia:
        return S::Stalled;
    case QMediaPlayer::BufferingMedia:
        return S::Buffering;
    case QMediaPlayer::BufferedMedia:
        return S::Buffered;
    case QMediaPlayer::EndOfMedia:
        return S::EndOfMedia;
    case QMediaPlayer::InvalidMedia:
        return S::Invalid;
    }
    return S::Unknown;
}

// Unlike the two mappings above, this one has a default: an error without a counterpart in
// MediaPlayer::Error is still reported, as Other.
MediaPlayer::Error errorOf(QMediaPlayer::Error error) {
    using E = MediaPlayer::Error;
    switch (error) {
    case QMediaPlayer::NoError:
        return E::None;
    case QMediaPlayer::ResourceError:
        return E::Resource;
    case QMediaPlayer::FormatError:
        return E::Format;
    case QMediaPlayer::NetworkError:
        return E::Network;
    case QMediaPlayer::AccessDeniedError:
        return E::AccessDenied;
    case QMediaPlayer::ServiceMissingError:
        return E::ServiceMissing;
    default:
        return E::Other;
    }
}

// Fixed, untranslated names; UnknownRole and roles not listed both become "Unknown".
QString roleName(QAudio::Role role) {
    switch (role) {
    case QAudio::MusicRole:
        return QStringLiteral("Music");
    case QAudio::VideoRole:
        return QStringLiteral("Video");
    case QAudio::VoiceCommunicationRole:
        return QStringLiteral("Voice Communication");
    case QAudio::AlarmRole:
        return QStringLiteral("Alarm");
    case QAudio::NotificationRole:
        return QStringLiteral("Notification");
    case QAudio::RingtoneRole:
        return QStringLiteral("Ringtone");
    case QAudio::AccessibilityRole:
        return QStringLiteral("Accessibility");
    case QAudio::SonificationRole:
        return QStringLiteral("Sonification");
    case QAudio::GameRole:
        return QStringLiteral("Game");
    default:
        return QStringLiteral("Unknown");
    }
}

// Joins the list side, inherited from QtPlaylistPlayer, with a QMediaPlayer. The base is built
// before m_player and destroyed after it.
class QtMediaPlayer : public QtPlaylistPlayer {
public:
    explicit QtMediaPlayer(QObject* parent) : QtPlaylistPlayer(parent) {
        m_player.setPlaylist(&playlist());
        // Qt's enums differ from MediaPlayer's, so a lambda converts the value before emitting;
        // signals whose arguments already match, such as positionChanged, are connected straight
        // through.
        connect(&m_player, &QMediaPlayer::stateChanged, this,
                [this](QMediaPlayer::State s) { emit stateChanged(stateOf(s)); });
        connect(&m_player, &QMediaPlayer::mediaStatusChanged, this,
                [this](QMediaPlayer::MediaStatus s) { emit mediaStatusChanged(statusOf(s)); });
        connect(&m_player, &QMediaPlayer::positionChanged, this, &MediaPlayer::positionChanged);
        // QMediaPlayer::error names both a getter and a signal; QOverload picks the signal, the
        // one taking an Error.
        connect(&m_player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), this,
                [this](QMediaPlayer::Error e) { emit errorOccurred(errorOf(e)); });
        connect(&m_player, &QMediaPlayer::currentMediaChanged, this,
                &MediaPlayer::currentMediaChanged);
        connect(&m_player, &QMediaPlayer::audioAvailableChanged, this,
                &MediaPlayer::audioAvailableChanged);
        connect(&m_player, &QMediaPlayer::audioRoleChanged, this,
                [this](QAudio::Role role) { emit audioRoleChanged(roleName(role)); });
    }

    // Uses the same mapping as the stateChanged signal, so a polled state and a signalled one have
    // the same meaning.
    State state() const override { return stateOf(m_player.state()); }
    qint64 duration() const override { return m_player.duration(); }
    // Counted in milliseconds, as are duration and setPosition: 1500 is one and a half seconds in.
    qint64 position() const override { return m_player.position(); }
    void setPosition(qint64 position) override { m_player.setPosition(position); }
    void play() override { m_player.play(); }
    void pause() override { m_player.pause(); }
    void stop() override { m_player.stop(); }

private:
    QMediaPlayer m_player;
};

} // namespace

// The index signal comes from the list, not from QMediaPlayer, so it is forwarded here and the
// derived constructor doesn't connect it again.
QtPlaylistPlayer::QtPlaylistPlayer(QObject* parent) : MediaPlayer(parent) {
    connect(&m_list, &QMediaPlaylist::currentIndexChanged, this,
            &MediaPlayer::currentIndexChanged);
}

// C linkage keeps the exported name unmangled, so it must stay equal to mediaplayer::kMakeSymbol.
// The signature must match MakeFunction too: the caller reaches this through a looked-up pointer,
// where the compiler can't check it.
extern "C" Q_DECL_EXPORT MediaPlayer* mediaplayer_qt_make(QObject* parent) {
    return new QtMediaPlayer(parent);
}
