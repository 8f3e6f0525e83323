#pragma once
// GuidPageDialog: the guide overlay. A frameless translucent dialog over a window that leaves a
// hole over one spot, shows a small message box with "好的" in the largest free area beside it
// (above, right, below, left; ties keep the earlier side) and a curve from the box to the spot.
// Created by its user without parent and run modally through the dialog seam. GUI thread only.
#include <QDialog>
#include <QPainterPath>
#include <QPointer>
#include <QRectF>

class AutoResizeTextEdit;
class GuidPageFrame;
class QFrame;
class QRadioButton;

class GuidPageDialog : public QDialog {
    Q_OBJECT
public:
    explicit GuidPageDialog(QWidget* parent = nullptr);

    void setInfoText(const QString& text);
    void setSpecialPath(QPainterPath path);
    // A window raised together with the dialog whenever the dialog becomes active (not owned).
    void setKeepRaisedWindow(QWidget* window) { m_keepRaised = window; }
    // Places the message box and the curve for the current size and spot.
    void reAdjustModulsPos();

    QFrame* messageBox() const { return m_box; }
    GuidPageFrame* centerFrame() const { return m_center; }

private slots:
    void on_ptn_ok_clicked();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    GuidPageFrame* m_center;
    QFrame* m_box;
    AutoResizeTextEdit* m_info;
    QRadioButton* m_showNextTime;
    QRectF m_spot;
    QPointer<QWidget> m_keepRaised;
};
