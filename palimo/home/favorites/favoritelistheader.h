#pragma once
// FavoriteListHeader: the column header of the favourites list ("标题", "类型", "添加时间",
// "位置") with the select-all box; the user's clicks on the box leave as toggled(). GUI thread.
#include <QWidget>

class QCheckBox;
class QHBoxLayout;

class FavoriteListHeader : public QWidget {
    Q_OBJECT
public:
    explicit FavoriteListHeader(QWidget* parent = nullptr);

    bool isChecked() const;
    // Sets the box without a signal.
    void setChecked(bool checked);

    QHBoxLayout* horizontalLayout = nullptr;
    QCheckBox* checkBox = nullptr;

signals:
    void toggled(bool checked);

private slots:
    void clicked(bool checked);

protected:
    void paintEvent(QPaintEvent* event) override;
};
