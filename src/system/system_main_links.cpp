/*
 * Defines the one shared set of links, empty at start-up.
 */
#include "system/system_main_links.h"

SystemMainLinks g_systemMain;
