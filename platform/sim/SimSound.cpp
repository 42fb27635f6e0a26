#include "SimSound.h"
