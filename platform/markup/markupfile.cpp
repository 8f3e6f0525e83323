#include "markupfile.h"

#include "savetarget.h"

#include <sys/stat.h>

MarkupFile::MarkupFile(const std::string& path) : m_save(std::make_unique<savetarget::Save>()) {
    m_save->open(path, 0600);
}

MarkupFile::~MarkupFile() = default;

bool MarkupFile::ok() const {
    return m_save->isOpen();
}

bool MarkupFile::intoStream() const {
    return m_save->intoStream();
}

bool MarkupFile::append(const std::string& text) {
    return m_save->isOpen() && m_save->write(text.data(), text.size());
}

bool MarkupFile::commit() {
    if (!m_save->isOpen())
        return false;
    // The file is made 0600 while it is written: a new file gets the user's ordinary mode, 0666
    // less the umask (a replaced one of the user's keeps its own mode when it is put in place).
    if (!m_save->intoStream())
        ::fchmod(m_save->fd(), savetarget::newFileMode(0666));
    return m_save->commit();
}
