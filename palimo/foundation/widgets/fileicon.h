#pragma once
// File icons read when they are first drawn or measured. A plain QIcon given a file decodes the
// picture at once; the program makes several hundred icons while it starts (every ribbon page,
// every context menu), and only the few on screen are drawn before the first page.
//
// The icon keeps the file names and reads each picture on first use; it draws as a plain file
// icon does: the picture of the mode and state asked for, else the Normal one (the style's
// disabled or selected look made from it), never enlarged and shrunk to fit. It is null when
// none of its files exists. GUI thread only; a broken file draws nothing and fails nothing.
#include <QIcon>
#include <QList>
#include <QString>

namespace fileicon {

struct Picture {
    QString file;
    QIcon::Mode mode = QIcon::Normal;
    QIcon::State state = QIcon::Off;
};

// The icon of pictures, read on first use (those without a file name are left out); a null
// icon without pictures.
QIcon make(const QList<Picture>& pictures);

} // namespace fileicon
