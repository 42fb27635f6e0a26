#include "platform/sim/SimSound.h"
