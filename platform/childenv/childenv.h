// What the program sets in its own environment for itself (the browser engine's switches, Qt's
// settings for this process) is kept from the programs it starts. Each name set through setOwn()
// is recorded the first time with the value the user had given it, or its absence; forChildren()
// gives an environment with those names as the user had them, so a browser, tool or helper
// started from the program never runs with the program's own switches (childprocess.h starts
// every child with it). A name the program sets only for a child goes into that child's
// environment, never through here.
//
// setOwn() changes the process's environment: call it before any thread starts, as any setenv.
// forChildren() may be called from any thread. Nothing fails or throws.
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

namespace childenv {

// Sets name to value in the process's environment, recording the user's value first.
void setOwn(const char* name, const QByteArray& value);

// environment with every name set through setOwn() back to the user's value, or removed where
// the user had none.
QProcessEnvironment
forChildren(QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());

} // namespace childenv
