/*
 * Keeps the per-type default attributes in memory and mirrors them to QSettings as nested variant
 * maps, from type name to field name to value. loadNoteAttributeMap fills the process-wide map
 * first; updateValueInMap then edits a record already in it and writes the whole map back. The
 * lookups read only the copy in memory and fall back to fixed values for a missing type, so they
 * also answer before loading.
 */
#include "annotations/attributes/noteattributes.h"

#include <QSettings>

namespace {

const char kGroup[] = "NoteAttributeGroup";
const char kKey[] = "AttriMap";

// A value that neither is nor converts to a colour gives an invalid QColor, which callers can tell
// apart with isValid().
QColor colorFromVariant(const QVariant& v)
{
    if (v.userType() == QMetaType::QColor)
        return v.value<QColor>();
    if (v.canConvert<QColor>())
        return v.value<QColor>();
    return QColor();
}

} // namespace

NoteAttributeMap& noteAttributeMap()
{
    static NoteAttributeMap map;
    return map;
}

NoteObject::AfectLaterAttributeGroup defaultAttributeGroup(int type)
{
    // The record starts with the struct's own red line, black text and width 1, so a case sets
    // only what differs. A type without a case, such as XOB_BOOKMARK, keeps those three values.
    NoteObject::AfectLaterAttributeGroup g;
    switch (type) {
    case XOB_HIGHLIGHT: g.clrLine = QColor(255, 255, 0); break;
    case XOB_CROSSOUT:
    case XOB_LINE:
    case XOB_CURVE:
    case XOB_LINK:
    case XOB_RECTANGLE:
    case XOB_ELLIPSE: g.clrLine = QColor(255, 0, 0); break;
    case XOB_UNDERLINE: g.clrLine = QColor(58, 232, 58); break;
    case XOB_NOTE:
        g.clrLine = QColor(Qt::blue);
        g.iLineWidth = 3;
        break;
    case XOB_MARKERCURVE: g.clrLine = QColor(255, 0, 0, 178); break;
    case XOB_FREETEXT:
    case XOB_TEXTBOX:
    case XOB_ARROW_TEXTBOX: g.clrLine = QColor(Qt::black); break;
    default: break;
    }
    return g;
}

NoteObject::AfectLaterAttributeGroup attributeGroupFromVariant(const QVariant& value)
{
    const QVariantMap m = value.toMap();
    NoteObject::AfectLaterAttributeGroup g;
    // A missing field does not fall back to the struct's defaults: the width becomes 0 and a
    // colour becomes invalid.
    g.iLineWidth = m.value(QStringLiteral("iLineWidth")).toInt();
    g.clrText = colorFromVariant(m.value(QStringLiteral("clrText")));
    g.clrLine = colorFromVariant(m.value(QStringLiteral("clrLine")));
    return g;
}

QVariant attributeGroupToVariant(const NoteObject::AfectLaterAttributeGroup& group)
{
    QVariantMap m;
    // QVariant has no constructor for QColor, which belongs to Qt GUI, so the colours go through
    // fromValue.
    m.insert(QStringLiteral("clrLine"), QVariant::fromValue(group.clrLine));
    m.insert(QStringLiteral("clrText"), QVariant::fromValue(group.clrText));
    m.insert(QStringLiteral("iLineWidth"), group.iLineWidth);
    return m;
}

NoteAttributeMap readNoteAttributeMap(const QString& key)
{
    QSettings settings(QStringLiteral("Vosk"), QStringLiteral("palimo"));
    settings.beginGroup(QLatin1String(kGroup));
    // A missing key, or a value that is not a map, gives an empty map here and so an empty result.
    const QVariantMap stored = settings.value(key).toMap();
    settings.endGroup();
    NoteAttributeMap map;
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
        map.insert(it.key(), attributeGroupFromVariant(it.value()));
    return map;
}

void saveNoteAttributeMap(const QString& key, const NoteAttributeMap& map)
{
    QVariantMap stored;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        stored.insert(it.key(), attributeGroupToVariant(it.value()));
    QSettings settings(QStringLiteral("Vosk"), QStringLiteral("palimo"));
    settings.beginGroup(QLatin1String(kGroup));
    // Replaces the whole value under key, so a type that map lacks disappears from the store.
    settings.setValue(key, stored);
    settings.endGroup();
}

bool loadNoteAttributeMap()
{
    // A reference to the shared map: the assignment below replaces what every other function here
    // sees.
    NoteAttributeMap& map = noteAttributeMap();
    map = readNoteAttributeMap(QLatin1String(kKey));
    bool added = false;
    for (int type = 0; type < kNoteTypeCount; ++type) {
        const QString name = noteTypeName(type);
        if (!map.contains(name)) {
            map.insert(name, defaultAttributeGroup(type));
            added = true;
        }
    }
    if (added)
        saveNoteAttributeMap(QLatin1String(kKey), map);
    return added;
}

void updateValueInMap(int type, const QString& field, const QVariant& value)
{
    NoteAttributeMap& map = noteAttributeMap();
    auto it = map.find(noteTypeName(type));
    if (it == map.end())
        return;
    // The field is called "lineWidth" here but "iLineWidth" in the stored form; the stored name
    // matches no branch.
    if (field == QLatin1String("clrLine"))
        it->clrLine = colorFromVariant(value);
    else if (field == QLatin1String("clrText"))
        it->clrText = colorFromVariant(value);
    else if (field == QLatin1String("lineWidth"))
        it->iLineWidth = value.toInt();
    saveNoteAttributeMap(QLatin1String(kKey), map);
}

QColor getNoteDefaultColor(int type)
{
    const NoteAttributeMap& map = noteAttributeMap();
    auto it = map.constFind(noteTypeName(type));
    return it == map.constEnd() ? QColor(Qt::red) : it->clrLine;
}

NoteObject::AfectLaterAttributeGroup noteAttributesFor(int type)
{
    // value() returns a copy and inserts nothing, so a failed lookup leaves the map unchanged.
    return noteAttributeMap().value(noteTypeName(type));
}
