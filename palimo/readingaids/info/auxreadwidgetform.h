// The widget tree of the information panel (AuxReadWidget), built by AuxReadWidgetForm::setup.
// Every widget is a Qt child of the panel; this struct only names them. Object names, captions
// (translation context "AuxReadWidget") and sizes are the form's own.
#pragma once

// Pointers need only these declarations, so including this header does not pull in the widget
// headers; code that uses a member includes what it needs.
class AuxChildWidget;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// All pointers are null until setup has run, and the struct deletes nothing: after the panel is
// gone they dangle.
struct AuxReadWidgetForm {
    // Fills every pointer except the four layouts at the end, which
    // AuxReadWidget::layoutFieldAreas creates afterwards.
    void setup(QWidget* panel);

    QLabel* label_ar_title = nullptr;
    QPushButton* pbt_ar_close = nullptr;
    QScrollArea* scrollArea = nullptr;
    // Owned by scrollArea, which takes it over at the end of setup.
    QWidget* scrollAreaWidgetContents_2 = nullptr;
    QPushButton* pbt_info_header = nullptr;
    QPushButton* pbt_attr_header = nullptr;

    QWidget* widget_info = nullptr;
    QLabel* label_type = nullptr;
    QComboBox* comboBox = nullptr;
    QLabel* label_title = nullptr;
    AuxChildWidget* widget_title = nullptr;
    QPlainTextEdit* pte_title = nullptr;
    QPushButton* pbt_title_chg = nullptr;
    QLabel* label_authors = nullptr;
    // Parent of the author rows. Their edits and buttons have no members here; they are found by
    // name among its children.
    QWidget* widget_authors = nullptr;
    QPushButton* pbt_add = nullptr;
    QPushButton* pbt_more = nullptr;
    QLabel* label_source = nullptr;
    QLabel* label_source2 = nullptr;
    QLabel* label_doi = nullptr;
    QLabel* label_doi2 = nullptr;
    QLabel* label_ptime = nullptr;
    QLabel* label_ptime2 = nullptr;
    QLabel* label_issueno = nullptr;
    QLabel* label_issueno2 = nullptr;
    QLabel* label_issue = nullptr;
    QLabel* label_issue2 = nullptr;
    QLabel* label_abstract = nullptr;
    AuxChildWidget* widget_abstract = nullptr;
    QPlainTextEdit* pte_abstract = nullptr;
    QPushButton* pbt_abs_chg = nullptr;
    QLabel* label_keyWords = nullptr;
    AuxChildWidget* widget_keyWords = nullptr;
    QPlainTextEdit* pte_keyWords = nullptr;
    QFrame* hLine = nullptr;
    QPushButton* pbt_copy = nullptr;

    QWidget* widget_attr = nullptr;
    // From here on captions and values alternate, and the table in setup fills them in pairs.
    QLabel* label_fn = nullptr;
    QLabel* label_fileName = nullptr;
    QLabel* label_fp = nullptr;
    QLabel* label_filePath = nullptr;
    QLabel* label_fs = nullptr;
    QLabel* label_fileSize = nullptr;
    QLabel* label_fb = nullptr;
    QLabel* label_fileByte = nullptr;
    QLabel* label_ft = nullptr;
    QLabel* label_fileType = nullptr;
    QLabel* label_ct = nullptr;
    QLabel* label_cTime = nullptr;
    QLabel* label_mt = nullptr;
    QLabel* label_mTime = nullptr;

    // The layouts the field editors fill.
    QVBoxLayout* titleLayout = nullptr;
    // Holds one horizontal layout per author row; clearAuthorRows empties it before each rebuild.
    QVBoxLayout* authorsLayout = nullptr;
    QVBoxLayout* abstractLayout = nullptr;
    QVBoxLayout* kwLayout = nullptr;
};
