// HttpRequestHandler: the program's answer to requests (see httpserver.h).
#pragma once

#include <QObject>

namespace httpserver {

class HttpRequest;
class HttpResponse;

class HttpRequestHandler : public QObject {
    Q_OBJECT
public:
    explicit HttpRequestHandler(QObject* parent = nullptr) : QObject(parent) {}
    // Called on a worker thread for every complete request that passed the checks. The default
    // answers 501. A response not finished by service() is finished with an empty last part.
    virtual void service(HttpRequest& request, HttpResponse& response);
};

} // namespace httpserver
