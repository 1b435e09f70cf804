// The operating system's box, apart from the view: its dialog header and the interface
// headers name their control kinds alike.
#include "platform/Dialog.h"

void ShowViewSystemMessage(const char* text) { AfxMessageBox(text, MB_OK); }
