#pragma once
// Owns the repair mask of the main window: shows it modally for the length of a job and ends it
// when the job is done. The mask is a child of the main window, so it may go with the window
// first; the driver then deletes nothing. GUI thread only.
#include <QObject>
#include <QPointer>

class MaskWidget;
class QWidget;

class AutoFixCounter : public QObject {
    Q_OBJECT
public:
    explicit AutoFixCounter(QWidget* mainWindow);
    ~AutoFixCounter() override;

    // Covers the main window and runs the mask modally; returns once hideMask ended it.
    void showMask();
    void hideMask();
    MaskWidget* mask() const;

private:
    QPointer<MaskWidget> m_mask;
};
