// FileAssociation: making palimo the reader of its document types on Windows, through the
// registry and the association tool "SFTA.exe" in the program folder (which sets the user's
// default choice). The steps are plain logic over a Registry and a tool runner, so they are the
// same wherever they run; the program uses them on Windows only.
//
// The tool's argument lists: ProgId, .suffix (sets the default); "-r", exe, .suffix, ProgId
// (registers and sets); "-u", ProgId, .suffix (removes). Its output and exit code are not read.
// Questions and warnings go through the dialog seam over parent. GUI thread only; registry
// writes the system refuses are lost silently; nothing throws.
#pragma once

#include <QList>
#include <QStringList>
#include <functional>

class QWidget;
class Registry;

class FileAssociation {
public:
    // Starts every argument list of program at once, then waits for each in order.
    using ToolRunner = std::function<void(const QString& program, const QList<QStringList>& lists)>;

    // suffixes and progIds index for index ("zek" and "palimo90.ZEK" ...).
    FileAssociation(Registry& registry, const QString& programFolder, const QStringList& suffixes,
                    const QStringList& progIds, QWidget* parent);
    // Tests record the runs; the default waits at most 30 000 ms for each process.
    void setToolRunner(ToolRunner runner) { m_runTools = std::move(runner); }

    // "InstPath" under HKEY_LOCAL_MACHINE/SOFTWARE/palimo_PC; empty when missing.
    QString installPath() const;
    // Every type's class default value is its ProgId.
    bool isAssociated() const;
    // The installation folder exists and is the program folder (letter case ignored), or the
    // user agreed to go on from here (asked only when ask is true).
    bool installationTest(bool ask);
    // The installation test, then registerTypes; false when the test failed.
    bool associate();
    // The per-user classes of every type, the shell notice, and the tool for zek, wem, zq, vri.
    void registerTypes();
    // "allFormat": the tool for every type ("-r" when enable, "-u" otherwise); any other name is
    // one type's dotted suffix, whose machine-wide class is set whatever enable says. 0 when the
    // installation test failed, else 1.
    int setAssociation(const QString& setName, bool enable);

    QString toolPath() const;
    // The program as the tool names it: the program folder (native separators) + "\palimo.exe".
    QString programExe() const;

private:
    QString progIdOf(const QString& suffix) const;

    Registry& m_registry;
    QString m_programFolder;
    QStringList m_suffixes;
    QStringList m_progIds;
    QWidget* m_parent;
    ToolRunner m_runTools;
};

// Starts program once per argument list, then waits for each in order, at most waitMs each.
void runToolsTogether(const QString& program, const QList<QStringList>& lists, int waitMs);
