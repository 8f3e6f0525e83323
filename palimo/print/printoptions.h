#pragma once
// PrintOptions: every choice of a print job that the print dialog edits while the job's sheets
// may be composed on another thread. The job keeps them under a lock of their own and every
// composition works on a copy taken at its start, so a sheet never mixes old and new choices.
// Units: margins in whole millimetres, resolution in dots per inch. Plain value; never throws.
#include "print/printerseam.h"

#include <QSize>
#include <QString>

struct PrintOptions {
    QSize m_previewSize;        // pixel size of the dialog's preview area
    QString m_printerName;      // name of the chosen printer
    int m_paperIndex = 0;       // index into the chosen printer's page sizes
    int m_marginLeft = 0;
    int m_marginRight = 0;
    int m_marginTop = 0;
    int m_marginBottom = 0;
    int m_copies = 1;
    int m_colorMode = 0;        // 0 colour, 1 grayscale
    int m_duplex = 0;           // 0 one-sided, 1 flip on the long edge, 2 on the short edge
    int m_orientation = 0;      // 0 automatic, 1 portrait, 2 landscape
    int m_subset = 0;           // 0 every page of the range, 1 odd, 2 even page numbers
    int m_bookletSubset = 0;    // 0 both sides, 1 front sides only, 2 back sides only
    int m_bindingLine = 0;      // booklet binding: 0 left, 1 right
    int m_printType = 0;        // 0 one page per sheet, 1 several pages per sheet, 2 booklet
    int m_multiReverse = 0;     // 1: N-up columns are filled right to left
    int m_multiDirection = 1;   // N-up fill order: 2 row by row, otherwise column by column
    PrinterRecord m_printerInfo; // the chosen printer
    int m_scaleChoice = 0;      // one page per sheet: 0 fits the page to the paper, else zoom %
    int m_pagesPerSheet = 1;
    int m_columns = 1;
    int m_rows = 1;
    bool m_printNote = false;   // paint annotations
    bool m_pageBorder = false;  // frame each page
    bool m_collate = true;      // copies always come as whole sets; kept for the dialog
    bool m_reverseOrder = false;
    bool m_autoCenter = true;
    bool m_autoRotate = false;
    int m_dpi = 600;            // printer resolution
    bool m_useQtPrint = true;   // kept for the settings file; printing always paints
};
