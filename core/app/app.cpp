/*
 * An entry point that ignores its argument and returns 0 at once.
 */
#include "core/app/app.h"

int WinMain(void* instance) {
    (void)instance;
    return 0;
}
