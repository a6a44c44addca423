/*
 * Defines the shared link table, constant-initialized so that even static constructors elsewhere
 * find its pointers null.
 */
#include "adv/adv_main_links.h"

AdvMainLinks g_advMain;
