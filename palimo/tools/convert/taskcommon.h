// The kinds of conversion the online conversion page asks for and the ways a task can end.
//
// Both enumerations are registered with the meta-object system: their values travel through
// queued signals, and the page protocol names a type by its key name ("PDF2TXT"), looked up
// here at run time. Never throws.
#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

class TaskCommon {
    Q_GADGET
public:
    enum TaskType {
        ZEK2PDF = 0,
        ZEK2Word = 1,
        ZEK2TXT = 2,
        ZEK2Image = 3,
        PDF2Word = 4,
        PDF2Image = 5,
        PDF2TXT = 6,
        Word2PDF = 7,
        Word2TXT = 8,
        Img2PDF = 9,
        VAVUROD2PDF = 10,
    };
    Q_ENUM(TaskType)

    enum ErrorCode {
        None = 0,
        Cancelled = 1,
        FileNotFound = 2,
        InvalidFormat = 3,
        PermissionDenied = 4,
        ConversionFailed = 5,
        Unknown = 6,
    };
    Q_ENUM(ErrorCode)

    // The key name of a type ("PDF2TXT"); empty for a value outside the enumeration.
    static QString typeName(int type);
    // The type whose key name is name (exact case); false in *ok (and -1) when there is none.
    static int typeFromName(const QString& name, bool* ok = nullptr);
    // The key name of a code ("ConversionFailed"); empty for a value outside the enumeration.
    static QString errorName(int code);

    // Registers both enumerations for queued connections; called by the task queue, harmless
    // to repeat.
    static void registerMetaTypes();
};

Q_DECLARE_METATYPE(TaskCommon::TaskType)
Q_DECLARE_METATYPE(TaskCommon::ErrorCode)
