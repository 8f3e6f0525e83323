// QCefResourceHandler: the program's answer to one request for a built-in address.
//
// The layer serves "qrc:" addresses (scheme name "qrc") and "file:///spec" addresses (scheme
// name "file") through handler objects that the program creates: install a factory with
// SetNewInstanceFun and enable each scheme name with RegisterSchemeHandler. For every request the
// layer creates one handler through the factory, calls open() with the address in its public form
// ("qrc:/<path>?<query>", see cefaddress.h), then getResponseHeaders(), then read() until it
// returns false, and deletes the handler. Calls arrive on the GUI thread. Only "file:///spec"
// reaches the handler for the "file" scheme; other local files load as ordinary files, without
// the handler.
//
// A request fails (the view reports a load error) when there is no factory, the factory returns
// null, open() returns false or leaves handleRequest false, or the status code is 400 or above.
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

class QCefResourceHandler {
public:
    using Factory = std::function<QCefResourceHandler*()>;

    virtual ~QCefResourceHandler();

    // Opens the resource for url; sets handleRequest to true when it will answer.
    virtual bool open(const QString& url, bool& handleRequest) = 0;
    // Mime type, HTTP status and body length (-1 when unknown).
    virtual void getResponseHeaders(QString& mimeType, int& statusCode, qint64& responseLength) = 0;
    // Advances the read position; bytesSkipped receives how far it moved.
    virtual bool skip(qint64 bytesToSkip, qint64& bytesSkipped) = 0;
    // Copies up to bytesToRead bytes to dataOut; false when nothing more is available.
    virtual bool read(void* dataOut, int bytesToRead, int& bytesRead) = 0;
    virtual void cancel() = 0;

    // Enables the handler for "qrc" or "file"; false (and nothing changes) for any other name,
    // since further schemes would have to be known before the application starts.
    static bool RegisterSchemeHandler(const QString& schemeName);
    // Replaces the factory; an empty function removes it. Thread-safe.
    static void SetNewInstanceFun(Factory factory);

    // Layer internals: whether a scheme name is enabled, and a new handler (null without a
    // factory; the caller owns it).
    static bool isSchemeRegistered(const QString& schemeName);
    static QCefResourceHandler* createHandler();
};
