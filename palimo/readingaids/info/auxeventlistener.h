// AuxEventListener: the event filter on the information panel's authors area. While the mouse is
// inside an authors area (a flag shared by every panel) the author fields carry "focusIn" = "1"
// and each row shows its delete button, unless the row is being edited (its confirm button is
// shown). GUI thread only.
#pragma once

#include <QObject>

class AuxEventListener : public QObject {
    Q_OBJECT
public:
    explicit AuxEventListener(QObject* parent = nullptr);

    // The mouse is inside an authors area.
    static bool authorsHovered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
