/*
 * Holds the global host pointer, null until a host is installed.
 */
#include "system/system_host.h"

CSystemHost* g_systemHost = nullptr;
