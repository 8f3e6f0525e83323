// httpserver: a small HTTP/1.1 server over QTcpServer for the reader's local pages (the EPUB book
// server). Four classes in namespace httpserver:
//   - HttpListener: the listening socket (GUI thread). Each accepted connection is served on a
//     worker thread of the listener's pool, one request at a time, kept alive between requests.
//   - loopbackPeerOwner (peerowner.h): the uid at the other end of a loopback connection.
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
// and the connection closes without the handler being called. A connection whose request head
// (request line and headers) is not complete within readTimeout of the wait's start (the worker
// taking the connection, or the end of the previous answer) is closed, however often bytes
// trickle in; a body may pause up to readTimeout between its parts. When every worker is taken,
// a new connection closes the one that has waited longest for its request, so idle and slow
// peers cannot keep new ones out. On Linux a loopback connection from a socket owned by another
// user than the server's is closed at once, before it counts among the connections waiting for a
// worker (the owner is read from /proc/net/tcp and tcp6 on a thread of the listener's own;
// where no line is found the connection is served).
#pragma once

#include "httplistener.h"
#include "httprequest.h"
#include "httprequesthandler.h"
#include "httpresponse.h"
