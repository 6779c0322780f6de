// TEMPORARY weak stand-ins for names other modules own and have not defined yet. Each one
// goes when its owner's definition lands.
#include "core/app/menu_calls.h"

