// The per-type default annotation attributes: one process-wide map from type name
// ("XOB_BOOKMARK" …) to the colours and width new objects of that type get. Empty until the
// shell's start-up step loads it from the settings store (organisation "Vosk", application
// "palimo", group "NoteAttributeGroup", key "AttriMap"); every change is stored at once.
// GUI thread only.
#pragma once

#include "annotations/model/noteobject.h"
#include "annotations/model/notetypes.h"

#include <QMap>
#include <QVariant>

using NoteAttributeMap = QMap<QString, NoteObject::AfectLaterAttributeGroup>;

NoteAttributeMap& noteAttributeMap();
// Reads the stored map, adds the default record of every type it lacks and stores the map only
// when something was added. Returns whether it stored. Stored records are never changed.
bool loadNoteAttributeMap();
// The stored map under key (empty when none).
NoteAttributeMap readNoteAttributeMap(const QString& key = QStringLiteral("AttriMap"));
void saveNoteAttributeMap(const QString& key, const NoteAttributeMap& map);
NoteObject::AfectLaterAttributeGroup attributeGroupFromVariant(const QVariant& value);
QVariant attributeGroupToVariant(const NoteObject::AfectLaterAttributeGroup& group);
// The record a type gets when the stored map lacks it.
NoteObject::AfectLaterAttributeGroup defaultAttributeGroup(int type);
// Changes one field ("clrLine", "clrText" or "lineWidth") of the type's record and stores the
// map; another field name changes nothing but still stores. Nothing when the type is absent.
void updateValueInMap(int type, const QString& field, const QVariant& value);
// The type's line colour; Qt red when the map lacks the type.
QColor getNoteDefaultColor(int type);
// The type's record, or a default-constructed one when the map lacks it (the factory's lookup).
NoteObject::AfectLaterAttributeGroup noteAttributesFor(int type);
