#include "readingaids/readaloud/readaloudplayer.h"

#include <QList>

namespace {
ReadAloudPlayer::Factory& factory() {
    static ReadAloudPlayer::Factory f;
    return f;
}

// Stands in when Qt Multimedia's player cannot be loaded: the list works, nothing plays.
class SilentPlayer : public MediaPlayer {
public:
    using MediaPlayer::MediaPlayer;

    void clear() override {
        m_items.clear();
        setCurrentIndex(-1);
    }
    void addMedia(const QUrl& url) override { m_items.append(url); }
    void removeMedia(int index) override {
        if (index < 0 || index >= m_items.size())
            return;
        m_items.removeAt(index);
        // With three items and current 2, removing 0 makes current 1 without a signal, as the item
        // stays the same. Removing the current item selects the one that takes its place, or -1 at
        // the end.
        if (index < m_current)
            --m_current;
        else if (index == m_current)
            setCurrentIndex(m_current < m_items.size() ? m_current : -1);
    }
    int mediaCount() const override { return m_items.size(); }
    QUrl media(int index) const override { return m_items.value(index); }
    int currentIndex() const override { return m_current; }
    void setCurrentIndex(int index) override {
        m_current = index >= 0 && index < m_items.size() ? index : -1;
        emit currentIndexChanged(m_current);
    }
    int previousIndex(int steps) const override {
        return m_current >= steps ? m_current - steps : -1;
    }

    // Being stopped at all times, it makes the dialog's addMedia select each new item and call
    // play(), which reports ServiceMissing.
    State state() const override { return State::Stopped; }
    qint64 duration() const override { return 0; }
    qint64 position() const override { return 0; }
    void setPosition(qint64) override {}
    void play() override { emit errorOccurred(Error::ServiceMissing); }
    void pause() override {}
    void stop() override {}

private:
    QList<QUrl> m_items;
    int m_current = -1;
};
} // namespace

MediaPlayer* ReadAloudPlayer::create(QObject* parent) {
    if (factory())
        return factory()(parent);
    if (MediaPlayer* player = MediaPlayer::createQt(parent))
        return player;
    return new SilentPlayer(parent);
}

void ReadAloudPlayer::setFactory(Factory f) {
    // Affects later create() calls only; players already made stay as they are.
    factory() = std::move(f);
}
