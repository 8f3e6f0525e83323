/*
 * Gives the path of the fake program, fixed at build time by a macro.
 */
#include <QString>

QString fakeOcrProgramBinary() { return QStringLiteral(TESTSUPPORT_FAKEOCR_PROGRAM); }
