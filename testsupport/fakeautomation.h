#pragma once
// A word processor for tests behind the desktop layer's AutomationBackend: documents with full
// names, the pictures inserted into them (and where), saves, and a record of every call.
// Install it with ScopedFakeWordProcessor; the real backend comes back when the scope ends.
#include "automationbackend.h"

#include <QMap>
#include <QSet>
#include <QStringList>
#include <memory>

class FakeWordProcessor : public AutomationBackend {
public:
    struct Picture {
        QString path;
        QString where; // "cursor", "beginning", "end"
        int width = 0;
        int height = 0;
    };
    struct Document {
        QString fullName;
        QList<Picture> pictures;
        int saves = 0;      // "Save()"
        QString savedAs;    // the last "SaveAs(const QString&)" path
    };

    // What the world looks like.
    QSet<QString> startable{"kwps.Application", "word.Application"};
    bool running = false;
    bool failAddPicture = false;
    QList<Document> documents;
    int active = -1;
    int untitled = 0;

    // Every call as text, for example "sub Documents", "call Open(const QString&, bool, bool)
    // /a/b.docx", "get FullName", "set Visible true", "running", "attach", "start kwps.Application".
    QStringList calls;
    // Calls that reached an automation object (everything but "running").
    int automationCalls() const;

    int start(const QString& progId) override;
    bool isRunning() override;
    int attachRunning() override;
    int querySubObject(int handle, const QString& name, const QVariantList& args) override;
    QVariant dynamicCall(int handle, const QString& name, const QVariantList& args,
                         bool* ok = nullptr) override;
    QVariant property(int handle, const QString& name) override;
    bool setProperty(int handle, const QString& name, const QVariant& value) override;
    void release(int handle) override;

private:
    enum Kind { App, Documents, Doc, RangeStart, RangeWhole, RangeEnd, Selection, Shapes, Pic };
    struct Object {
        Kind kind = App;
        int doc = -1;
        QString where;
        int picture = -1;
    };
    int keep(const Object& object);
    void record(const QString& text) { calls.append(text); }

    QMap<int, Object> m_objects;
    int m_next = 1;
};

class ScopedFakeWordProcessor {
public:
    ScopedFakeWordProcessor();
    ~ScopedFakeWordProcessor();
    FakeWordProcessor& operator*() { return *m_fake; }
    FakeWordProcessor* operator->() const { return m_fake.get(); }

private:
    std::shared_ptr<FakeWordProcessor> m_fake;
};
