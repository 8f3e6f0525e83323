/*
 * Runs win_main() between arming the exit report and marking a normal end, then returns its code.
 */
#include "allocatortuning.h"
#include "shell/start/exitreport.h"
#include "shell/start/winmain.h"

int main(int argc, char** argv) {
    exitreport::watchForLibraryExits();
    processtuning::keepPageMemoryBetweenPages();
    processtuning::shareThreadArenas();
    const int code = win_main(argc, argv);
    exitreport::endedNormally();
    return code;
}
