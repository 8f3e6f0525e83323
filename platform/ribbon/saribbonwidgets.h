#pragma once
// The ribbon's own kinds of the plain input widgets, so that the application stylesheet can
// give ribbon boxes and menus a look of their own by type (SARibbonComboBox, SARibbonLineEdit,
// SARibbonMenu). They add no behaviour; ownership follows Qt parents.
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

class SARibbonComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit SARibbonComboBox(QWidget* parent = nullptr) : QComboBox(parent) {}
};

class SARibbonLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit SARibbonLineEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
};

class SARibbonMenu : public QMenu {
    Q_OBJECT
public:
    explicit SARibbonMenu(QWidget* parent = nullptr) : QMenu(parent) {}
};
