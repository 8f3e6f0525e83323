#include "shell/winmain.h"

int main(int argc, char** argv) {
    return win_main(argc, argv);
}
