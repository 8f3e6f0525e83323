#pragma once
// SARibbonCategory: the page of one ribbon tab, a row of pannels.
//
// The pannels sit at the left or in the middle of the row by the category's pannel alignment
// (Qt alignment flags; Qt::AlignLeft or Qt::AlignCenter). A window narrower than the row
// clips the last pannels. Owns its pannels; never fails.
#include <QList>
#include <QWidget>

class QHBoxLayout;
class SARibbonPannel;

class SARibbonCategory : public QWidget {
    Q_OBJECT
public:
    explicit SARibbonCategory(const QString& title, QWidget* parent = nullptr);

    SARibbonPannel* addPannel(const QString& title);
    QList<SARibbonPannel*> pannelList() const { return m_pannels; }

    void setPannelAlignment(Qt::Alignment alignment);
    Qt::Alignment pannelAlignment() const { return m_alignment; }
    // Applies the alignment to the row again.
    void updateItemGeometry();

    // A narrow window clips the pannels at the right instead of being held wide by them.
    QSize minimumSizeHint() const override;

private:
    QHBoxLayout* m_row;
    QList<SARibbonPannel*> m_pannels;
    Qt::Alignment m_alignment = Qt::AlignLeft;
};
