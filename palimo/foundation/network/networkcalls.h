// Small synchronous network calls of the common module: the connectivity probe, the usage
// event and a plain download of a text document.
//
// Each waits in a nested event loop on the calling thread (normally the GUI thread): events,
// timers and signals keep running meanwhile, so callers must tolerate re-entry. Addresses come
// from the "Services" settings (servicehosts.h); an unset address fails without a request.
// A time-out is a failure. Nothing throws.
#pragma once

#include <QByteArray>
#include <QString>

// True when the configured probe site answers within the probe's time-out (1500 ms unless set
// below). False at once when the system's default network configuration is known and not active.
bool isNetworkOnline();

// Sets the probe's time-out; 0 or less restores 1500 ms. For tests whose in-process stand-in
// answers the probe: on a busy machine it may answer later than a real site would.
void setNetworkProbeTimeout(int ms);

// Posts one usage event {"pointtype", "filetype", "version"} to the application service with
// the service token. True when it was answered without error (reply receives the body); false
// after a network error or the 5000 ms time-out.
bool postEmbeddingPoint(const QString& pointType, const QString& fileType, QByteArray& reply);

// The usage event of an opened document: point type "read" with the document's suffix in lower
// case. Nothing is sent (false) for a document without a suffix.
bool postDocumentReadEvent(const QString& documentPath);

// The body of a GET of url, decoded as UTF-8; the empty text after an error or a 5000 ms
// time-out.
QString loadXmlFromUrl(const QString& url);
