#include "game/Player.h"
