#pragma once
// FavoriteGroupItem: one favourite group as a row: its name over "共%1篇" (count mode, in the
// favourites page's group column) or with a check box instead of the count (choosing mode, in the
// add-to-group dialog). The "..." button of an editable row asks for the group menu. The checked
// state is the check box's; painted as the selected look when the box is hidden. A left press
// released on the same spot is a click. GUI thread only.
#include <QPoint>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

class FavoriteGroupItem : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool checked READ isChecked WRITE setChecked)
public:
    explicit FavoriteGroupItem(QWidget* parent = nullptr);

    // count -1 selects choosing mode; editable shows the "..." button.
    void setData(const QString& name, const QString& code, int count, bool editable);
    bool isChecked() const;
    void setChecked(bool checked);
    QString code() const { return m_code; }
    QString name() const { return m_name; }

    QCheckBox* checkBox = nullptr;
    QLabel* nameLabel = nullptr;  // object name "name"
    QLabel* countLabel = nullptr; // object name "count"
    QPushButton* pushButton = nullptr;

signals:
    void clicked();
    void contextMenu();

public slots:
    void buttonClicked(bool checked);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_code;
    QString m_name;
    QPoint m_pressPos;
};
