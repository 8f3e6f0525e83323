#include "foundation/widgets/fileicon.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>

#include <vector>

namespace {

class LazyFileIconEngine : public QIconEngine {
public:
    QIconEngine* clone() const override { return new LazyFileIconEngine(*this); }
    QString key() const override { return QStringLiteral("palimo.lazyfile"); }

    void addFile(const QString& fileName, const QSize&, QIcon::Mode mode,
                 QIcon::State state) override
    {
        if (!fileName.isEmpty())
            m_entries.push_back({fileName, mode, state, QPixmap(), false});
    }

    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override
    {
        if (!pixmap.isNull())
            m_entries.push_back({QString(), mode, state, pixmap, true});
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        Entry* entry = bestEntry(mode, state);
        if (!entry || size.isEmpty())
            return QPixmap();
        const QSize shown = fitted(entry->pixmap.size(), size);
        const QString cacheKey = QStringLiteral("palimo.lazyfile:%1:%2x%3:%4")
                                     .arg(entry->pixmap.cacheKey())
                                     .arg(shown.width())
                                     .arg(shown.height())
                                     .arg(int(mode));
        QPixmap result;
        if (QPixmapCache::find(cacheKey, &result))
            return result;
        result = entry->pixmap;
        // A mode without a picture of its own takes the style's look of the Normal one, as a
        // plain file icon does (Active without a picture looks Normal).
        if (entry->mode != mode && mode != QIcon::Active && qApp) {
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            const QPixmap generated =
                QApplication::style()->generatedIconPixmap(mode, result, &option);
            if (!generated.isNull())
                result = generated;
        }
        if (result.size() != shown)
            result = result.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPixmapCache::insert(cacheKey, result);
        return result;
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        Entry* entry = bestEntry(mode, state);
        return entry ? fitted(entry->pixmap.size(), size) : QSize();
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        if (!picture.isNull())
            painter->drawPixmap(rect, picture);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override
    {
        QList<QSize> sizes;
        for (Entry& entry : m_entries) {
            if (entry.mode == mode && entry.state == state && read(entry))
                sizes.push_back(entry.pixmap.size());
        }
        return sizes;
    }

    void virtual_hook(int id, void* data) override
    {
        if (id == QIconEngine::IsNullHook) {
            // Asked often (and before anything is drawn): a look at the files, no reading.
            bool null = true;
            for (const Entry& entry : m_entries)
                null = null && (entry.read ? entry.pixmap.isNull() : !QFile::exists(entry.file));
            *static_cast<bool*>(data) = null;
            return;
        }
        QIconEngine::virtual_hook(id, data);
    }

private:
    struct Entry {
        QString file;
        QIcon::Mode mode = QIcon::Normal;
        QIcon::State state = QIcon::Off;
        QPixmap pixmap;
        bool read = false;
    };

    // Reads the entry's picture the first time; whether it has one.
    static bool read(Entry& entry)
    {
        if (!entry.read) {
            entry.read = true;
            QImageReader reader(entry.file);
            QImage image;
            if (reader.read(&image))
                entry.pixmap = QPixmap::fromImage(std::move(image));
        }
        return !entry.pixmap.isNull();
    }

    // The picture for mode and state: its own, else the other state's of the mode, else the
    // Normal mode's, else any.
    Entry* bestEntry(QIcon::Mode mode, QIcon::State state) const
    {
        const QIcon::State other = state == QIcon::On ? QIcon::Off : QIcon::On;
        const std::pair<QIcon::Mode, QIcon::State> order[] = {
            {mode, state}, {mode, other}, {QIcon::Normal, state}, {QIcon::Normal, other}};
        for (const auto& wanted : order) {
            for (Entry& entry : m_entries) {
                if (entry.mode == wanted.first && entry.state == wanted.second && read(entry))
                    return &entry;
            }
        }
        for (Entry& entry : m_entries) {
            if (read(entry))
                return &entry;
        }
        return nullptr;
    }

    // A picture is never enlarged; a larger one is shrunk to fit, keeping its proportions.
    static QSize fitted(QSize picture, const QSize& box)
    {
        if (picture.width() > box.width() || picture.height() > box.height())
            picture.scale(box, Qt::KeepAspectRatio);
        return picture;
    }

    // Read on first use, from const members too. A copied icon shares its engine; only adding
    // to a shared icon copies it, pictures read so far included.
    mutable std::vector<Entry> m_entries;
};

} // namespace

namespace fileicon {

QIcon make(const QList<Picture>& pictures)
{
    if (pictures.isEmpty())
        return QIcon();
    auto* engine = new LazyFileIconEngine;
    for (const Picture& picture : pictures)
        engine->addFile(picture.file, QSize(), picture.mode, picture.state);
    return QIcon(engine);
}

} // namespace fileicon
