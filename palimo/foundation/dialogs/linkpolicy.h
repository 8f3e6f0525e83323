// Opening the target of a link found in a document or a web page. Either can point anywhere, so only
// web and mail addresses open on one click; any other scheme (file:, custom handlers that start
// programs) is shown to the user first and opens only when they agree, and addresses without a
// scheme or with an empty host are refused. The question goes through the dialog seam.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace linkpolicy {

enum class Decision { Open, Ask, Refuse };
// Where the link was found; it names the place in the question.
enum class Source { Document, WebPage, Book };

// What a click on a link to url may do.
Decision decide(const QUrl& url);

// Applies the decision: opens with opener (the desktop's default handler when empty) directly,
// after a yes to the question, or not at all. Returns whether the link was opened.
bool openLink(const QString& url, QWidget* parent,
              const std::function<bool(const QUrl&)>& opener = {},
              Source source = Source::Document);

// For a link that leaves a place whose links all go outside only with the user's consent (a
// book: its pages never lead the reading view elsewhere): asks about any address the rule does
// not refuse, web addresses included, and opens it with opener (the desktop's default handler
// when empty) after a yes. Returns whether the link was opened.
bool askAndOpenLink(const QString& url, QWidget* parent,
                    const std::function<bool(const QUrl&)>& opener = {},
                    Source source = Source::Book);

} // namespace linkpolicy
