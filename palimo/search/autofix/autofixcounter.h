#pragma once
// Owns the repair mask of the main window: shows it modally for the length of a job and ends it
// when the job is done. GUI thread only.
#include <QObject>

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
    MaskWidget* mask() const { return m_mask; }

private:
    MaskWidget* m_mask = nullptr;
};
