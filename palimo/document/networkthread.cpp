/*
 * Probes the connection once on its own thread, signals the answer and ends.
 */
#include "document/networkthread.h"

#include "foundation/network/networkcalls.h"

void NetworkThread::run() {
    emit networkStatusChanged(isNetworkOnline());
}
