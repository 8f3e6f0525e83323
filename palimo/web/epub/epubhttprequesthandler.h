// EpubHttpRequestHandler: the local book server's answer to "/<key>/<path inside the book>".
// Paths with ".." and targets outside the application folder are refused with 403; everything
// else is looked up through EpubHelper::getResource: nothing found (an unknown key, a missing
// file, anything of the application folder outside the reading page's own) is 404, and every
// book resource carries EpubHelper::bookContentPolicy(). Runs on the server's worker threads.
#pragma once

#include "httprequesthandler.h"

class EpubHelper;

class EpubHttpRequestHandler : public httpserver::HttpRequestHandler {
    Q_OBJECT
public:
    explicit EpubHttpRequestHandler(QObject* parent = nullptr) : HttpRequestHandler(parent) {}
    void service(httpserver::HttpRequest& request, httpserver::HttpResponse& response) override;

    EpubHelper* epubHelper = nullptr; // set by EpubHelper::startServer; not owned
};
