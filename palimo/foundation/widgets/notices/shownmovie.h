#pragma once
// ShownMovie: an animated picture on a label plays only while the label is on screen. A movie
// left running behind a hidden page (the home tab's loading pictures behind a document) decodes
// and posts a frame every few milliseconds for nobody.
//
// playWhileShown(label, movie) starts the movie now when the label is visible, else holds it
// paused; afterwards every show of the label resumes a movie it paused, every hide pauses a
// running one. A movie the owner stopped stays stopped. The watcher is a child of the label and
// goes with it. GUI thread only; nothing throws.
class QLabel;
class QMovie;

namespace shownmovie {

void playWhileShown(QLabel* label, QMovie* movie);

} // namespace shownmovie
