#include "display/text/text_host.h"

TextHost g_textHost;
