#pragma once
// AboutForm: the version, a picture and the notices of the modules the program uses, embedded in
// the home page. Owns its graphics scene. GUI thread only.
#include <QWidget>

class QGraphicsScene;

class AboutForm : public QWidget {
    Q_OBJECT
public:
    explicit AboutForm(QWidget* parent = nullptr);

private:
    QGraphicsScene* m_scene;
};
