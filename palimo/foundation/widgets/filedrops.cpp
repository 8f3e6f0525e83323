#include "foundation/widgets/filedrops.h"

#include <QDropEvent>
#include <QMimeData>
#include <QObject>
#include <QWidget>

namespace filedrops {
namespace {

// The receiver of a field's drops, a child of the field so that it goes with it.
class FieldDrops : public QObject {
public:
    static constexpr const char* kName = "palimo-field-drops";
    FieldDrops(QWidget* field, std::function<void(const QList<QUrl>&)> open)
        : QObject(field), m_open(std::move(open)) {
        setObjectName(QLatin1String(kName));
    }
    static FieldDrops* of(const QObject* field) {
        return dynamic_cast<FieldDrops*>(
            field->findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly));
    }
    void take(const QList<QUrl>& urls) const {
        if (m_open)
            m_open(urls);
    }

private:
    std::function<void(const QList<QUrl>&)> m_open;
};

void refuse(QDropEvent* drag) {
    drag->setDropAction(Qt::IgnoreAction);
    drag->ignore();
}

} // namespace

bool isFileDrag(const QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    const QMimeData* data = static_cast<const QDropEvent*>(event)->mimeData();
    return data && data->hasUrls();
}

bool answer(QObject* receiver, QEvent* event, const std::function<bool()>& deliver) {
    if (!isFileDrag(event))
        return deliver();
    auto* drag = static_cast<QDropEvent*>(event);
    if (!(drag->possibleActions() & Qt::CopyAction)) {
        refuse(drag);
        return true;
    }
    if (const FieldDrops* field = FieldDrops::of(receiver)) {
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        if (drag->type() == QEvent::Drop)
            field->take(drag->mimeData()->urls());
        return true;
    }
    const bool delivered = deliver();
    // A widget answers with the action its source proposed (a text field does): the answer
    // goes back as a copy whatever it was.
    if (drag->isAccepted() && drag->dropAction() != Qt::IgnoreAction)
        drag->setDropAction(Qt::CopyAction);
    return delivered;
}

void sendTo(QWidget* field, std::function<void(const QList<QUrl>&)> open) {
    if (!field)
        return;
    delete FieldDrops::of(field);
    new FieldDrops(field, std::move(open));
    field->setAcceptDrops(true);
}

} // namespace filedrops
