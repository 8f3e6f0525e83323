#include "allocatortuning.h"
#include "shell/start/winmain.h"

int main(int argc, char** argv) {
    processtuning::keepPageMemoryBetweenPages();
    processtuning::shareThreadArenas();
    return win_main(argc, argv);
}
