#pragma once
#include "pdfedit.h"
#include "pdffixture.h"
#include "slowfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QStringList>

#include <atomic>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>

namespace testsupport {

// A paper on a file system that answers slowly, watched as the program reads it: the bulk of
// the file is an attachment no page needs, so only a digest reads it.
class SlowPaper {
public:
    // Writes name into a folder of its own under root and shows it through a slow mount. With
    // pagesInObjectStreams its pages sit in an object stream of their own far from both ends of
    // the file, which the engine reads on a page's first use, as in many real papers (the bulk
    // counted by bulkRead then takes that stream in). With oneRequestAtATime the share answers
    // one request after the other and every look at the file reaches it (SlowMount). The paper
    // has pages pages, each showing "paper".
    SlowPaper(const QString& root, const QString& name, unsigned seed,
              bool pagesInObjectStreams = false, bool oneRequestAtATime = false, int pages = 1)
        : m_source(root + QStringLiteral("/share-") + name),
          m_mount(root + QStringLiteral("/mnt-") + name) {
        QDir().mkpath(m_source);
        QDir().mkpath(m_mount);
        PdfFixture pdf;
        for (int page = 0; page < pages; ++page) {
            pdf.addPage(300, 300);
            pdf.text(40, 100, 12, "paper");
        }
        std::mt19937 random(seed);
        std::string bulk(1536 * 1024, '\0');
        for (char& byte : bulk)
            byte = char(random());
        pdf.attach("data.bin", bulk);
        const std::string file =
            (m_source + QLatin1Char('/') + name + QStringLiteral(".pdf")).toStdString();
        pdf.save(file);
        if (pagesInObjectStreams) {
            std::ifstream in(file, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
            in.close();
            std::ofstream(file, std::ios::binary | std::ios::trunc) << withObjectStreams(bytes);
        }
        const qint64 size =
            QFileInfo(m_source + QLatin1Char('/') + name + QStringLiteral(".pdf")).size();
        m_bulkEnd = size - 64 * 1024;
        m_slow = std::make_unique<SlowMount>(
            m_source, m_mount, root + QStringLiteral("/reads-") + name + QStringLiteral(".log"),
            150, 200, oneRequestAtATime);
        m_path = m_mount + QLatin1Char('/') + name + QStringLiteral(".pdf");
    }

    bool mounted() const { return m_slow->mounted(); }
    QString path() const { return m_path; }
    qint64 bulkSize() const { return m_bulkEnd - kBulkStart; }

    // Bytes of the bulk process read: all of its threads, or its window's thread only.
    qint64 bulkRead(qint64 process, bool windowThreadOnly) const {
        qint64 bytes = 0;
        for (const SlowMount::Read& read : m_slow->reads()) {
            if (read.process != process || (windowThreadOnly && read.thread != process))
                continue;
            bytes += qMax<qint64>(0, qMin(read.offset + read.size, m_bulkEnd) -
                                         qMax(read.offset, kBulkStart));
        }
        return bytes;
    }
    // Who read how much of the bulk, by thread name, for a failure's message.
    std::string readers(qint64 process) const {
        QMap<qint64, qint64> byThread;
        for (const SlowMount::Read& read : m_slow->reads())
            if (read.process == process)
                byThread[read.thread] += qMax<qint64>(
                    0, qMin(read.offset + read.size, m_bulkEnd) - qMax(read.offset, kBulkStart));
        QString text;
        for (auto it = byThread.cbegin(); it != byThread.cend(); ++it) {
            QFile comm(QStringLiteral("/proc/%1/task/%2/comm").arg(process).arg(it.key()));
            comm.open(QIODevice::ReadOnly);
            text += QStringLiteral("%1 (%2): %3 bytes\n")
                        .arg(it.key())
                        .arg(QString::fromUtf8(comm.readAll().trimmed()))
                        .arg(it.value());
        }
        return text.toStdString();
    }
    // Every read of the file by process's window thread, as offset+size; from the first'th read
    // of the file on.
    QStringList windowReads(qint64 process, int first = 0) const {
        QStringList reads;
        const QList<SlowMount::Read> all = m_slow->reads();
        for (int i = first; i < all.size(); ++i)
            if (all[i].process == process && all[i].thread == process)
                reads << QStringLiteral("%1+%2").arg(all[i].offset).arg(all[i].size);
        return reads;
    }
    // Every request by process's window thread on any file of the share (the document, a note
    // file beside it, ...), as SlowMount::windowRequests.
    QStringList windowRequests(qint64 process) const { return m_slow->windowRequests(process); }
    // How many reads of the file were made so far, by anyone.
    int readCount() const { return m_slow->reads().size(); }
    // The file itself, outside the slow mount (reading it there is not logged).
    QString sourcePath() const { return m_source + QLatin1Char('/') + QFileInfo(m_path).fileName(); }

private:
    static constexpr qint64 kBulkStart = 64 * 1024;
    QString m_source;
    QString m_mount;
    QString m_path;
    qint64 m_bulkEnd = 0;
    std::unique_ptr<SlowMount> m_slow;
};

// Keeps a share that answers one request at a time busy: a thread reads path from its middle
// on until this goes (or the file ends).
class BusyReader {
public:
    explicit BusyReader(const QString& path)
        : m_thread([this, path] {
              QFile file(path);
              if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
                  return;
              file.seek(file.size() / 2);
              char buffer[64 * 1024];
              while (!m_stop && file.read(buffer, sizeof buffer) > 0) {
              }
          }) {}
    ~BusyReader() { stop(); }
    BusyReader(const BusyReader&) = delete;
    BusyReader& operator=(const BusyReader&) = delete;
    void stop() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace testsupport
