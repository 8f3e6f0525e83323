// httpserver: a small HTTP/1.1 server over QTcpServer for the reader's local pages (the EPUB book
// server). Four classes in namespace httpserver:
//   - HttpListener: the listening socket (GUI thread). Each accepted connection is served on a
//     worker thread of the listener's pool, one request at a time, kept alive between requests.
//   - HttpRequestHandler: the program's side; service() is called on worker threads, several at
//     once, so a handler guards its own state.
//   - HttpRequest: one parsed request (method, path, headers, body).
//   - HttpResponse: the answer written back (status, headers, body in one or several parts).
//
// Settings read from the QSettings object given to the listener (read at listen() time):
//   "host" (empty: any address), "port", "maxThreads" (100), "readTimeout" in ms (10000),
//   "maxRequestSize" in bytes for the request line, headers and body together (16000).
// A request that is malformed, too large, or refused by the locality checks of
// HttpRequest::interceptRequest gets exactly
//   "HTTP/1.1 400 bad request\r\nConnection: close\r\n\r\n400 Bad request\r\n"
// and the connection closes without the handler being called. A connection that sends nothing
// for readTimeout is closed.
#pragma once

#include "httplistener.h"
#include "httprequest.h"
#include "httprequesthandler.h"
#include "httpresponse.h"
