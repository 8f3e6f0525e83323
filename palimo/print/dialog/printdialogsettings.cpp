// PrintDialog: the settings file "dlgSetUp.ini", written on OK and read at construction.
#include "print/dialog/printdialog.h"

#include "foundation/files/safepaths.h"
#include "print/printengine.h"
#include "ui_printdialog.h"

#include <QButtonGroup>
#include <QDir>
#include <QSettings>

namespace {

int readInt(QSettings& settings, const char* key, int missing = 0)
{
    return settings.value(QLatin1String(key), missing).toInt();
}

} // namespace

// The private temporary folder rather than a shared "palimo" folder of the temporary location,
// which another user of the machine could own or plant as a link.
QString PrintDialog::settingsPath()
{
    const QString folder = getPrivateTempDir();
    // An empty path tells both readSettings and writeSettings to do nothing; the dialog then works
    // without stored settings.
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("dlgSetUp.ini"));
}

void PrintDialog::done(int result)
{
    stopPreview();
    QBaseShowDialog::done(result);
}

void PrintDialog::writeSettings() const
{
    const QString path = settingsPath();
    if (path.isEmpty())
        return;
    QSettings s(path, QSettings::IniFormat);
    const auto flag = [](const QAbstractButton* b) { return b->isChecked() ? 1 : 0; };
    // readSettings looks for this mark first and ignores a file in which it is absent or 0. The
    // key names its section itself, so it is written before a group is opened.
    s.setValue(QStringLiteral("INI/iniExist"), 1);
    s.beginGroup(QStringLiteral("PrintOption"));
    s.setValue(QStringLiteral("print_duplex"), flag(m_ui->print_duplex));
    s.setValue(QStringLiteral("print_duplex_longedge"), flag(m_ui->print_duplex_longedge));
    s.setValue(QStringLiteral("print_collate_copies"), flag(m_ui->print_collate_copies));
    s.setValue(QStringLiteral("print_reverse_order"), flag(m_ui->print_reverse_order));
    // The box's own state is kept only while a custom page range is chosen; with another range 1
    // is stored, so reading the file back ticks the box.
    s.setValue(QStringLiteral("use_qt_print"),
               m_ui->print_custom_page->isChecked() ? flag(m_ui->use_qt_print) : 1);
    s.setValue(QStringLiteral("print_note"), flag(m_ui->print_note));
    s.setValue(QStringLiteral("print_page_border_2"), flag(m_ui->print_page_border_2));
    s.setValue(QStringLiteral("print_auto_center"), flag(m_ui->print_auto_center));
    s.setValue(QStringLiteral("print_auto_rotate"), flag(m_ui->print_auto_rotate));
    s.endGroup();
    s.beginGroup(QStringLiteral("PrintMode"));
    s.setValue(QStringLiteral("print_type_tab"), m_ui->print_type_tab->currentIndex());
    s.setValue(QStringLiteral("print_scale_group"), m_scaleGroup->checkedId());
    s.setValue(QStringLiteral("print_custom_scale"), m_ui->print_custom_scale->text());
    s.setValue(QStringLiteral("print_page_per_paper"), m_ui->print_page_per_paper->currentIndex());
    s.setValue(QStringLiteral("print_multi_col"), m_ui->print_multi_col->text());
    s.setValue(QStringLiteral("print_multi_row"), m_ui->print_multi_row->text());
    s.setValue(QStringLiteral("print_multi_order"), m_ui->print_multi_order->currentIndex());
    s.setValue(QStringLiteral("print_page_border"), m_ui->print_page_border->isChecked());
    s.setValue(QStringLiteral("print_booklet_subset"), m_ui->print_booklet_subset->currentIndex());
    s.setValue(QStringLiteral("print_binding_line"), m_ui->print_binding_line->currentIndex());
    s.endGroup();
    s.sync();
}

// Each restored widget fires its own slot, so the job follows what is shown.
void PrintDialog::readSettings()
{
    const QString path = settingsPath();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    QSettings s(path, QSettings::IniFormat);
    if (readInt(s, "INI/iniExist") == 0)
        return;
    s.beginGroup(QStringLiteral("PrintOption"));
    readOptionSettings(s);
    s.endGroup();
    s.beginGroup(QStringLiteral("PrintMode"));
    readModeSettings(s);
    s.endGroup();
    refreshPages();
}

// Collation, use_qt_print and centring are set either way, so an absent key clears them. The boxes
// in the loop are only ticked, not cleared: a stored 0 leaves such a box in the state it already
// has.
void PrintDialog::readOptionSettings(QSettings& s)
{
    if (readInt(s, "print_duplex") != 0) {
        // Ticking print_duplex first makes printDuplexChanged store the edge selected at that
        // moment; the edge button below then corrects it. With the short edge preselected and the
        // long one stored, the job goes from 2 to 1.
        m_ui->print_duplex->setChecked(true);
        if (readInt(s, "print_duplex_longedge") != 0)
            m_ui->print_duplex_longedge->setChecked(true);
        else
            m_ui->print_duplex_shortedge->setChecked(true);
    }
    m_ui->print_collate_copies->setChecked(readInt(s, "print_collate_copies") != 0);
    m_ui->use_qt_print->setChecked(readInt(s, "use_qt_print") != 0);
    m_ui->print_auto_center->setChecked(readInt(s, "print_auto_center") != 0);
    // The object name is the key here, so renaming one of these widgets in the form cuts it off
    // from the value written under the old name.
    for (QCheckBox* box : {m_ui->print_reverse_order, m_ui->print_note, m_ui->print_page_border_2,
                           m_ui->print_auto_rotate})
        if (readInt(s, box->objectName().toLatin1().constData()) != 0)
            box->setChecked(true);
}

void PrintDialog::readModeSettings(QSettings& s)
{
    // An absent key becomes -1 and, like a tab outside 0 to 2, leaves the mode widgets alone.
    const int tab = readInt(s, "print_type_tab", -1);
    if (tab < 0 || tab > 2)
        return;
    // Set here as well as in printTypeToggled, because a type button that is already checked sends
    // no signal.
    m_ui->print_type_tab->setCurrentIndex(tab);
    m_typeGroup->button(tab)->setChecked(true);
    // writeSettings stores the values of all three tabs, but only those of the chosen tab come
    // back.
    if (tab == 0) {
        if (QAbstractButton* b = m_scaleGroup->button(readInt(s, "print_scale_group")))
            b->setChecked(true);
        m_ui->print_custom_scale->setText(s.value(QStringLiteral("print_custom_scale")).toString());
    } else if (tab == 1) {
        // Comes before the two texts, since choosing a preset overwrites both fields.
        m_ui->print_page_per_paper->setCurrentIndex(readInt(s, "print_page_per_paper"));
        m_ui->print_multi_col->setText(s.value(QStringLiteral("print_multi_col")).toString());
        m_ui->print_multi_row->setText(s.value(QStringLiteral("print_multi_row")).toString());
        m_ui->print_multi_order->setCurrentIndex(readInt(s, "print_multi_order"));
        m_ui->print_page_border->setChecked(s.value(QStringLiteral("print_page_border")).toBool());
    } else {
        m_ui->print_booklet_subset->setCurrentIndex(readInt(s, "print_booklet_subset"));
        m_ui->print_binding_line->setCurrentIndex(readInt(s, "print_binding_line"));
    }
}
