#include "widgets/widget_host.h"

CWidgetHost* g_widgetHost = nullptr;
