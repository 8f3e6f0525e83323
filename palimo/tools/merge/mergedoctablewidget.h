#pragma once
// MergeDocTableWidget: the merge dialog's list of input documents, one row per document in
// merge order. Each row is one cell widget of five parts (check box and name, page count, page
// range, status, move and delete buttons) built from the row's MergeFileRecord, which the table
// owns and a merge run reads. Every user action on a row is reported through a signal.
//
// Row widgets find their row as the row whose cell widget is their grandparent. GUI thread only;
// nothing throws.
#include "tools/merge/mergefilerecord.h"

#include <QList>
#include <QTableWidget>

class QPushButton;

class MergeDocTableWidget : public QTableWidget {
    Q_OBJECT
public:
    explicit MergeDocTableWidget(QWidget* parent = nullptr);

    // Inserts a row built from the record at row (clamped to the table) and restores the
    // move-button rule.
    void insertFileRow(const MergeFileRecord& record, int row);
    // Removes every row and record; emits SigTableIsEmpty.
    void clearFileRows();
    void removeFileRow(int row);

    MergeFileRecord fileRecordAt(int row) const { return m_records.value(row); }
    bool isFileRowChecked(int row) const { return m_records.value(row).checked; }
    // The records in row order; a copy later table changes do not alter.
    QList<MergeFileRecord> fileRecords() const { return m_records; }
    bool hasCheckedRow() const;
    bool hasLoadedRow() const;
    // At least one row is not LoadFailed, and all such rows are checked.
    bool allSelectableRowsChecked() const;

    // The widgets of a row, for the dialog and tests (null for a bad row).
    QWidget* rowPart(int row, const char* objectName) const;

signals:
    void SigTableIsEmpty();
    void SigTableDeleteRow(int row);
    void SigTableMergeFailedTip(int row);
    void SigTableCheckboxClicked(int row);
    void SigTablePageRangeChanged(int row);
    void SigTableSpinBoxLostFocus(int row);
    void SigTableOrderChanged();

public slots:
    void moveRowUp();
    void moveRowDown();
    void deleteRow();
    void rowCheckboxClicked();
    void on_button_statusText_clicked();
    void on_startSpinBox_valueChanged(int value);
    void on_endSpinBox_valueChanged(int value);
    void on_mergeSpinBox_focusLost();

    void headerCheckboxClicked(bool checked);
    void tableRowMergeSucceed(int row);
    void tableRowMergeFailed(int row, QString statusTip);

private:
    QWidget* buildRow(const MergeFileRecord& record);
    int rowOfSender() const;
    void swapRows(int row, int other);
    void applyMoveRule();
    void showStatus(int row);
    void setRangeEnd(int MergeFileRecord::*end, int value);
    void markRunResult(int row, int status, const QString& statusTip);

    QList<MergeFileRecord> m_records;
};
