#include "markupfile.h"

#include "markupfollow.h"
#include "savetarget.h"

#include <sys/stat.h>

MarkupFile::MarkupFile(const std::string& path, MarkupFollow* follow)
    : m_save(std::make_unique<savetarget::Save>()) {
    if (!m_save->open(path, 0600))
        return;
    const std::string readable = m_save->readableName();
    if (follow != nullptr && !readable.empty() && follow->attach(readable))
        m_follow = follow;
}

MarkupFile::~MarkupFile() = default;

bool MarkupFile::ok() const {
    return m_save->isOpen();
}

bool MarkupFile::append(const std::string& text) {
    if (!m_save->isOpen() || !m_save->write(text.data(), text.size()))
        return false;
    m_written += text.size();
    if (m_follow != nullptr)
        m_follow->wrote(m_written);
    return true;
}

bool MarkupFile::commit() {
    if (!m_save->isOpen())
        return false;
    // The file is made 0600 while it is written: a new file is an ordinary 0644 (a replaced one
    // of the user's keeps its own mode when it is put in place).
    if (!m_save->intoStream())
        ::fchmod(m_save->fd(), 0644);
    return m_save->commit();
}
