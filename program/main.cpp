// The program's entry: hands control to the shell, which runs the whole game.
#include "core/app/app.h"

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    return WinMain(nullptr);
}
