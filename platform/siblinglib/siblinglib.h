// Loading a library that the build puts beside another one, for layers that keep a heavy half
// apart and load it only when it is first needed. Header-only: each layer compiles it in, so the
// anchor is a function of that layer's own library.
#pragma once

#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>
#include <QString>

#include <dlfcn.h>

namespace siblinglib {

// The function symbol of fileName, which sits in the folder of the library that holds anchor,
// as a Function; null when it cannot be loaded or lacks the symbol, said as a warning in category
// that names what failed to load. The library stays loaded for the rest of the process.
template <class Function>
Function load(const void* anchor, const QString& fileName, const char* symbol,
              const QLoggingCategory& category, const char* what) {
    Dl_info info{};
    QString path = fileName;
    if (::dladdr(anchor, &info) && info.dli_fname)
        path = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() +
               QLatin1Char('/') + fileName;
    QLibrary library(path);
    const QFunctionPointer found = library.resolve(symbol);
    if (!found)
        qCWarning(category).nospace() << what << " cannot be loaded: " << library.errorString();
    return reinterpret_cast<Function>(found);
}

} // namespace siblinglib
