/*
 * Lays out the version row, the picture and the notices from top to bottom, all in the
 * constructor; nothing is updated afterwards. The version comes from AboutDialog9::versionText(),
 * so both About views show the same one.
 */
#include "foundation/dialogs/aboutform.h"

#include "foundation/dialogs/aboutdialog9.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

const char kNotices[] =
    "<html><body style=\"font-family:'Microsoft YaHei UI'; font-size:9pt;\">"
    "<p style=\"font-family:'Sans Serif'; font-size:10pt;\">This software uses, with permission, "
    "the following copyrighted materials: Portable Document Format (PDF), Copyright 1985-2026 "
    "Adobe Systems Incorporated; FreeType2, Copyright 1996-2026 David Turner, Robert Wilhelm and "
    "Werner Lemberg; LibJPEG, Copyright 1991-2026 Thomas G. Lane and the Independent JPEG Group; "
    "Kakadu, Copyright 2001-2026 Kakadu Software Pty Ltd; Little CMS, Copyright 1998-2026 Marti "
    "Maria Saguer; ZLib, Copyright 1995-2026 Jean-loup Gailly and Mark Adler; Anti-Grain "
    "Geometry, Copyright 2002-2026 Maxim Shemanarev.</p></body></html>";

}  // namespace

AboutForm::AboutForm(QWidget* parent) : QWidget(parent), m_scene(new QGraphicsScene(this)) {
    setObjectName(QStringLiteral("aboutForm"));
    setWindowTitle(QStringLiteral("Form"));
    resize(800, 425);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(100, column->contentsMargins().top(), 100,
                               column->contentsMargins().bottom());
    auto* row = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("版本号："), this);
    title->setObjectName(QStringLiteral("label_version_title"));
    auto* value = new QLabel(AboutDialog9::versionText(), this);
    value->setObjectName(QStringLiteral("label_version_value"));
    row->addWidget(title);
    row->addWidget(value);
    column->addLayout(row);

    auto* view = new QGraphicsView(this);
    view->setObjectName(QStringLiteral("graphicsView"));
    // Has to precede the scaling below: view->size() is read before any layout pass, and this
    // minimum is what grows the view from its small default to 486 x 192. The picture is stretched
    // to that size once and is not rescaled if the layout later widens the view.
    view->setMinimumSize(486, 192);
    view->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    view->setScene(m_scene);
    m_scene->addPixmap(QPixmap(QStringLiteral(":/images/res/about_mac.png"))
                           .scaled(view->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    column->addWidget(view);

    auto* notices = new QTextBrowser(this);
    notices->setObjectName(QStringLiteral("textBrowser"));
    notices->setHtml(QString::fromLatin1(kNotices));
    column->addWidget(notices);
    column->addStretch();
}
