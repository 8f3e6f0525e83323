#include "allocatortuning.h"
#include "shell/start/winmain.h"

int main(int argc, char** argv) {
    processtuning::keepPageMemoryBetweenPages();
    return win_main(argc, argv);
}
