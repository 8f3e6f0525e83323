#include "markupfile.h"

#include "markupfollow.h"
#include "savetarget.h"

#include <sys/stat.h>
#include <unistd.h>

MarkupFile::MarkupFile(const std::string& path, MarkupFollow* follow) : m_path(path) {
    const savetarget::Plan plan = savetarget::planFor(path.c_str());
    if (plan.way == savetarget::Way::WriteInto)
        m_fd = savetarget::openInto(path.c_str(), plan);
    else if (plan.way == savetarget::Way::Replace)
        m_fd = savetarget::createStaged(path, m_tempName);
    if (follow != nullptr && m_fd >= 0 && !m_tempName.empty() && follow->attach(m_tempName))
        m_follow = follow;
}

MarkupFile::~MarkupFile() {
    discard();
}

void MarkupFile::discard() {
    if (m_fd < 0)
        return;
    ::close(m_fd);
    if (!m_tempName.empty())
        ::unlink(m_tempName.c_str());
    m_fd = -1;
}

bool MarkupFile::append(const std::string& text) {
    if (m_fd >= 0 && !savetarget::writeAll(m_fd, text.data(), text.size()))
        discard();
    if (m_fd < 0)
        return false;
    m_written += text.size();
    if (m_follow != nullptr)
        m_follow->wrote(m_written);
    return true;
}

bool MarkupFile::commit() {
    if (m_fd < 0)
        return false;
    const int fd = m_fd;
    m_fd = -1;
    if (m_tempName.empty())
        return ::close(fd) == 0;
    // The staged file is made 0600: a new file is an ordinary 0644 (a replaced one keeps its
    // own mode when it is put in place).
    ::fchmod(fd, 0644);
    if (::close(fd) != 0 || !savetarget::placeStaged(m_tempName, m_path)) {
        ::unlink(m_tempName.c_str());
        return false;
    }
    return true;
}
