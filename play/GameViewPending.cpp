#include "play/GameView.h"

// Operations the other parts of the view call before their own part is built: each
// counts its calls and gives the answer set for it. Each group leaves as its part lands.

