// EpubHttpRequestHandler: the local book server's answer to "/<key>/<path inside the book>".
// Paths with ".." and targets outside the application folder are refused with 403; everything
// else is looked up through EpubHelper::getResource. Runs on the server's worker threads.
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
