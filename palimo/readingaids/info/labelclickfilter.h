// LabelClickFilter: opens a folder in the desktop's file manager when the label it filters is
// released with the left button (the event is consumed). GUI thread only.
#pragma once

#include <QObject>
#include <QString>

class LabelClickFilter : public QObject {
    Q_OBJECT
public:
    LabelClickFilter(const QString& folder, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_folder;
};
