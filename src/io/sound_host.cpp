#include "io/sound_host.h"

SoundHost g_soundHost;
