/*
 * Defines the pointer through which text objects reach their host.
 */
#include "display/text/text_host.h"

CTextHost* g_textHost = nullptr;
