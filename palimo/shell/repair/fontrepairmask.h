#pragma once
// FontRepairMask: the semi-transparent cover with the loading animation and a text that lies over
// the whole main window while a garbled-text repair runs, so nothing else can be clicked. It does
// not block: showMask returns at once and hideMask (the job's end) takes it away.
//
// A child of the window it covers; it follows that window's size. GUI thread only.
#include <QWidget>

class QLabel;

class FontRepairMask : public QWidget {
    Q_OBJECT
public:
    explicit FontRepairMask(QWidget* window);

    void showMask(const QString& text);
    void hideMask();
    QString text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_animation = nullptr;
    QLabel* m_text = nullptr;
};
