/*
 * Sets up page-memory retention before win_main, whose result becomes the exit code.
 */
#include "allocatortuning.h"
#include "shell/winmain.h"

int main(int argc, char** argv) {
    processtuning::keepPageMemoryBetweenPages();
    return win_main(argc, argv);
}
