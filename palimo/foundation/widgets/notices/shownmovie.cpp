/*
 * An event filter on the label pauses and resumes its movie, with a flag that marks the pauses it
 * made itself.
 */
#include "foundation/widgets/notices/shownmovie.h"

#include <QEvent>
#include <QLabel>
#include <QMovie>
#include <QPointer>

namespace {

class MovieWatcher : public QObject {
public:
    MovieWatcher(QLabel* label, QMovie* movie) : QObject(label), m_movie(movie) {
        label->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (!m_movie)
            return false;
        // A movie paused by other code stays paused when the label is shown.
        if (event->type() == QEvent::Show && m_movie->state() == QMovie::Paused && m_heldByUs) {
            m_heldByUs = false;
            m_movie->setPaused(false);
        } else if (event->type() == QEvent::Hide && m_movie->state() == QMovie::Running) {
            hold();
        }
        return false;
    }

    void hold() {
        m_heldByUs = true;
        m_movie->setPaused(true);
    }

private:
    QPointer<QMovie> m_movie;
    bool m_heldByUs = false;
};

} // namespace

namespace shownmovie {

void playWhileShown(QLabel* label, QMovie* movie) {
    auto* watcher = new MovieWatcher(label, movie);
    movie->start();
    // Held only after start(), because setPaused() does nothing to a movie that is not running.
    if (!label->isVisible())
        watcher->hold();
}

} // namespace shownmovie
